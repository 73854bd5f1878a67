#pragma once
// Rounding of calculated values the way the screens and prints show them: a
// value is formatted with its display format (the program's one formatter)
// and read back, so every total is a sum of the numbers the user sees.
//
// The plain formats the nutrient properties use ("0", "0.0", "0.00", ...)
// take a fast path with exactly the formatter's rule (15 significant digits,
// ties away from zero); any other format goes through FormatFloat itself.

#include <QString>

namespace zz::calc {

// Decimals of a plain format ("0" -> 0, "0.00" -> 2); -1 for any other format.
int plainFormatDecimals(const QString& format);

// The value FormatFloat(decimals zeros after "0.") shows, read back.
double roundToDecimals(double value, int decimals);

// The value FormatFloat(format, value) shows, read back with "." as the
// decimal point. A text that is no number (a format of literals) reads as 0.
double roundToFormat(double value, const QString& format);

// One column's rounding, decided once for a format.
class Rounder {
public:
    Rounder() = default;
    explicit Rounder(const QString& format);
    double operator()(double value) const;
    const QString& format() const { return m_format; }

private:
    QString m_format = QStringLiteral("0");
    int m_decimals = 0; // -1: not a plain format
};

} // namespace zz::calc

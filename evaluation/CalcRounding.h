#pragma once
// Rounding of calculated values the way the screens and prints show them: a
// value is formatted with its display format (the program's one formatter)
// and read back, so every total is a sum of the numbers the user sees.
//
// The plain formats the nutrient properties use ("0", "0.0", "0.00", ...)
// take a fast path with exactly the formatter's rule (15 significant digits,
// ties away from zero); any other format goes through FormatFloat itself.

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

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
    // Inline for the reports' loops: the common case of roundToDecimals (a
    // plain format, a value clear of a tie) without a call; the rest goes
    // the full way. The same result either way.
    double operator()(double value) const
    {
        if (m_decimals >= 0) {
            const double y = std::fabs(value) * m_scale;
            if (y < 1e15) { // false for NaN and infinities too
                const double whole = double(std::int64_t(y)); // floor: y >= 0
                const double frac = y - whole;
                if (std::fabs(frac - 0.5) > y * 1e-13 + 1e-300) {
                    // Without branches on the data (halves up and down are
                    // equally likely); "+ 0.0" turns a negative zero positive.
                    const double r = (whole + double(frac >= 0.5)) / m_scale;
                    return std::copysign(r, value) + 0.0;
                }
            }
        }
        return full(value);
    }
    const QString& format() const { return m_format; }

    // What roundProducts needs of each column: 10^decimals of a plain
    // format, NaN (always the full way) for any other.
    static std::vector<double> fastScales(const std::vector<Rounder>& round);
    // out[i] = round[i](factor * values[i] / divisor) for i < n: one pass the
    // compiler vectorises, then the values near a tie (and of other formats)
    // again the full way. The same results as the calls one by one.
    static void roundProducts(const Rounder* round, const double* scales, size_t n, double factor,
                              const double* values, double divisor, double* out);
    static void roundProducts(const std::vector<Rounder>& round, const double* scales, size_t n, double factor,
                              const double* values, double divisor, double* out)
    {
        roundProducts(round.data(), scales, n, factor, values, divisor, out);
    }

private:
    double full(double value) const;
    QString m_format = QStringLiteral("0");
    int m_decimals = 0;   // -1: not a plain format
    double m_scale = 1.0; // 10^decimals
};

} // namespace zz::calc

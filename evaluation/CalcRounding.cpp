#include "evaluation/CalcRounding.h"

#include "core/FormatFloat.h"

#include <cmath>

namespace zz::calc {

namespace {

constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

QString plainFormat(int decimals)
{
    if (decimals <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

double readBack(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble is locale-free
    return ok ? v : 0.0;
}

} // namespace

int plainFormatDecimals(const QString& format)
{
    if (format == QLatin1String("0"))
        return 0;
    if (!format.startsWith(QLatin1String("0.")) || format.size() < 3)
        return -1;
    for (int i = 2; i < format.size(); ++i)
        if (format[i] != QLatin1Char('0'))
            return -1;
    return int(format.size()) - 2;
}

double roundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    if (decimals < 0 || decimals > 15)
        return readBack(FormatFloat(plainFormat(decimals), value));
    const double y = std::fabs(value) * kPow10[decimals];
    if (y >= 1e15)
        return readBack(FormatFloat(plainFormat(decimals), value));
    const double whole = std::floor(y);
    const double frac = y - whole;
    // The formatter rounds the 15-digit decimal form of the value. That form
    // differs from the binary value by under 5e-15 relative, so only a value
    // this close to a tie can round differently; those take the exact path.
    if (std::fabs(frac - 0.5) <= y * 1e-13 + 1e-300)
        return readBack(FormatFloat(plainFormat(decimals), value));
    const double r = (frac >= 0.5 ? whole + 1.0 : whole) / kPow10[decimals];
    if (r == 0)
        return 0.0; // never a negative zero: the formatter prints "0.00"
    return value < 0 ? -r : r;
}

double roundToFormat(double value, const QString& format)
{
    const int d = plainFormatDecimals(format);
    if (d >= 0)
        return roundToDecimals(value, d);
    return readBack(FormatFloat(format, value));
}

Rounder::Rounder(const QString& format)
    : m_format(format), m_decimals(plainFormatDecimals(format))
{
    if (m_decimals > 15)
        m_decimals = -1; // beyond the fast path: the formatter itself
    m_scale = m_decimals >= 0 ? kPow10[m_decimals] : 1.0;
}

double Rounder::full(double value) const
{
    if (m_decimals >= 0)
        return roundToDecimals(value, m_decimals);
    return roundToFormat(value, m_format);
}

} // namespace zz::calc

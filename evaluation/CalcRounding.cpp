#include "evaluation/CalcRounding.h"

#include "core/format/FormatFloat.h"

#include <cmath>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

std::vector<double> Rounder::fastScales(const std::vector<Rounder>& round)
{
    std::vector<double> out;
    out.reserve(round.size());
    for (const Rounder& r : round)
        out.push_back(r.m_decimals >= 0 ? r.m_scale : std::numeric_limits<double>::quiet_NaN());
    return out;
}

namespace {

// operator()'s fast path without branches: floor(y) as y - (y mod 1) by
// adding and taking away 2^52 (exact for 0 <= y < 2^52, which y < 1e15 holds),
// so the loop has no conversion to integer and vectorises. False where the
// value must go the full way (a tie, a large or non-finite value, NaN scale).
inline bool fastRound(double value, double scale, double& out)
{
    const double y = std::fabs(value) * scale;
    const double nearest = (y + 0x1p52) - 0x1p52;
    const double whole = nearest - double(nearest > y);
    const double frac = y - whole;
    const double r = (whole + double(frac >= 0.5)) / scale;
    out = std::copysign(r, value) + 0.0;
    return (y < 1e15) & (std::fabs(frac - 0.5) > y * 1e-13 + 1e-300);
}

} // namespace

void Rounder::roundProducts(const Rounder* round, const double* scales, size_t n, double factor,
                            const double* values, double divisor, double* out)
{
    unsigned fast = 1;
    size_t i = 0;
#ifdef __SSE2__
    // fastRound two columns at a time, operation for operation.
    const __m128d f = _mm_set1_pd(factor), d = _mm_set1_pd(divisor), two52 = _mm_set1_pd(0x1p52),
                  one = _mm_set1_pd(1.0), half = _mm_set1_pd(0.5), limit = _mm_set1_pd(1e15),
                  tie = _mm_set1_pd(1e-13), tiny = _mm_set1_pd(1e-300), sign = _mm_set1_pd(-0.0),
                  zero = _mm_setzero_pd();
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_div_pd(_mm_mul_pd(f, _mm_loadu_pd(values + i)), d);
        const __m128d scale = _mm_loadu_pd(scales + i);
        const __m128d y = _mm_mul_pd(_mm_andnot_pd(sign, v), scale);
        const __m128d nearest = _mm_sub_pd(_mm_add_pd(y, two52), two52);
        const __m128d whole = _mm_sub_pd(nearest, _mm_and_pd(_mm_cmpgt_pd(nearest, y), one));
        const __m128d frac = _mm_sub_pd(y, whole);
        const __m128d r = _mm_div_pd(_mm_add_pd(whole, _mm_and_pd(_mm_cmpge_pd(frac, half), one)), scale);
        _mm_storeu_pd(out + i, _mm_add_pd(_mm_or_pd(_mm_andnot_pd(sign, r), _mm_and_pd(sign, v)), zero));
        const __m128d off = _mm_andnot_pd(sign, _mm_sub_pd(frac, half));
        ok = _mm_and_pd(ok, _mm_and_pd(_mm_cmplt_pd(y, limit), _mm_cmpgt_pd(off, _mm_add_pd(_mm_mul_pd(y, tie), tiny))));
    }
    fast = _mm_movemask_pd(ok) == 3 ? 1u : 0u;
#endif
    for (; i < n; ++i)
        fast &= unsigned(fastRound(factor * values[i] / divisor, scales[i], out[i]));
    if (fast)
        return;
    for (size_t k = 0; k < n; ++k) {
        const double v = factor * values[k] / divisor;
        double r = 0;
        if (!fastRound(v, scales[k], r))
            out[k] = round[k].full(v);
    }
}

double Rounder::full(double value) const
{
    if (m_decimals >= 0)
        return roundToDecimals(value, m_decimals);
    return roundToFormat(value, m_format);
}

} // namespace zz::calc

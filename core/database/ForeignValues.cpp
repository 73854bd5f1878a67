#include "core/database/ForeignValues.h"

#include <cmath>

namespace zz::foreign {

namespace {

QString number(double v)
{
    return QString::number(v, 'g', 17);
}

} // namespace

bool Bound::contains(double v) const
{
    if (!std::isfinite(v))
        return false;
    if (zeroToo && v == 0)
        return true;
    return (loOpen ? v > lo : v >= lo) && (hiOpen ? v < hi : v <= hi);
}

QString Bound::sql(const QString& expr, bool nullPasses) const
{
    // Only numbers compare: a text in a number column is out.
    QString within = QStringLiteral("(typeof(%1) IN ('integer', 'real') AND %1 %2 %3 AND %1 %4 %5)")
                         .arg(expr, loOpen ? QStringLiteral(">") : QStringLiteral(">="), number(lo),
                              hiOpen ? QStringLiteral("<") : QStringLiteral("<="), number(hi));
    if (zeroToo)
        within = QStringLiteral("(%1 = 0 OR %2)").arg(expr, within);
    if (nullPasses)
        within = QStringLiteral("(%1 IS NULL OR %2)").arg(expr, within);
    return within;
}

QString firstOut(std::initializer_list<Field> fields)
{
    for (const Field& f : fields)
        if (!f.bound.contains(f.value))
            return f.name + QStringLiteral(" = ") + number(f.value);
    return {};
}

} // namespace zz::foreign

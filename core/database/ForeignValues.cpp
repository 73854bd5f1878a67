#include "core/database/ForeignValues.h"

#include "core/nutrients/CompiledNutrients.h"

#include <cmath>
#include <optional>

namespace zz::foreign {

QString numberText(double v)
{
    return QString::number(v, 'g', 17);
}

bool Bound::contains(double v) const
{
    if (!std::isfinite(v))
        return false;
    if (zeroToo && v == 0)
        return true;
    if (whole && v != std::trunc(v))
        return false;
    return (loOpen ? v > lo : v >= lo) && (hiOpen ? v < hi : v <= hi);
}

namespace {

// A bound's end as a user types it: no exponent, no trailing zeros.
QString endText(double v)
{
    QString t = QString::number(v, 'f', 6);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

} // namespace

QString boxRefusal(const QString& box, const Bound& b, double v)
{
    if (b.contains(v))
        return {};
    const bool bigOnly = b.lo == 0 && !b.loOpen && !b.zeroToo && std::isfinite(v) && v > 0
        && (b.hiOpen ? v >= b.hi : v > b.hi);
    QString range;
    if (b.zeroToo)
        range = QStringLiteral("0、または");
    if (!bigOnly)
        range += endText(b.lo) + (b.loOpen ? QStringLiteral("より大きく") : QStringLiteral("以上"));
    range += endText(b.hi) + (b.hiOpen ? QStringLiteral("未満") : QStringLiteral("以下"));
    if (b.whole)
        range += QStringLiteral("の整数");
    return box + QStringLiteral("は") + range + QStringLiteral("で入力してください。");
}

namespace {

// SQL: true when expr is a number within b. Unguarded it leans on SQLite's
// order, in which a text or a blob is above every number, so that a text
// fails the upper bound; guarded, only an integer or a real compares.
QString withinSql(const Bound& b, const QString& expr, bool guarded)
{
    QString within = QStringLiteral("%1%2 %3 %4 AND %2 %5 %6)")
                         .arg(guarded ? QStringLiteral("(typeof(%1) IN ('integer', 'real') AND ").arg(expr)
                                      : QStringLiteral("("),
                              expr, b.loOpen ? QStringLiteral(">") : QStringLiteral(">="), numberText(b.lo),
                              b.hiOpen ? QStringLiteral("<") : QStringLiteral("<="), numberText(b.hi));
    if (b.whole)
        within = QStringLiteral("(%1 AND %2 = CAST(%2 AS INTEGER))").arg(within, expr);
    if (b.zeroToo)
        within = QStringLiteral("(%1 = 0 OR %2)").arg(expr, within);
    return within;
}

} // namespace

QString Bound::sql(const QString& expr, bool nullPasses) const
{
    // Only numbers compare: a text in a number column is out.
    const QString within = withinSql(*this, expr, true);
    return nullPasses ? QStringLiteral("(%1 IS NULL OR %2)").arg(expr, within) : within;
}

QString sqlStartsWithNumber(const QString& expr)
{
    // SQLite skips the blanks of isspace() before a number.
    const QString t = QStringLiteral("ltrim(CAST(%1 AS TEXT), ' ' || char(9, 10, 11, 12, 13))").arg(expr);
    return QStringLiteral("(%1 GLOB '[0-9]*' OR %1 GLOB '[-+][0-9]*' OR %1 GLOB '.[0-9]*' OR %1 GLOB '[-+].[0-9]*')")
        .arg(t);
}

QString Bound::sqlAsRead(const QString& expr) const
{
    // A number takes the first test alone (no typeof() per cell: a restore
    // runs it over every row); a text or a blob fails it and is read.
    if (whole)
        return QStringLiteral("(%1 OR %2 IS NULL)").arg(withinSql(*this, expr, true), expr);
    return QStringLiteral("(%1 OR %2 IS NULL OR (typeof(%2) IN ('text', 'blob') AND %3 AND %4))")
        .arg(withinSql(*this, expr, false), expr, sqlStartsWithNumber(expr),
             withinSql(*this, QStringLiteral("CAST(%1 AS REAL)").arg(expr), false));
}

namespace {

// The bound of a unit the program knows.
std::optional<Bound> knownUnit(const QString& unit)
{
    const QString u = unit.trimmed();
    const auto upTo = [](double hi) { return Bound{.lo = 0, .hi = hi}; };
    if (u == QLatin1String("g"))
        return upTo(100);
    if (u == QLatin1String("mg"))
        return upTo(1e5);
    // The table writes micro as the Greek mu; older files had the micro sign.
    if (u == QStringLiteral("\u03bcg") || u == QStringLiteral("\u00b5g"))
        return upTo(1e8);
    if (u == QLatin1String("kcal"))
        return upTo(kMaxKcal);
    if (u.compare(QLatin1String("kJ"), Qt::CaseInsensitive) == 0)
        return upTo(kMaxKJ);
    if (u == QLatin1String("mL"))
        return upTo(kMaxMl);
    return std::nullopt;
}

} // namespace

Bound nutrientBound(const QString& unit)
{
    return knownUnit(unit).value_or(Bound{.lo = 0, .hi = 1e8});
}

NutrientBounds::NutrientBounds(const QHash<QString, QString>& units)
{
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        m_units.insert(it.key().toLower(), it.value());
}

const NutrientBounds& NutrientBounds::Compiled()
{
    static const NutrientBounds bounds = [] {
        QHash<QString, QString> units;
        for (const CompiledNutrient& n : compiledNutrients())
            units.insert(n.column, n.unit);
        return NutrientBounds(units);
    }();
    return bounds;
}

Bound NutrientBounds::of(const QString& column) const
{
    return nutrientBound(m_units.value(column.toLower()));
}

QStringList NutrientBounds::unknownUnits() const
{
    QStringList out;
    for (auto it = m_units.cbegin(); it != m_units.cend(); ++it)
        if (!knownUnit(it.value()))
            out << it.key();
    out.sort();
    return out;
}

} // namespace zz::foreign

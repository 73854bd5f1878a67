/*
 * Picks a physique index by age and formats it to one decimal. Ages 6 to 15 get the obesity degree
 * against a standard weight, other ages above 5 up to 17 get the Rohrer index, and the rest get
 * kg/m². computePhysiqueIndex does the arithmetic with an injected coefficient lookup, and
 * GetPhysiqueIndex binds that lookup to table BaseWeightC.
 */
#include "core/person/PhysiqueIndex.h"

#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "platform/db/Database.h"

namespace zz {

namespace {

const QString oneDecimal = QStringLiteral("0.0");

} // namespace

PhysiqueIndex computePhysiqueIndex(int sex, int preg, double weight, double height, double age,
                                   const BaseWeightLookup& baseWeight)
{
    PhysiqueIndex out;
    if (weight == 0 || height == 0)
        return out;

    // Ages above 5 through 17 take this branch. Inside it, 6 to 15 inclusive get the obesity
    // degree; ages in between, such as 5.5 or 16, get the Rohrer index.
    if (age > 5 && age <= 17) {
        if (age >= 6 && age <= 15) {
            // Obesity degree against the standard weight for the height.
            const std::optional<BaseWeightCoefficients> c =
                baseWeight ? baseWeight(sex, age) : std::nullopt;
            if (!c)
                return out;
            // Example: with a = 0.8, b = 70 and a height of 140 cm, the standard is 42 kg, and 50
            // kg gives (50 - 42) / 42 x 100, shown as "19.0(%)".
            const double standard = c->a * height - c->b;
            // A height too small for the formula has no standard weight.
            if (!(standard > 0))
                return out;
            out.value = (weight - standard) / standard * 100;
            out.text = QStringLiteral("肥満度 : ") + FormatFloat(oneDecimal, out.value)
                + QStringLiteral("(%)");
        } else {
            // Weight in kg over height in cm cubed, times 10^7. Example: 30 kg at 140 cm gives 30
            // / 2744000 x 1e7, about 109.3.
            out.value = weight / (height * height * height) * 1e7;
            out.text = QStringLiteral("ﾛｰﾚﾙ指数 : ") + FormatFloat(oneDecimal, out.value);
        }
        return out;
    }

    // Kaup and BMI share the formula kg/m². Example: 60 kg at 170 cm gives 60 / 2.89, about 20.8.
    const double h = height / 100;
    const double value = weight / (h * h);
    // Outside this range the body data are mistyped rather than extreme.
    if (value < 10 || value > 120)
        return out;
    out.value = value;
    out.text = (age <= 5 ? QStringLiteral("カウプ指数 : ") : QStringLiteral("BMI : "))
        + FormatFloat(oneDecimal, value);
    if (age > 17 && preg == 0) {
        if (age < 50)
            out.text += QStringLiteral("(目標:18.5 ～ 24.9)");
        else if (age < 70)
            out.text += QStringLiteral("(目標:20.0 ～ 24.9)");
        else
            out.text += QStringLiteral("(目標:21.5 ～ 24.9)");
    }
    return out;
}

} // namespace zz

bool GetBaseWeightC(zz::db::Connection& db, int sex, double age, double& a, double& b)
{
    // The age is compared as written with two decimals.
    const double lookupAge = FormatFloat(QStringLiteral("0.00"), age).toDouble();
    zz::db::RowSet rows;
    try {
        rows = db.query(QStringLiteral("SELECT BaseWeightC.a, BaseWeightC.b FROM BaseWeightC "
                                       "WHERE BaseWeightC.older_min <= ? AND BaseWeightC.older_max >= ? "
                                       "AND BaseWeightC.Sex = ?;"),
                        {lookupAge, lookupAge, sex});
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("GetBaseWeightC-ADODataSet[BaseWeightC]Open ERR!"));
        return false;
    }
    // Only the first matching row is used. No match returns false without a log; a null
    // coefficient is logged as a read error.
    if (rows.isEmpty())
        return false;
    if (rows.isNull(0, QStringLiteral("a")) || rows.isNull(0, QStringLiteral("b"))) {
        KTErr_Write(QStringLiteral("GetBaseWeightC-ADODataSet[BaseWeightC]Reading ERR!"));
        return false;
    }
    a = rows.toDouble(0, QStringLiteral("a"));
    b = rows.toDouble(0, QStringLiteral("b"));
    return true;
}

zz::PhysiqueIndex GetPhysiqueIndex(zz::db::Connection& db, int sex, int preg, double weight,
                                   double height, double age)
{
    return zz::computePhysiqueIndex(
        sex, preg, weight, height, age,
        [&db](int s, double ag) -> std::optional<zz::BaseWeightCoefficients> {
            double a = 0, b = 0;
            if (!GetBaseWeightC(db, s, ag, a, b))
                return std::nullopt;
            return zz::BaseWeightCoefficients{a, b};
        });
}

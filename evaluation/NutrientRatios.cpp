#include "evaluation/NutrientRatios.h"

#include "core/Common.h"
#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "evaluation/CalcReading.h"
#include "evaluation/TIBIntakePrint.h"
#include "platform/db/SqlStepper.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace zz::calc {

using db::SqlStepper;

std::array<double, 3> pfcTargets(double proMiddle, double lipMiddle, double carMiddle)
{
    std::array<double, 3> t{proMiddle, lipMiddle, carMiddle};
    for (double v : t)
        if (v == 0 || v == 100) {
            t = {15, 25, 60};
            break;
        }
    const double sum = t[0] + t[1] + t[2];
    if (sum != 100) {
        const double d = (100 - sum) / 3;
        t[0] += d;
        t[1] += d;
        // The carbohydrate takes the remainder, so the sum is exactly 100.
        t[2] = 100 - (t[0] + t[1]);
    }
    return t;
}

TPFCRate pfcBalance(const std::vector<TIBIntakeRec>& rows)
{
    TPFCRate r;
    double middles[3] = {0, 0, 0};
    double* rates[3] = {&r.ProRate, &r.LipRate, &r.CarRate};
    const QString names[3] = {QStringLiteral("ProEne"), QStringLiteral("Lip"), QStringLiteral("Car")};
    for (const TIBIntakeRec& row : rows) {
        if (!row.IBP)
            continue;
        for (int k = 0; k < 3; ++k)
            if (row.IBP->FieldName == names[k]) {
                *rates[k] = row.Intake;
                middles[k] = (row.DG + row.GUL) / 2;
            }
    }
    const std::array<double, 3> t = pfcTargets(middles[0], middles[1], middles[2]);
    r.ProRecom = t[0];
    r.LipRecom = t[1];
    r.CarRecom = t[2];
    return r;
}

QString rateText(double percent)
{
    return FormatFloat(QStringLiteral("0.0"), percent) + QStringLiteral("%");
}

namespace {

// Whole number, halves to even; kept well inside int (sums of grams never come near).
int roundEven(double v)
{
    if (!std::isfinite(v))
        return 0;
    v = std::clamp(v, -1e9, 1e9);
    return int(std::nearbyint(v)); // the default rounding mode: halves to even
}

QString ratioText(std::vector<int> terms)
{
    bool reducible = true;
    for (int t : terms)
        reducible = reducible && t >= 1;
    if (reducible) {
        int g = 0;
        for (int t : terms)
            g = GCD(g, t);
        if (g > 1)
            for (int& t : terms)
                t /= g;
    }
    QStringList parts;
    for (int t : terms)
        parts << QString::number(t);
    return parts.join(QLatin1Char(':'));
}

} // namespace

QString smpText(double sat, double mon, double pol)
{
    return ratioText({roundEven(sat), roundEven(mon), roundEven(pol)});
}

QString n63Text(double n6, double n3)
{
    return ratioText({roundEven(n6), roundEven(n3)});
}

namespace {

const QString kEneRateSql = QStringLiteral("SELECT EneRate.EneRate FROM EneRate;");
const QString kProRateSql = QStringLiteral("Select W_EasyCalc.ProRate From W_EasyCalc");
const QString kSmpSql = QStringLiteral("Select SMPP63.* From SMPP63;");

// The totals of the three ratio queries over a reading's rows: each row
// joined to its food (a row whose food the master lacks drops out), amount
// = grams x value / 100, added in table order as the queries' TOTAL adds
// them. A NULL value reads as 0 here, which adds nothing, as the queries
// skip it.
struct RatioSums {
    double cerealEne = 0, ene = 0;   // EneRate
    double animalPro = 0, pro = 0;   // W_EasyCalc.ProRate
    double fat[5] = {0, 0, 0, 0, 0}; // SMPP63

    // 100.0 * part / NULLIF(whole, 0); none where the query gives NULL.
    static std::optional<double> share(double part, double whole)
    {
        if (whole == 0)
            return std::nullopt;
        const double v = 100.0 * part / whole;
        if (std::isnan(v))
            return std::nullopt; // SQLite gives no NaN, but NULL
        return v;
    }
};

// Per food, how many rows of bun_m EneRate's LEFT JOIN on syou_cd gives it
// (at least one) and how many of them are cereal (dai_cd = 1). False when a
// code is not a plain integer, whose comparison is left to SQLite.
bool cerealJoins(db::Connection& c, const CalcFoods& foods, std::vector<int>& joins, std::vector<int>& cereal)
{
    if (int(foods.groupKind.size()) != foods.count())
        return false;
    std::unordered_map<qint64, std::pair<int, int>> bun; // syou_cd: rows, cereal rows
    SqlStepper st(c, QStringLiteral("SELECT syou_cd, dai_cd FROM bun_m"));
    while (st.next()) {
        if (st.type(0) == SQLITE_NULL)
            continue; // joins nothing
        if (st.type(0) != SQLITE_INTEGER || (st.type(1) != SQLITE_INTEGER && st.type(1) != SQLITE_NULL))
            return false;
        auto& [rows, cereals] = bun[st.integer(0)];
        ++rows;
        if (st.type(1) == SQLITE_INTEGER && st.integer(1) == 1)
            ++cereals;
    }
    joins.assign(size_t(foods.count()), 1);
    cereal.assign(size_t(foods.count()), 0);
    for (int f = 0; f < foods.count(); ++f) {
        const qint8 kind = foods.groupKind[size_t(f)];
        if (kind < 0)
            return false;
        if (kind == 0)
            continue; // a NULL code joins nothing: one row, not cereal
        const auto it = bun.find(foods.group[size_t(f)]);
        if (it != bun.end()) {
            joins[size_t(f)] = it->second.first;
            cereal[size_t(f)] = it->second.second;
        }
    }
    return true;
}

std::optional<RatioSums> ratioSums(db::Connection& c, const CalcReading& r)
{
    if (!ratiosFromRows())
        return std::nullopt;
    std::vector<int> at;
    for (const QString& col : nutrientRatioColumns()) {
        at.push_back(r.columnIndex(col));
        if (at.back() < 0)
            return std::nullopt;
    }
    std::vector<int> joins, cereal;
    if (!cerealJoins(c, r.foods, joins, cereal))
        return std::nullopt;
    RatioSums s;
    for (const CalcItem& it : r.items.items) {
        if (it.food < 0)
            continue;
        const double* v = r.foods.row(it.food);
        const double g = it.grams;
        const double e = g * v[at[0]] / 100.0;
        for (int j = joins[size_t(it.food)]; j > 0; --j)
            s.ene += e;
        for (int j = cereal[size_t(it.food)]; j > 0; --j)
            s.cerealEne += e;
        const double p = g * v[at[1]] / 100.0;
        s.pro += p;
        if (r.foods.animal[size_t(it.food)] != 0)
            s.animalPro += p;
        for (int k = 0; k < 5; ++k)
            s.fat[k] += g * v[at[size_t(2 + k)]] / 100.0;
    }
    return s;
}

} // namespace

bool ratiosFromRows()
{
    return sqlite3_libversion_number() < 3043000;
}

QStringList nutrientRatioColumns()
{
    return {QStringLiteral("Ene"), QStringLiteral("Pro"), QStringLiteral("Sat"), QStringLiteral("Mon"),
            QStringLiteral("Pol"), QStringLiteral("Pn6"), QStringLiteral("Pn3")};
}

NutrientRatioValues readNutrientRatioValues(const ReportSource& source)
{
    NutrientRatioValues out;
    std::shared_ptr<db::Connection> c;
    try {
        c = source.open();
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.SetNutritionRate-DBConnectionErr!!"));
        return out;
    }
    // With the window's one reading the totals come from its rows; each
    // query is still prepared, so that one that cannot run fails its step
    // as it would. Without it, or where the reading cannot say, the queries run.
    std::optional<RatioSums> sums;
    if (const CalcReading* reading = source.reading()) {
        try {
            sums = ratioSums(*c, *reading);
        } catch (const std::exception&) {
            sums.reset(); // the queries say what fails
        }
    }
    const auto prepare = [&](const QString& sql) { SqlStepper st(*c, sql); };
    try {
        if (sums) {
            prepare(kEneRateSql);
            out.grainEnergy = RatioSums::share(sums->cerealEne, sums->ene);
        } else {
            const db::RowSet r = c->query(kEneRateSql);
            if (r.count() > 0 && !r.isNull(0, QStringLiteral("EneRate")))
                out.grainEnergy = r.toDouble(0, QStringLiteral("EneRate"));
        }
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.SetNutritionRate-EneRateOpenErr!!"));
        return out;
    }
    try {
        if (sums) {
            prepare(kProRateSql);
            out.animalProtein = RatioSums::share(sums->animalPro, sums->pro);
        } else {
            const db::RowSet r = c->query(kProRateSql);
            if (r.count() > 0 && !r.isNull(0, QStringLiteral("ProRate")))
                out.animalProtein = r.toDouble(0, QStringLiteral("ProRate"));
        }
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.SetNutritionRate-ProRateOpenErr!!"));
        return out;
    }
    try {
        std::array<double, 5> v{0, 0, 0, 0, 0};
        if (sums) {
            prepare(kSmpSql);
            for (size_t k = 0; k < v.size(); ++k)
                v[k] = std::isnan(sums->fat[k]) ? 0.0 : sums->fat[k]; // a NULL total reads as 0
        } else {
            const db::RowSet r = c->query(kSmpSql);
            if (r.count() > 0) {
                const char* cols[5] = {"Sat", "Mon", "Pol", "Pn6", "Pn3"};
                for (size_t k = 0; k < v.size(); ++k)
                    v[k] = r.toDouble(0, QString::fromLatin1(cols[k]));
            }
        }
        out.fattyAcids = v;
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.SetNutritionRate-SMP63OpenErr!!"));
    }
    return out;
}

NutrientRatioTexts readNutrientRatios(const ReportSource& source)
{
    const NutrientRatioValues v = readNutrientRatioValues(source);
    NutrientRatioTexts out;
    if (v.grainEnergy)
        out.grainEnergy = rateText(*v.grainEnergy);
    if (v.animalProtein)
        out.animalProtein = rateText(*v.animalProtein);
    if (v.fattyAcids) {
        const std::array<double, 5>& f = *v.fattyAcids;
        out.smp = smpText(f[0], f[1], f[2]);
        out.n63 = n63Text(f[3], f[4]);
    }
    return out;
}

} // namespace zz::calc

#include "evaluation/NutrientRatios.h"

#include "core/Common.h"
#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "evaluation/TIBIntakePrint.h"

#include <cmath>
#include <algorithm>

namespace zz::calc {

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

NutrientRatioTexts readNutrientRatios(const ReportSource& source)
{
    NutrientRatioTexts out;
    std::shared_ptr<db::Connection> c;
    try {
        c = source.open();
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.SetNutritionRate-DBConnectionErr!!"));
        return out;
    }
    try {
        const db::RowSet r = c->query(QStringLiteral("SELECT EneRate.EneRate FROM EneRate;"));
        if (r.count() > 0 && !r.isNull(0, QStringLiteral("EneRate")))
            out.grainEnergy = rateText(r.toDouble(0, QStringLiteral("EneRate")));
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.SetNutritionRate-EneRateOpenErr!!"));
        return out;
    }
    try {
        const db::RowSet r = c->query(QStringLiteral("Select W_EasyCalc.ProRate From W_EasyCalc"));
        if (r.count() > 0 && !r.isNull(0, QStringLiteral("ProRate")))
            out.animalProtein = rateText(r.toDouble(0, QStringLiteral("ProRate")));
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.SetNutritionRate-ProRateOpenErr!!"));
        return out;
    }
    try {
        const db::RowSet r = c->query(QStringLiteral("Select SMPP63.* From SMPP63;"));
        double v[5] = {0, 0, 0, 0, 0};
        if (r.count() > 0) {
            const char* cols[5] = {"Sat", "Mon", "Pol", "Pn6", "Pn3"};
            for (int k = 0; k < 5; ++k)
                v[k] = r.toDouble(0, QString::fromLatin1(cols[k]));
        }
        out.smp = smpText(v[0], v[1], v[2]);
        out.n63 = n63Text(v[3], v[4]);
    } catch (const std::exception&) {
        KTErr_Write(QStringLiteral("TCalc.SetNutritionRate-SMP63OpenErr!!"));
    }
    return out;
}

} // namespace zz::calc

#pragma once
// The intake reports' tests: the calculation fixture with the fat, carbohydrate and
// fatty-acid columns, the saved queries that read them, a small set of reference-intake
// properties and a person.

#include "CalcFixture.h"

#include "core/nutrients/IBNutritionProperty.h"
#include "core/person/IBNutritions.h"
#include "core/person/ISNutritions.h"
#include "core/person/PData.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "evaluation/TCalcFlags.h"
#include "evaluation/TGunPrint.h"

#include <gtest/gtest.h>

#include <memory>

namespace intakefx {

// Per 100 g: Ene, Pro, Lip, Car, Cal, Sat, Mon, Pol, Pn6, Pn3, animal (D_S).
struct Food {
    int pecNo;
    int group;
    double ene, pro, lip, car, cal, sat, mon, pol, pn6, pn3;
    int animal;
};

// 200 g of the mix: 2,000 kcal, 20 g protein, 60 g fat, 100 g carbohydrate, 90 mg calcium.
inline constexpr Food kMix{5, 110, 1000, 10, 30, 50, 45, 6, 9, 12, 4.2, 1.25, 1};
// Fat without energy (a food whose energy is missing from the table).
inline constexpr Food kNoEnergy{6, 61, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
// Fatty acids only, to test the ratio queries.
inline constexpr Food kSeedOil{7, 61, 900, 0, 100, 0, 0, 10, 20, 30, 8.4, 2.5, 0};

class IntakeFixture {
public:
    IntakeFixture()
    {
        zz::db::Connection& c = fx.db();
        for (const char* col : {"Lip", "Car", "Sat", "Mon", "Pol", "Pn6", "Pn3", "D_S"})
            c.execute(QStringLiteral("ALTER TABLE zmst ADD COLUMN %1 REAL NOT NULL DEFAULT 0").arg(QLatin1String(col)));
        c.execute(QStringLiteral("INSERT INTO NutritionPropertys VALUES"
                                 " (5, 'Lip', '脂質', '0.0', '脂質', NULL, NULL, 'g', 1, 1),"
                                 " (6, 'Car', '炭水化物', '0.0', '炭水', '化物', NULL, 'g', 1, 1)"));
        for (const Food& f : {kMix, kNoEnergy, kSeedOil})
            c.execute(QStringLiteral("INSERT INTO zmst (PecNo, Name, syou_cd, Ene, Pro, Lip, Car, Cal, Sat, Mon, Pol,"
                                     " Pn6, Pn3, D_S) VALUES (?, 'food', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {f.pecNo, f.group, f.ene, f.pro, f.lip, f.car, f.cal, f.sat, f.mon, f.pol, f.pn6, f.pn3,
                       f.animal});
        c.executeScript(QStringLiteral("CREATE TABLE IBNutritionPropertysBase (Col TEXT, ForEnergy REAL);"
                                 "INSERT INTO IBNutritionPropertysBase VALUES ('ProEne', 4), ('Lip', 9), ('Car', 4)"));
        const QStringList columns{QStringLiteral("Ene"), QStringLiteral("Wat"), QStringLiteral("Pro"),
                                  QStringLiteral("Cal"), QStringLiteral("Lip"), QStringLiteral("Car")};
        for (const char* q : {"w_CalcData_Nutrition", "EneRate", "W_EasyCalc", "SMPP63"}) {
            const QString sql = zztest::shippedQueryText(QString::fromLatin1(q), columns);
            EXPECT_FALSE(sql.isEmpty()) << q;
            c.saveQuery(QString::fromLatin1(q), 1, sql);
        }
        person.FileName = QStringLiteral("山田 花子");
        person.prtAge = QStringLiteral("年齢：45歳");
        person.prtSex = QStringLiteral("性別：女性");
        person.prtActivity = QStringLiteral("身体活動レベル：ふつう");
        person.prtTall = QStringLiteral("身長：158.0cm");
        person.prtWeight = QStringLiteral("体重：52.0kg");
        person.prtBMI = QStringLiteral("BMI：20.8");
        person.prtPreg = QStringLiteral("妊娠：なし");
        person.memo = QStringLiteral("減塩を心がけましょう。");
    }

    void eat(const Food& f, double grams, const QString& day = QStringLiteral("2026-05-01"))
    {
        fx.addRow(day, 1, 15, f.pecNo, grams);
    }
    // One of the calculation fixture's foods (no fat, carbohydrate or fatty acids).
    void eat(int pecNo, double grams) { fx.addRow(QStringLiteral("2026-05-01"), 1, 15, pecNo, grams); }

    TCalcFlags flags()
    {
        return TCalcFlags::PersonPeriodCalculation(ftPsnlCallender, 16, QStringLiteral("山田"),
                                                   QDate(2026, 5, 1), QDate(2026, 5, 7));
    }
    // The food-group report of the period: its SumRec holds the daily intakes.
    std::unique_ptr<TGunPrint> gun()
    {
        return std::make_unique<TGunPrint>(flags(), fx.mainDb(), fx.properties());
    }

    static IBNutritionProperty prop(const char* field, const char* link, double forEnergy, const char* name,
                                    const char* format, const char* unit, int dgType, bool visible = true)
    {
        IBNutritionProperty p;
        p.FieldName = QString::fromUtf8(field);
        p.eqNpCol = QString::fromUtf8(link);
        p.ForEnergy = forEnergy;
        p.Name = QString::fromUtf8(name);
        p.Format = QString::fromUtf8(format);
        p.PTanni = QString::fromUtf8(unit);
        p.DGType = dgType;
        p.Visible = visible;
        return p;
    }

    // Energy first; three energy shares; calcium; salt linked to no nutrient; a hidden one.
    enum { Ene, ProEne, Lip, Car, Cal, Salt, Hidden, Count };
    static std::vector<IBNutritionProperty> properties()
    {
        return {prop("Ene", "Ene", 0, "ｴﾈﾙｷﾞｰ", "0", "kcal", 0),
                prop("ProEne", "pro", 4, "たんぱく質", "0.0", "%E", 3),
                prop("Lip", "Lip", 9, "脂質", "0.0", "%E", 3),
                prop("Car", "Car", 4, "炭水化物", "0.0", "%E", 3),
                prop("Cal", "Cal", 0, "カルシウム", "0", "mg", 0),
                prop("Salt", "NaCl", 0, "食塩相当量", "0.0", "g", 1),
                prop("Hid", "Cal", 0, "隠れ", "0", "mg", 0, false)};
    }

    // Reference values per property: EAR, RDA, AI, DG, GUL, UL.
    static void addIB(TIBNutrition& list, double ear, double rda, double ai, double dg, double gul, double ul)
    {
        auto* v = new IBNutritions;
        v->EARValue = ear;
        v->RDAValue = rda;
        v->AIValue = ai;
        v->DGValue = dg;
        v->GULValue = gul;
        v->ULValue = ul;
        list.Add(v);
    }
    static void addIS(TISNutrition& list, double target, double ul)
    {
        auto* v = new ISNutritions;
        v->ISValue = target;
        v->ULValue = ul;
        list.Add(v);
    }
    // The reference intakes of properties(): energy 2,000; ranges 13-20, 20-30, 50-65;
    // calcium 550/650 up to 2,500; salt under 6.5; the hidden one 100.
    static void fillIB(TIBNutrition& list)
    {
        addIB(list, 2000, 0, 0, 0, 0, 0);
        addIB(list, 0, 0, 0, 13, 20, 0);
        addIB(list, 0, 0, 0, 20, 30, 0);
        addIB(list, 0, 0, 0, 50, 65, 0);
        addIB(list, 550, 650, 0, 0, 0, 2500);
        addIB(list, 0, 0, 0, 6.5, 0, 0);
        addIB(list, 100, 0, 0, 0, 0, 0);
    }

    zztest::CalcFixture fx;
    PData person;
};

} // namespace intakefx

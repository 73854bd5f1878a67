// The catering system's import on stand-ins of its database (SQLite files:
// onyx.mdb with its catalogue FMT naming a second file in another letter
// case), read through the SQLite backend and the materialiser: exact rows of
// the foods, units, recalculation rows, dish and menu cabinets, and the
// per-step transactions that keep what was committed before a failure.

#include "core/database/ForeignValues.h"
#include "exchange/OnyxImport.h"

#include "ForeignColumnWalk.h"
#include "ImportFixture.h"
#include "ImportStandIns.h"

#include <QDir>

using namespace zz;

namespace {

struct CateringImport : zztest::ImportFixture {
    void SetUp() override
    {
        ImportFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        dir = foreign.filePath(QStringLiteral("onyx"));
        const QString name1 = con().scalar(QStringLiteral("SELECT Name FROM Zmst WHERE PecNo = ?1"), {pec1}).toString();
        const QString name2 = con().scalar(QStringLiteral("SELECT Name FROM Zmst WHERE PecNo = ?1"), {pec2}).toString();
        zztest::writeCatering(dir, food1, name1, food2, name2);
        addFood(QStringLiteral("20000"), QStringLiteral("利用者食品1"));
        addFood(QStringLiteral("20001"), QStringLiteral("利用者食品2"));
        pecD = addFood(QStringLiteral("30001"), QStringLiteral("既存D"));
        pec20002 = 0;
    }
    bool steps(const std::function<bool(OnyxImport&)>& run)
    {
        return runSteps(mat.InpOnyxLinkedchk(QDir(dir).filePath(QStringLiteral("onyx.mdb"))), [&](ImportContext& ctx) {
            OnyxImport s(ctx);
            return run(s);
        });
    }
    QString pecOf(const char* code)
    {
        return con().scalar(QStringLiteral("SELECT PecNo FROM Zmst WHERE Code = ?1"), {QString::fromLatin1(code)}).toString();
    }
    QString dir;
    qint64 pecD = 0, pec20002 = 0;
};

TEST_F(CateringImport, NewFoodsAreNumberedFrom20000AndNameMatchesAreNotAdded)
{
    const qint64 before = count("Zmst");
    ASSERT_TRUE(steps([](OnyxImport& s) { return s.InportZai() && s.ConvZai(); }));
    // 20000 and 20001 are taken: the first new food gets 20002.
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, syou_cd, tou_cd, zin_cd, D_S, Ene, Ref, Pn3, Bio FROM Zmst "
                                  "WHERE Code IN ('20002','20003') ORDER BY Code")),
              (QStringList{"20002|給食A|12|2|3|2|100|10.5|0|0", "20003|給食B|13|4|5|1|200|0|0|0"}));
    EXPECT_EQ(count("Zmst"), before + 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT Z_Code, tan_cd, tan, jun, jyuuryou FROM tan_m WHERE Z_Code IN ('20002','20003') "
                                  "ORDER BY Z_Code")),
              (QStringList{"20002|1|g|1|1", "20003|1|g|1|1"}));
    EXPECT_EQ(count("w_chg_zai"), count("Zmst"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Ref, Wca FROM w_chg_zai WHERE Z_Code IN ('20002', ?1) ORDER BY Z_Code DESC"), {food1}),
              (QStringList{"10|0", "20|80"}));
    EXPECT_EQ(progress.stepsAfter(QStringLiteral("材料データコピー中")), 4);
}

TEST_F(CateringImport, DishCabinetsBecomeFoldersWithTheirDishes)
{
    ASSERT_TRUE(steps([](OnyxImport& s) { return s.InportZai() && s.ConvZai() && s.InportRyCab(); }));
    const QStringList lib = rows(QStringLiteral("SELECT Code, Name, Ninzu, Type, Parent, Rymemo FROM Ry_Lib ORDER BY Code"));
    ASSERT_EQ(lib.size(), 7);
    EXPECT_TRUE(lib[0].startsWith(QStringLiteral("16|inport")) && lib[0].endsWith(QStringLiteral("|0|1|0|")));
    EXPECT_EQ(lib.mid(1), (QStringList{"18|和食のキャビネットの名前が二十文字を超え|1|1|16|NULL", "19|洋食|1|1|16|NULL",
                                       "20|ご飯|1|4|18|a", "21|汁|2|4|18|コメント", "22|パン|1|4|19|a",
                                       "23|孤児|1|4|16|a"}));
    // Net as it is, gross times the unit weight; a food matched by name is
    // found by its composition-table number, or by the name when that number
    // names no food; an unresolved food is left out.
    EXPECT_EQ(rows(QStringLiteral("SELECT Ry, sort_no, Z_Code, PecNo, Syoumi, Junbi, Tanni FROM Ry_Lib_s ORDER BY Ry, sort_no")),
              (QStringList{QStringLiteral("20|1|20002|%1|40|60|1").arg(pecOf("20002")),
                           QStringLiteral("20|2|%1|%2|8|10|1").arg(food1).arg(pec1),
                           QStringLiteral("21|1|30001|%1|5|5|1").arg(pecD),
                           QStringLiteral("22|2|%1|%2|3|3|1").arg(food2).arg(pec2),
                           QStringLiteral("22|3|%1|%2|4|4|1").arg(food1).arg(pec1)}));
    EXPECT_EQ(progress.stepsAfter(QStringLiteral("料理キャビネットコード再設定")), 2);
    EXPECT_EQ(progress.stepsAfter(QStringLiteral("料理コード再設定")), 4);
}

TEST_F(CateringImport, MenuCabinetsNumberDishesPerMenuAndMergeRepeatedRows)
{
    ASSERT_TRUE(steps([](OnyxImport& s) { return s.InportZai() && s.ConvZai() && s.InportKoCab(); }));
    const QStringList lib = rows(QStringLiteral("SELECT Code, Name, Type, Parent FROM Ko_Lib ORDER BY Code"));
    ASSERT_EQ(lib.size(), 5);
    EXPECT_TRUE(lib[0].startsWith(QStringLiteral("16|inport")) && lib[0].endsWith(QStringLiteral("|1|0")));
    EXPECT_EQ(lib.mid(1), (QStringList{"17|春|1|16", "18|月曜|3|17", "19|火曜|3|17", "20|孤児献立|3|16"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Ko, Meal, Code, sort_no, Name, Ninzu, Rymemo FROM Ko_Lib_Ry ORDER BY Ko, Code")),
              (QStringList{"18|1|16|1|ご飯|1|NULL", "18|1|17|2|汁|3|c", "18|2|18|1|パン|1|NULL", "19|1|16|1|麺|1|NULL",
                           "20|1|16|1|最後|1|NULL"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni FROM Ko_Lib_Ry_s "
                                  "ORDER BY Ko, Meal, Ry")),
              (QStringList{QStringLiteral("18|1|16|1|20003|%1|15|20|1").arg(pecOf("20003")),
                           QStringLiteral("18|2|18|1|30001|%1|2|2|1").arg(pecD),
                           QStringLiteral("20|1|16|1|%1|%2|3|3|1").arg(food1).arg(pec1)}));
}

TEST_F(CateringImport, AFailingMenuStepKeepsTheFoodsAndDishCabinetsCommittedBefore)
{
    const qint64 foods = count("Zmst");
    breakTable("Ko_Lib");
    ImportDriver::OnyxCommitted done;
    EXPECT_FALSE(ImportDriver::ConvOnyxData(env(), mat, QDir(dir).filePath(QStringLiteral("onyx.mdb")),
                                            OnyxImport::Choice{true, true}, &done));
    EXPECT_TRUE(done.foods && done.dishCabinets && !done.menuCabinets);
    EXPECT_EQ(count("Zmst"), foods + 2);
    EXPECT_EQ(count("Ry_Lib"), 7);
    EXPECT_EQ(count("Ry_Lib_s"), 5);
    EXPECT_EQ(count("Ko_Lib") + count("Ko_Lib_Ry") + count("Ko_Lib_Ry_s"), 0);
    EXPECT_TRUE(dd.log().contains("TConvFrm.InportKoCab-\"Insert InportKo_Lib NewFolder\"ExecuteErr!!"));
    EXPECT_EQ(progress.calls.last(), QStringLiteral("close"));
}

TEST_F(CateringImport, DriverRunsEachStepWithItsLabelAndRecalculatesAfter)
{
    ASSERT_TRUE(ImportDriver::ConvOnyxData(env(), mat, QDir(dir).filePath(QStringLiteral("onyx.mdb")),
                                           OnyxImport::Choice{true, true}));
    EXPECT_EQ(count("Ry_Lib"), 7);
    EXPECT_EQ(count("Ko_Lib"), 5);
    EXPECT_EQ(count("w_chg_zai"), 0);
    // The recalculation gave food1's dish row its gross weight by the one rule.
    EXPECT_EQ(rows(QStringLiteral("SELECT round(Junbi, 2) FROM Ry_Lib_s WHERE Ry = 20 AND sort_no = 2")),
              QStringList{QStringLiteral("12.5")});
    QStringList labels;
    for (const QString& call : progress.calls)
        if (call.endsWith(QStringLiteral("中/1")))  // the driver's labels, not the walks'
            labels << call;
    EXPECT_EQ(labels, (QStringList{"データリンク中/1", "材料データコピー中/1", "料理キャビネット変換中/1",
                                   "献立キャビネット変換中/1"}));
}

// Values out of their bounds in the catering data: a food, a dish (with its
// rows) and ingredient rows are left out, each field logged, the count told;
// the rows that used the food are left out as unresolved.
TEST_F(CateringImport, RowsWithValuesOutOfTheirBoundsAreLeftOutLoggedAndCounted)
{
    {
        auto c = db::ConnectionFactory::open(QDir(dir).filePath(QStringLiteral("onyxdata.mdb")));
        c->executeScript(QStringLiteral(R"(
UPDATE zai_m SET haiki = 150 WHERE syoku_cd = 'C0001';
UPDATE ry SET ninzu = 0 WHERE code = 2 AND ry_no = 1;
UPDATE ry_s SET syoumi = -5 WHERE syoku_cd = 'Z99997';
UPDATE ko_ryouri_s SET jyunbi = 1e9 WHERE syoku_cd = 'C0002';
)"));
    }
    const qint64 foods = count("Zmst");
    int leftOut = -1;
    ImportDriver::Env e = env();
    e.leftOut = &leftOut;
    ASSERT_TRUE(ImportDriver::ConvOnyxData(e, mat, QDir(dir).filePath(QStringLiteral("onyx.mdb")),
                                           OnyxImport::Choice{true, true}));
    EXPECT_EQ(leftOut, 4);
    // 給食A is not added: 給食B takes the first free number.
    EXPECT_EQ(count("Zmst"), foods + 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name FROM Zmst WHERE Code = '20002'")), QStringList{"20002|給食B"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Ry_Lib WHERE Type = 4 ORDER BY Code")),
              (QStringList{"ご飯", "汁", "孤児"}));
    // Left: ご飯's row of food1; 給食A's row, the -5 g row and パン's rows are gone.
    EXPECT_EQ(rows(QStringLiteral("SELECT Z_Code, Syoumi FROM Ry_Lib_s")), QStringList{food1 + QStringLiteral("|8")});
    EXPECT_EQ(count("Ko_Lib_Ry_s"), 2);
    const QString logged = dd.log();
    for (const char* line : {"TConvFrm.InportZai-InportZai.haiki out of range: 1 row(s) left out",
                             "TConvFrm.InportRyCab-Inportry.ninzu out of range: 1 row(s) left out",
                             "TConvFrm.InportRyCab-Inportry_s.syoumi out of range: 1 row(s) left out",
                             "TConvFrm.InportKoCab-Inportko_ryouri_s.jyunbi out of range: 1 row(s) left out"})
        EXPECT_TRUE(logged.contains(QString::fromUtf8(line))) << line << "\n" << logged.toStdString();
}

// A catering food whose energy is over what 100 g can give, or whose sodium
// is 1e308 mg: left out with its rows, logged and counted; a food at the
// energy bound comes in.
// A food name longer than the food editor's box takes is cut to it.
TEST_F(CateringImport, AFoodNameLongerThanTheFoodBoxTakesIsCutToIt)
{
    const QString longName = QStringLiteral("給食") + QString(200, QChar(0x98DF));
    {
        auto c = db::ConnectionFactory::open(QDir(dir).filePath(QStringLiteral("onyxdata.mdb")));
        c->execute(QStringLiteral("UPDATE zai_m SET name = ?1 WHERE syoku_cd = 'C0002'"), {longName});
    }
    ASSERT_TRUE(steps([](OnyxImport& s) { return s.InportZai() && s.ConvZai(); }));
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Zmst WHERE Name LIKE '給食%' AND length(Name) > 3")),
              QStringList{longName.left(foreign::kFoodNameChars)});
}

TEST_F(CateringImport, FoodsOverTheirUnitsBoundAreLeftOut)
{
    {
        auto c = db::ConnectionFactory::open(QDir(dir).filePath(QStringLiteral("onyxdata.mdb")));
        c->executeScript(QStringLiteral(R"(
UPDATE zai_m SET ene = 1000.5 WHERE syoku_cd = 'C0001';
UPDATE zai_m SET ene = 1000 WHERE syoku_cd = 'C0002';
)"));
    }
    const qint64 foods = count("Zmst");
    int leftOut = -1;
    ImportDriver::Env e = env();
    e.leftOut = &leftOut;
    ASSERT_TRUE(ImportDriver::ConvOnyxData(e, mat, QDir(dir).filePath(QStringLiteral("onyx.mdb")),
                                           OnyxImport::Choice{true, true}));
    EXPECT_EQ(leftOut, 1);
    EXPECT_EQ(count("Zmst"), foods + 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name, Ene FROM Zmst WHERE Name LIKE '給食%'")), QStringList{"給食B|1000"});
    const QString logged = dd.log();
    EXPECT_TRUE(logged.contains(QStringLiteral("TConvFrm.InportZai-InportZai.ene out of range: 1 row(s) left out")))
        << logged.toStdString();
}

} // namespace

namespace {

// The import stopped (as by a kill) in each state of its disk steps, those of
// each step's recalculation inside the step's transaction included, the first
// time the run passes through it, and after each step's commit (the crash
// harness's stops), then the program's own start-up and a backup: each step
// whole with its gross weights or not at all, in order; never a file called
// damaged.
TEST_F(CateringImport, StoppedAtAnyDiskStepStartsOnWholeStepsOnly)
{
    const qint64 foods = count("Zmst");
    const zztest::CrashHarness::Result r = stopAtDiskSteps(
        [&](const ImportDriver::Env& e) {
            return ImportDriver::ConvOnyxData(e, mat, QDir(dir).filePath(QStringLiteral("onyx.mdb")),
                                              OnyxImport::Choice{true, true});
        },
        [&](zztest::ProgramStartup& p, bool finished) {
            const auto n = [&](const char* t) {
                return p.con().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))).toLongLong();
            };
            const qint64 addedFoods = n("Zmst") - foods, dishes = n("Ry_Lib"), menus = n("Ko_Lib");
            EXPECT_TRUE(addedFoods == 0 || addedFoods == 2) << addedFoods;
            EXPECT_TRUE(dishes == 0 || dishes == 7) << dishes;
            EXPECT_TRUE(menus == 0 || menus == 5) << menus;
            EXPECT_TRUE(addedFoods > 0 || dishes == 0);
            EXPECT_TRUE(dishes > 0 || menus == 0);
            EXPECT_EQ(wrongGrossWeights(p.con()), 0);
            if (finished) {
                EXPECT_EQ(menus, 5);
                EXPECT_GT(rowsOfFood1(p.con()), 0);
            }
            return QStringLiteral("foods %1, dishes %2, menus %3").arg(addedFoods).arg(dishes).arg(menus);
        });
    zztest::CrashHarness::record(r);
    EXPECT_GE(r.classes.size(), 5u);
    // Nothing, each step's end and all of it.
    EXPECT_EQ(QStringList(r.phases.begin(), r.phases.end()).join(QStringLiteral("; ")).toStdString(),
              "foods 0, dishes 0, menus 0; foods 2, dishes 0, menus 0; foods 2, dishes 7, menus 0; "
              "foods 2, dishes 7, menus 5");
}

} // namespace

namespace {

// A menu dish, and a menu ingredient row, whose meal is not one of the
// editors' meals (99, -1, 2^31-1): left out (the dish with its rows), logged
// and counted; no meal outside the list is stored.
TEST_F(CateringImport, MealsOutsideTheMealListAreLeftOut)
{
    for (const qint64 meal : {qint64(99), qint64(-1), qint64(2147483647)}) {
        SCOPED_TRACE(meal);
        {
            auto c = db::ConnectionFactory::open(QDir(dir).filePath(QStringLiteral("onyxdata.mdb")));
            c->executeScript(QStringLiteral("UPDATE ko_ryouri SET meal_no = %1 WHERE name = 'パン';"
                                            "UPDATE ko_ryouri_s SET meal_no = %1 WHERE syoku_cd = 'NOPE0';")
                                 .arg(meal));
        }
        const qsizetype logged = dd.log().size();
        int leftOut = -1;
        ASSERT_TRUE(runSteps(mat.InpOnyxLinkedchk(QDir(dir).filePath(QStringLiteral("onyx.mdb"))), [&](ImportContext& ctx) {
            OnyxImport s(ctx);
            const bool ok = s.InportZai() && s.ConvZai() && s.InportKoCab();
            leftOut = ctx.LeftOut();
            return ok;
        }));
        EXPECT_EQ(leftOut, 2);
        for (const char* line : {"TConvFrm.InportKoCab-Inportko_ryouri.meal_no out of range: 1 row(s) left out",
                                 "TConvFrm.InportKoCab-Inportko_ryouri_s.meal_no out of range: 1 row(s) left out"})
            EXPECT_TRUE(QString::fromUtf8(dd.log().mid(logged)).contains(QString::fromUtf8(line))) << line << "\n" << dd.log().toStdString();
        EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib_Ry WHERE Name = 'パン'")).toInt(), 0);
        EXPECT_EQ(con().scalar(QStringLiteral("SELECT (SELECT count(*) FROM Ko_Lib_Ry WHERE Meal NOT BETWEEN 1 AND 4) + "
                                              "(SELECT count(*) FROM Ko_Lib_Ry_s WHERE Meal NOT BETWEEN 1 AND 4)"))
                      .toInt(),
                  0);
    }
}

} // namespace

namespace {

// The table of foreign fields walked over the catering system's tables: it
// lists every column of the stand-ins (which hold what the import reads);
// every column it bounds, in a copy of a good row just beyond its bound, is
// left out with its log line; at each end of its bound it comes in.
TEST_F(CateringImport, EveryBoundedColumnIsLeftOutJustBeyondItsBoundAndTakenAtIt)
{
    const QString data = QDir(dir).filePath(QStringLiteral("onyxdata.mdb"));
    const auto run = [&](const std::function<bool(OnyxImport&)>& steps) {
        return [this, steps] {
            return runSteps(mat.InpOnyxLinkedchk(QDir(dir).filePath(QStringLiteral("onyx.mdb"))), [&](ImportContext& ctx) {
                OnyxImport s(ctx);
                return steps(s);
            });
        };
    };
    const auto logText = [&] { return QString::fromUtf8(dd.log()); };
    zztest::expectEveryColumnListed(data, QStringLiteral("zai_m"), QStringLiteral("InportZai_m"));
    for (const char* t : {"ry_cab", "ry", "ry_s", "ko_cab", "ko", "ko_ryouri", "ko_ryouri_s"})
        zztest::expectEveryColumnListed(data, QString::fromLatin1(t), QString::fromLatin1(t));
    int cases = 0;
    // The foods (linked as InportZai_m from the table zai_m).
    zztest::walkColumns({{QStringLiteral("InportZai_m"), data, QStringLiteral("zai_m"), QStringLiteral("syoku_cd = 'C0002'")}},
                        run([](OnyxImport& s) { return s.InportZai(); }), logText, &cases);
    // Dishes and their rows of different dishes: a dish left out takes its rows along.
    zztest::walkColumns({{QStringLiteral("ry"), data, QStringLiteral("ry"), QStringLiteral("code = 2 AND ry_no = 1")},
                         {QStringLiteral("ry_s"), data, QStringLiteral("ry_s"), QStringLiteral("syoku_cd = 'Z99997'")}},
                        run([](OnyxImport& s) { return s.InportZai() && s.ConvZai() && s.InportRyCab(); }), logText, &cases);
    zztest::walkColumns(
        {{QStringLiteral("ko_ryouri"), data, QStringLiteral("ko_ryouri"), QStringLiteral("name = '汁'")},
         {QStringLiteral("ko_ryouri_s"), data, QStringLiteral("ko_ryouri_s"), QStringLiteral("syoku_cd = 'Z99997'")}},
        run([](OnyxImport& s) { return s.InportZai() && s.ConvZai() && s.InportKoCab(); }), logText, &cases);
    RecordProperty("cases", cases);
}

} // namespace

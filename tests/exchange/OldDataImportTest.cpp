// The older version's import on stand-ins of its two databases (SQLite files
// with the older version's half-width names, メモ and 料理№), read through
// the SQLite backend and the materialiser: exact rows of the foods, units,
// recalculation rows, dishes, menus and persons per step family, and the
// one transaction that leaves nothing when a step fails.

#include "core/messages/MsgDialogs.h"
#include "exchange/OldDataImport.h"
#include "exchange/SplitBackupJoiner.h"

#include "ForeignColumnWalk.h"
#include "ImportFixture.h"
#include "ImportStandIns.h"

#include <QDir>
#include <QRegularExpression>

using namespace zz;

namespace {

struct OldImport : zztest::ImportFixture {
    void SetUp() override
    {
        ImportFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        dir = foreign.filePath(QStringLiteral("old"));
        zztest::writeOldVersion(dir, food1, food2);
        // Foods already in the master that the older numbers meet.
        pecA = addFood(QStringLiteral("50001"), QStringLiteral("既存A"));
        pecB = addFood(QStringLiteral("50003"), QStringLiteral("既存B"));
        pecOther = addFood(QStringLiteral("50006"), QStringLiteral("他"));
        pecC = addFood(QStringLiteral("50007"), QStringLiteral("既存C"));
    }
    bool steps(const std::function<bool(OldDataImport&)>& run)
    {
        return runSteps(mat.InpDBLinkedchk(dir), [&](ImportContext& ctx) {
            OldDataImport s(ctx);
            return run(s);
        });
    }
    qint64 pecOf(const char* code)
    {
        return con().scalar(QStringLiteral("SELECT PecNo FROM Zmst WHERE Code = ?1"), {QString::fromLatin1(code)}).toLongLong();
    }
    QString dir;
    qint64 pecA = 0, pecB = 0, pecOther = 0, pecC = 0;
};

TEST_F(OldImport, UserFoodsKeepFreeNumbersMoveOffTakenOnesAndMapToFoodsAlreadyPresent)
{
    const qint64 before = count("Zmst");
    ASSERT_TRUE(steps([](OldDataImport& s) { return s.InportZmst() && s.ConvZmst(); }));
    // 50000 free: kept. 50001 taken by another name: 50002. 50002 free in the
    // master but already given: 50004 (50003 is another food). 既存B at
    // 50003 and 既存C moved onto 50007 are the foods already there.
    EXPECT_EQ(rows(QStringLiteral("SELECT Z_Code, NewCode, Name FROM inportZmst ORDER BY rowid")),
              (QStringList{"50000|50000|旧X", "50001|50002|旧Y", "50002|50004|旧Z", "50003|50003|既存B",
                           "50006|50007|既存C"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT PecNo FROM inportZmst WHERE Z_Code IN ('50003','50006') ORDER BY Z_Code")),
              (QStringList{QString::number(pecB), QString::number(pecC)}));
    EXPECT_EQ(count("Zmst"), before + 3);
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Name, D_S, tou_cd, zin_cd, syou_cd, Ene, VB1, Tot, Ref, Pn3, Ami, Bio "
                                  "FROM Zmst WHERE Code IN ('50000','50002','50004') ORDER BY Code")),
              (QStringList{"50000|旧X|2|9|10|190|120|0.25|2.5|10|0|0|0", "50002|旧Y|2|9|10|190|0|0|0|0|0|0|0",
                           "50004|旧Z|2|9|10|190|3|0|0|0|0|0|0"}));
    // One unit "g" for each food inserted, none for the foods found present.
    EXPECT_EQ(rows(QStringLiteral("SELECT t.Z_Code, t.tan_cd, t.tan, t.jun, t.jyuuryou FROM tan_m t JOIN inportZmst i "
                                  "ON i.PecNo = t.PecNo ORDER BY t.Z_Code")),
              (QStringList{"50000|1|g|1|1", "50002|1|g|1|1", "50004|1|g|1|1"}));
    // Every food of the master is to be recalculated, with its weight change.
    EXPECT_EQ(count("w_chg_zai"), count("Zmst"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Z_Code, Ref, Wca FROM w_chg_zai WHERE PecNo = ?1"), {pec1}),
              QStringList{food1 + QStringLiteral("|20|80")});
    EXPECT_EQ(progress.stepsAfter(QStringLiteral("材料データコピー中")), 5);
    EXPECT_EQ(progress.stepsAfter(QStringLiteral("材料コード変換中")), 5);
}

TEST_F(OldImport, DishesHangUnderTheirCategoriesWithResolvedFoodsOnly)
{
    ASSERT_TRUE(steps([](OldDataImport& s) { return s.InportZmst() && s.ConvZmst() && s.InportRy(); }));
    const QStringList lib = rows(QStringLiteral("SELECT Code, Name, Ninzu, Type, Parent, Rymemo FROM Ry_Lib ORDER BY Code"));
    ASSERT_EQ(lib.size(), 6);
    // The empty library numbers the root 15.
    EXPECT_TRUE(lib[0].startsWith(QStringLiteral("15|inport"))) << lib[0].toStdString();
    EXPECT_TRUE(lib[0].endsWith(QStringLiteral("|0|1|0|NULL")));
    EXPECT_EQ(lib.mid(1), (QStringList{"16|主食|0|1|15|NULL", "17|名称無し|0|1|15|NULL",
                                       "18|ご飯と名前がとても長い料理の名前です二十|1|4|16|ﾒﾓ", "19|焼魚|2|4|17|NULL",
                                       "20|孤児|1|4|15|NULL"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Ry, sort_no, Z_Code, PecNo, Syoumi, Junbi, Tanni FROM Ry_Lib_s ORDER BY Ry, sort_no")),
              (QStringList{QStringLiteral("18|1|%1|%2|150|0|1").arg(food1).arg(pec1),
                           QStringLiteral("18|2|50002|%1|10|0|1").arg(pecOf("50002")),
                           QStringLiteral("19|1|50007|%1|80|0|1").arg(pecC),
                           QStringLiteral("20|1|50000|%1|7|0|1").arg(pecOf("50000"))}));
    const QString root = con().scalar(QStringLiteral("SELECT Name FROM Ry_Lib WHERE Code = 15")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^inport\\d{14}$")).match(root).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(con().scalar(QStringLiteral("SELECT Mk_Date FROM Ry_Lib WHERE Code = 18")).toString())
                    .hasMatch());
    EXPECT_EQ(progress.stepsAfter(QStringLiteral("料理データコピー中")), 4);
    EXPECT_EQ(progress.stepsAfter(QStringLiteral("料理コード変換中")), 6);
}

TEST_F(OldImport, DishCodesContinueAfterTheLibrarysLargest)
{
    con().execute(QStringLiteral("INSERT INTO Ry_Lib (Code, Name, Type, Parent) VALUES (40, 'x', 1, 0)"));
    ASSERT_TRUE(steps([](OldDataImport& s) { return s.InportZmst() && s.ConvZmst() && s.InportRy(); }));
    EXPECT_EQ(rows(QStringLiteral("SELECT Code, Parent FROM Ry_Lib WHERE Code > 40 ORDER BY Code")),
              (QStringList{"41|0", "42|41", "43|41", "44|42", "45|43", "46|41"}));
}

TEST_F(OldImport, MenuGroupsBecomeFoldersOfDayMenusWithUniqueDishCodes)
{
    ASSERT_TRUE(steps([](OldDataImport& s) { return s.InportZmst() && s.ConvZmst() && s.InportKo(); }));
    const QStringList lib = rows(QStringLiteral("SELECT Code, Name, Type, Parent FROM Ko_Lib ORDER BY Code"));
    ASSERT_EQ(lib.size(), 4);
    EXPECT_TRUE(lib[0].startsWith(QStringLiteral("16|inport")) && lib[0].endsWith(QStringLiteral("|1|0")));
    EXPECT_EQ(lib.mid(1), (QStringList{"17|春|1|16", "18|第01日|3|17", "19|第02日|3|17"}));
    // meal x 15 + dish number; meal 2's dish 0 would repeat 30: the menu's largest + 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT Ko, Meal, Code, sort_no, Name, Ninzu, Rymemo FROM Ko_Lib_Ry ORDER BY Ko, Meal, Code")),
              (QStringList{"18|1|16|1|ご飯|2|m", "18|1|30|15|汁|2|NULL", "18|2|31|0|煮物|4|NULL",
                           "19|1|16|1|パン|3|NULL", "19|2|31|1|麺|1|NULL"}));
    // 20% refuse and 80% weight change: 50 / 0.8 * 100 / 80; all refuse
    // leaves the gross weight at 0; an absent food is not imported.
    EXPECT_EQ(rows(QStringLiteral("SELECT Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni FROM Ko_Lib_Ry_s "
                                  "ORDER BY Ko, Meal, Ry")),
              (QStringList{QStringLiteral("18|1|16|1|%1|%2|50|78.13|1").arg(food1).arg(pec1),
                           QStringLiteral("18|1|30|1|50002|%1|10|10|1").arg(pecOf("50002")),
                           QStringLiteral("18|2|31|1|%1|%2|10|0|1").arg(food2).arg(pec2)}));
}

TEST_F(OldImport, PersonsWithTheirDataUnderOneRootFolder)
{
    ASSERT_TRUE(steps([](OldDataImport& s) { return s.InportParson(); }));
    const QStringList lib = rows(QStringLiteral("SELECT Code, Name, Type, Parent, Diary FROM Parson ORDER BY Code"));
    ASSERT_EQ(lib.size(), 8);
    EXPECT_TRUE(lib[0].startsWith(QStringLiteral("16|inport")) && lib[0].endsWith(QStringLiteral("|1|0|0")));
    EXPECT_EQ(lib[1], QStringLiteral("17|山田|5|16|0"));
    EXPECT_EQ(lib[2], QStringLiteral("18|佐藤|5|16|0"));
    // 妊娠 1..6 and missing; 閉経 1 only is true.
    EXPECT_EQ(rows(QStringLiteral("SELECT Parson, age, sex, ActivityLevel, tall, weight, preg, mens, memo, UserOriginal, "
                                  "SetConst, GoalWeight, SetBMS, BMS, IncWeight, SetStoreUp, StoreUp, Activity "
                                  "FROM ParsonalData ORDER BY Parson")),
              (QStringList{"17|30|1|2|160.5|50|2|1|ﾒﾓ|0|0|0|0|0|0|0|0|0", "18|40|0|0|0|0|0|0|NULL|0|0|0|0|0|0|0|0|0",
                           "19|1|0|0|1|1|1|0|NULL|0|0|0|0|0|0|0|0|0", "20|1|0|0|1|1|2|0|NULL|0|0|0|0|0|0|0|0|0",
                           "21|1|0|0|1|1|3|0|NULL|0|0|0|0|0|0|0|0|0", "22|1|0|0|1|1|4|0|NULL|0|0|0|0|0|0|0|0|0",
                           "23|1|0|0|1|1|0|0|NULL|0|0|0|0|0|0|0|0|0"}));
    EXPECT_EQ(progress.stepsAfter(QStringLiteral("個人情報（栄養分析）コード再設定")), 16);
}

TEST_F(OldImport, DriverImportsEverythingInOneTransactionAndRecalculatesAfter)
{
    const OldDataImport::Choice all{true, true, true};
    ASSERT_TRUE(ImportDriver::ConvOldData(env(), mat, dir, all));
    EXPECT_EQ(count("Ry_Lib"), 6);
    EXPECT_EQ(count("Ko_Lib"), 4);
    EXPECT_EQ(count("Parson"), 8);
    // The recalculation ran and emptied its table; the dish row of food1
    // now carries the gross weight by the one rule.
    EXPECT_EQ(count("w_chg_zai"), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT round(Junbi, 2) FROM Ry_Lib_s WHERE PecNo = ?1"), {pec1}),
              QStringList{QStringLiteral("234.38")});
    EXPECT_EQ(progress.calls.first(), QStringLiteral("show"));
    EXPECT_EQ(progress.calls.last(), QStringLiteral("close"));
}

TEST_F(OldImport, AFailingMenuStepLeavesNothing)
{
    const qint64 foods = count("Zmst"), units = count("tan_m"), pending = count("w_chg_zai");
    breakTable("Ko_Lib");
    EXPECT_FALSE(ImportDriver::ConvOldData(env(), mat, dir, OldDataImport::Choice{true, true, true}));
    EXPECT_EQ(count("Zmst"), foods);
    EXPECT_EQ(count("tan_m"), units);
    EXPECT_EQ(count("w_chg_zai"), pending);
    for (const char* t : {"Ry_Lib", "Ry_Lib_s", "Ko_Lib", "Ko_Lib_Ry", "Ko_Lib_Ry_s", "Parson", "ParsonalData"})
        EXPECT_EQ(count(t), 0) << t;
    EXPECT_TRUE(dd.log().contains("TConvFrm.InportKo-\"Insert Ko_Lib\"ExecuteErr!!"));
    EXPECT_EQ(progress.calls.last(), QStringLiteral("close"));
    // The import database is no longer attached: a second run works.
    con().execute(QStringLiteral("DROP TRIGGER temp.break_Ko_Lib"));
    EXPECT_TRUE(ImportDriver::ConvOldData(env(), mat, dir, OldDataImport::Choice{false, false, true}));
    EXPECT_EQ(count("Parson"), 8);
}

// Values out of their bounds in the older data: the rows that hold them are
// left out (a dish and a person whole, with what belongs to them), each field
// logged, the count told; the rest imports.
TEST_F(OldImport, RowsWithValuesOutOfTheirBoundsAreLeftOutLoggedAndCounted)
{
    const auto edit = [&](const char* file, const QString& sql) {
        auto c = db::ConnectionFactory::open(QDir(dir).filePath(QString::fromLatin1(file)));
        c->executeScript(sql);
    };
    edit(SplitBackupJoiner::kFoodFile, QStringLiteral("UPDATE \"材料ﾏｽﾀ\" SET \"廃棄率\" = 150 WHERE \"食品番号\" = '50000';"));
    edit(SplitBackupJoiner::kDataFile, QStringLiteral(R"(
UPDATE "料理ﾃﾞｰﾀ" SET "人数" = 0 WHERE "料理ｺｰﾄﾞ" = 2;
UPDATE "料理材料ﾃﾞｰﾀ" SET "正味量" = -150 WHERE "料理ｺｰﾄﾞ" = 1 AND "ﾚｺｰﾄﾞ番号" = 5;
UPDATE "献立食事ﾃﾞｰﾀ" SET "人数" = 1000 WHERE "献立日付" = 2 AND "食事区分" = 1;
UPDATE "献立明細ﾃﾞｰﾀ" SET "正味量" = 1e8 WHERE "献立日付" = 1 AND "食事区分" = 1 AND "料理№" = 1 AND "ﾚｺｰﾄﾞ番号" = 1;
UPDATE "個人ﾃﾞｰﾀﾌｧｲﾙ" SET "体重" = -60 WHERE "個人ｷｰ" = 'P1';
UPDATE "個人ﾃﾞｰﾀﾌｧｲﾙ" SET "身長" = 300 WHERE "個人ｷｰ" = 'P2';
)"));
    const qint64 foods = count("Zmst");
    int leftOut = -1;
    ImportDriver::Env e = env();
    e.leftOut = &leftOut;
    ASSERT_TRUE(ImportDriver::ConvOldData(e, mat, dir, OldDataImport::Choice{true, true, true}));
    EXPECT_EQ(leftOut, 7);
    EXPECT_EQ(ImportDriver::LeftOutText(leftOut), QStringLiteral("\r値が範囲外のため 7 件のデータを取り込みませんでした。"));
    // 旧X (refuse 150 %) is not added, and its dish row is not pointed at another food.
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM Zmst WHERE Name = '旧X'")).toInt(), 0);
    EXPECT_EQ(count("Zmst"), foods + 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Ry_Lib WHERE Type = 4 ORDER BY Code")),
              (QStringList{"ご飯と名前がとても長い料理の名前です二十", "孤児"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Z_Code, Syoumi FROM Ry_Lib_s")), QStringList{"50002|10"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Ko_Lib_Ry ORDER BY Ko, Meal, Code")),
              (QStringList{"ご飯", "汁", "煮物", "麺"}));
    EXPECT_EQ(count("Ko_Lib_Ry_s"), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Parson WHERE Type = 5 ORDER BY Code")),
              (QStringList{"p1", "p2", "p4", "p5", "p6"}));
    EXPECT_EQ(count("ParsonalData"), 5);
    const QString logged = dd.log();
    for (const char* line : {"TConvFrm.InportZmst-inportZmst.Ref out of range: 1 row(s) left out",
                             "TConvFrm.InportRy-inportRy_Lib.Ninzu out of range: 1 row(s) left out",
                             "TConvFrm.InportRy-inportRy_Lib_s.Syoumi out of range: 1 row(s) left out",
                             "TConvFrm.InportKo-inportKo_Lib_Ry.Ninzu out of range: 1 row(s) left out",
                             "TConvFrm.InportKo-inportKo_Lib_Ry_s.Syoumi out of range: 1 row(s) left out",
                             "TConvFrm.InportParson-inportParsonalData.tall out of range: 1 row(s) left out",
                             "TConvFrm.InportParson-inportParsonalData.weight out of range: 1 row(s) left out"})
        EXPECT_TRUE(logged.contains(QString::fromUtf8(line))) << line << "\n" << logged.toStdString();
}

// Names longer than the program's boxes take are cut to them: a menu group,
// a menu's dish and a person to the 20 characters of the name boxes, a food
// to the food editor's; so a backup of the folder restores them as they are.
TEST_F(OldImport, NamesLongerThanTheBoxesTakeAreCutToThem)
{
    const QString longName = QString(40, QChar(0x540D)); // 名 x 40
    const auto edit = [&](const char* file, const QString& sql) {
        auto c = db::ConnectionFactory::open(QDir(dir).filePath(QString::fromLatin1(file)));
        c->execute(sql, {longName + longName + longName + longName});
    };
    edit(SplitBackupJoiner::kFoodFile, QStringLiteral("UPDATE \"材料ﾏｽﾀ\" SET \"材料名称\" = ?1 WHERE \"食品番号\" = '50002'"));
    edit(SplitBackupJoiner::kDataFile, QStringLiteral("UPDATE \"献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ\" SET \"献立登録先名\" = ?1 WHERE \"献立ｷｰ\" = 'A'"));
    edit(SplitBackupJoiner::kDataFile, QStringLiteral("UPDATE \"献立料理ﾃﾞｰﾀ\" SET \"料理名\" = ?1 WHERE \"料理名\" = '麺'"));
    edit(SplitBackupJoiner::kDataFile, QStringLiteral("UPDATE \"個人ﾃﾞｰﾀﾌｧｲﾙ\" SET \"個人名称\" = ?1 WHERE \"個人ｷｰ\" = 'P1'"));
    ASSERT_TRUE(ImportDriver::ConvOldData(env(), mat, dir, OldDataImport::Choice{true, true, true}));
    const QString name = QString(foreign::kNameChars, QChar(0x540D));
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Ko_Lib WHERE Type = 1 AND Parent <> 0")), QStringList{name});
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Ko_Lib_Ry WHERE Name LIKE '名%'")), QStringList{name});
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Parson WHERE Name LIKE '名%'")), QStringList{name});
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Zmst WHERE Name LIKE '名%'")),
              QStringList{QString(foreign::kFoodNameChars, QChar(0x540D))});
}

// A food with a nutrient over what 100 g can hold in its unit, a person
// whose sex or stage is outside the person editor's lists: left out, logged
// and counted; a food at the bounds (100,000 mg of sodium, 100 g of fat,
// 1,000 kcal) comes in.
TEST_F(OldImport, NutrientsOverTheirUnitsBoundAndPersonCodesOutsideTheirListsAreLeftOut)
{
    const auto edit = [&](const char* file, const QString& sql) {
        auto c = db::ConnectionFactory::open(QDir(dir).filePath(QString::fromLatin1(file)));
        c->executeScript(sql);
    };
    edit(SplitBackupJoiner::kFoodFile, QStringLiteral(R"(
UPDATE "材料ﾏｽﾀ" SET "ﾅﾄﾘｳﾑ" = 100000.5 WHERE "食品番号" = '50000';
UPDATE "材料ﾏｽﾀ" SET "ﾅﾄﾘｳﾑ" = 100000, "脂質" = 100, "ｴﾈﾙｷﾞｰ" = 1000 WHERE "食品番号" = '50002';
)"));
    edit(SplitBackupJoiner::kDataFile, QStringLiteral(R"(
UPDATE "個人ﾃﾞｰﾀﾌｧｲﾙ" SET "性別" = '3' WHERE "個人ｷｰ" = 'P1';
UPDATE "個人ﾃﾞｰﾀﾌｧｲﾙ" SET "妊娠" = '8' WHERE "個人ｷｰ" = 'P3';
)"));
    int leftOut = -1;
    ImportDriver::Env e = env();
    e.leftOut = &leftOut;
    ASSERT_TRUE(ImportDriver::ConvOldData(e, mat, dir, OldDataImport::Choice{true, true, true}));
    EXPECT_EQ(leftOut, 3);
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM Zmst WHERE Name = '旧X'")).toInt(), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(Nat AS INTEGER), Lip, Ene FROM Zmst WHERE Name = '旧Z'")), QStringList{"100000|100|1000"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Parson WHERE Type = 5 ORDER BY Code")),
              (QStringList{"佐藤", "p2", "p4", "p5", "p6"}));
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM ParsonalData WHERE sex NOT IN (0, 1) "
                                          "OR preg NOT BETWEEN 0 AND 4")).toInt(),
              0);
    const QString logged = dd.log();
    for (const char* line : {"TConvFrm.InportZmst-inportZmst.Nat out of range: 1 row(s) left out",
                             "TConvFrm.InportParson-inportParsonalData.sex out of range: 1 row(s) left out",
                             "TConvFrm.InportParson-inportParsonalData.preg out of range: 1 row(s) left out"})
        EXPECT_TRUE(logged.contains(QString::fromUtf8(line))) << line << "\n" << logged.toStdString();
}

} // namespace

namespace {

// The import stopped (as by a kill) in each state of its disk steps, those of
// the recalculation inside its one transaction included, the first time the
// run passes through it (the crash harness's stops), then the program's own
// start-up and a backup: no import, or the whole one with its gross weights;
// never a file called damaged.
TEST_F(OldImport, StoppedAtAnyDiskStepStartsOnNoImportOrTheWholeOne)
{
    const qint64 foods = count("Zmst");
    QString before, after;
    const auto rowsOf = [](zztest::ProgramStartup& p) {
        return p.rowsOfAnyRun({"Ry_Lib", "Ry_Lib_s", "Ko_Lib", "Ko_Lib_Ry", "Ko_Lib_Ry_s", "Parson", "ParsonalData"})
            + p.con().scalar(QStringLiteral("SELECT count(*) || '/' || total(PecNo) || '/' || total(Ref) FROM Zmst"))
                  .toString();
    };
    const zztest::CrashHarness::Result r = stopAtDiskSteps(
        [&](const ImportDriver::Env& e) {
            return ImportDriver::ConvOldData(e, mat, dir, OldDataImport::Choice{true, true, true});
        },
        [&](zztest::ProgramStartup& p, bool finished) {
            const QString rows = rowsOf(p);
            const auto n = [&](const char* t) {
                return p.con().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(t))).toLongLong();
            };
            if (n("Ry_Lib") == 0 && !finished) {
                EXPECT_EQ(n("Zmst"), foods);
                for (const char* t : {"Ry_Lib_s", "Ko_Lib", "Ko_Lib_Ry_s", "Parson"})
                    EXPECT_EQ(n(t), 0) << t;
                EXPECT_TRUE(before.isEmpty() || rows == before);
                before = rows;
                return QStringLiteral("none");
            }
            EXPECT_EQ(n("Ry_Lib"), 6);
            EXPECT_EQ(n("Ko_Lib"), 4);
            EXPECT_EQ(n("Parson"), 8);
            EXPECT_GT(rowsOfFood1(p.con()), 0);
            EXPECT_EQ(wrongGrossWeights(p.con()), 0);
            EXPECT_TRUE(after.isEmpty() || rows == after) << rows.toStdString();
            after = rows;
            return QStringLiteral("whole");
        });
    zztest::CrashHarness::record(r);
    EXPECT_GE(r.classes.size(), 5u);
    EXPECT_EQ(r.phases, (std::set<QString>{QStringLiteral("none"), QStringLiteral("whole")}));
    EXPECT_FALSE(before.isEmpty());
    EXPECT_FALSE(after.isEmpty());
}

} // namespace

namespace {

// Codes beyond what the program's lists hold: a menu dish whose meal is not
// one of the editors' meals (99, -1, 2^31-1), and an activity level beyond
// any code (4,294,967,298, which a 32-bit read would turn into a valid 1):
// the rows are left out, logged and counted, never stored.
TEST_F(OldImport, MealsOutsideTheMealListAndAnActivityLevelBeyondAnyCodeAreLeftOut)
{
    const auto edit = [&](const QString& sql) {
        auto c = db::ConnectionFactory::open(QDir(dir).filePath(QString::fromLatin1(SplitBackupJoiner::kDataFile)));
        c->executeScript(sql);
    };
    for (const qint64 meal : {qint64(99), qint64(-1), qint64(2147483647)}) {
        SCOPED_TRACE(meal);
        edit(QStringLiteral("UPDATE \"献立食事ﾃﾞｰﾀ\" SET \"食事区分\" = %1 WHERE \"献立日付\" = 2 AND \"食事区分\" <> 1;"
                            "UPDATE \"献立料理ﾃﾞｰﾀ\" SET \"食事区分\" = %1 WHERE \"料理名\" = '麺';")
                 .arg(meal));
        const qsizetype logged = dd.log().size();
        int leftOut = -1;
        ASSERT_TRUE(runSteps(mat.InpDBLinkedchk(dir), [&](ImportContext& ctx) {
            OldDataImport s(ctx);
            const bool ok = s.InportZmst() && s.ConvZmst() && s.InportKo();
            leftOut = ctx.LeftOut();
            return ok;
        }));
        EXPECT_EQ(leftOut, 1);
        EXPECT_TRUE(QString::fromUtf8(dd.log().mid(logged)).contains(QStringLiteral("TConvFrm.InportKo-inportKo_Lib_Ry.Meal out of range: 1 row(s) left out")))
            << dd.log().toStdString();
        EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib_Ry WHERE Name = '麺'")).toInt(), 0);
        EXPECT_GT(con().scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib_Ry WHERE Name = 'パン'")).toInt(), 0);
        EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM Ko_Lib_Ry WHERE Meal NOT BETWEEN 1 AND 4 "
                                              "OR Code NOT BETWEEN -2147483648 AND 2147483647")).toInt(),
                  0);
    }

    edit(QStringLiteral("UPDATE \"個人ﾃﾞｰﾀﾌｧｲﾙ\" SET \"労作強度\" = '4294967298' WHERE \"個人ｷｰ\" = 'P2';"));
    const qsizetype logged = dd.log().size();
    int leftOut = -1;
    ASSERT_TRUE(runSteps(mat.InpDBLinkedchk(dir), [&](ImportContext& ctx) {
        OldDataImport s(ctx);
        const bool ok = s.InportParson();
        leftOut = ctx.LeftOut();
        return ok;
    }));
    EXPECT_EQ(leftOut, 1);
    EXPECT_TRUE(QString::fromUtf8(dd.log().mid(logged)).contains(
        QStringLiteral("TConvFrm.InportParson-inportParsonalData.ActivityLevel out of range: 1 row(s) left out")))
        << dd.log().toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM Parson WHERE Type = 5 ORDER BY Code")),
              (QStringList{"山田", "p1", "p2", "p4", "p5", "p6"}));
    EXPECT_EQ(con().scalar(QStringLiteral("SELECT count(*) FROM ParsonalData WHERE ActivityLevel NOT BETWEEN 0 AND 2")).toInt(),
              0);
}

} // namespace

namespace {

// The table of foreign fields walked over the older version's tables: it
// lists every column of the stand-ins (which hold what the import reads);
// every column it bounds, in a copy of a good row just beyond its bound, is
// left out with its log line; at each end of its bound it comes in.
TEST_F(OldImport, EveryBoundedColumnIsLeftOutJustBeyondItsBoundAndTakenAtIt)
{
    const QString foods = QDir(dir).filePath(QString::fromLatin1(SplitBackupJoiner::kFoodFile));
    const QString data = QDir(dir).filePath(QString::fromLatin1(SplitBackupJoiner::kDataFile));
    const auto run = [&](const std::function<bool(OldDataImport&)>& steps) {
        return [this, steps] {
            return runSteps(mat.InpDBLinkedchk(dir), [&](ImportContext& ctx) {
                OldDataImport s(ctx);
                return steps(s);
            });
        };
    };
    // A menu dish is read only with its meal's row.
    const auto mealRow = [](db::Connection& c, const QString& column, const QVariant& v) {
        if (column == QStringLiteral("食事区分"))
            c.execute(QStringLiteral("INSERT INTO \"献立食事ﾃﾞｰﾀ\" VALUES ('A', 2, ?1, 3)"), {v});
    };
    const auto walk = [&](const QString& source, const QString& file, const QString& goodRow) {
        return zztest::ColumnWalk{source, file, source, goodRow};
    };
    const auto logText = [&] { return QString::fromUtf8(dd.log()); };
    for (const char* t : {"料理区分ﾏｽﾀ", "料理ﾃﾞｰﾀ", "料理材料ﾃﾞｰﾀ", "献立ｸﾞﾙｰﾌﾟﾌｧｲﾙ", "献立食事ﾃﾞｰﾀ", "献立料理ﾃﾞｰﾀ",
                          "献立明細ﾃﾞｰﾀ", "個人ﾃﾞｰﾀﾌｧｲﾙ"})
        zztest::expectEveryColumnListed(data, QString::fromUtf8(t), QString::fromUtf8(t));
    zztest::expectEveryColumnListed(foods, QStringLiteral("材料ﾏｽﾀ"), QStringLiteral("材料ﾏｽﾀ"));
    int cases = 0;
    zztest::walkColumns({walk(QStringLiteral("材料ﾏｽﾀ"), foods, QStringLiteral("\"食品番号\" = '50002'"))},
                        run([](OldDataImport& s) { return s.InportZmst(); }), logText, &cases);
    // Copies of a dish take codes of their own: a dish left out takes its rows along.
    zztest::ColumnWalk dish = walk(QStringLiteral("料理ﾃﾞｰﾀ"), data, QStringLiteral("\"料理ｺｰﾄﾞ\" = 2"));
    dish.uniqueKey = QStringLiteral("料理ｺｰﾄﾞ");
    zztest::walkColumns({dish,
                         walk(QStringLiteral("料理材料ﾃﾞｰﾀ"), data, QStringLiteral("\"料理ｺｰﾄﾞ\" = 2 AND \"ﾚｺｰﾄﾞ番号\" = 1"))},
                        run([](OldDataImport& s) { return s.InportZmst() && s.ConvZmst() && s.InportRy(); }), logText, &cases);
    zztest::ColumnWalk dishes = walk(QStringLiteral("献立料理ﾃﾞｰﾀ"), data, QStringLiteral("\"料理名\" = 'パン'"));
    dishes.companion = mealRow;
    zztest::walkColumns({walk(QStringLiteral("献立食事ﾃﾞｰﾀ"), data, QStringLiteral("\"献立日付\" = 2 AND \"食事区分\" = 1")),
                         dishes,
                         walk(QStringLiteral("献立明細ﾃﾞｰﾀ"), data,
                              QStringLiteral("\"献立日付\" = 1 AND \"食事区分\" = 1 AND \"料理№\" = 1 AND \"ﾚｺｰﾄﾞ番号\" = 1"))},
                        run([](OldDataImport& s) { return s.InportZmst() && s.ConvZmst() && s.InportKo(); }), logText, &cases);
    zztest::ColumnWalk persons = walk(QStringLiteral("個人ﾃﾞｰﾀﾌｧｲﾙ"), data, QStringLiteral("\"個人ｷｰ\" = 'P2'"));
    persons.uniqueKey = QStringLiteral("個人ｷｰ");
    zztest::walkColumns({persons}, run([](OldDataImport& s) { return s.InportParson(); }), logText, &cases);
    RecordProperty("cases", cases);
}

} // namespace

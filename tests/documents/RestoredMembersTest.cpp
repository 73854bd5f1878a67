// A backup holding what no window of the program writes, restored into a
// fresh folder: each such member is refused or brought into the program's
// shape, and a diary save after a restore loses no row.

#include "core/app/TZezozida.h"
#include "core/backup/TBackupFile.h"
#include "core/database/ForeignValues.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TPDataFile.h"

#include "DocFixture.h"
#include "ShippedCopy.h"
#include "StartupFixture.h"
#include "TableDump.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

#include <gtest/gtest.h>

namespace {

// A diary of two days, dishes of three meals with their rows; a dish, a
// menu and a person, each with its name.
const char* const kDiary = R"SQL(
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (30, '山田', '2026-01-01 00:00:00', 2, 0, NULL);
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0), (30, '2026-03-02', 16, ' ', '2026-03-02 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 15, 1, 'ごはん', 1, '2026-03-01 00:00:00', ''),
  (30, 15, 1, 16, 2, 'みそ汁', 2, '2026-03-01 00:00:00', 'だし'),
  (30, 16, 1, 15, 3, '焼き魚', 99, '2026-03-02 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 15, 0, '01088', 82, 150, 150, 1),
  (30, 15, 2, 16, 0, '01088', 82, 10, 10, 1), (30, 15, 2, 16, 1, '01001', 1, 2.5, 2.5, 1),
  (30, 16, 3, 15, 0, '01088', 82, 80, 80, 1), (30, 16, 3, 15, 1, '01001', 1, 5, 5, 1);
)SQL";

const char* const kDish = "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                          "VALUES (9001, '肉じゃが', 4, '2026-01-01 00:00:00', 4, 0, '')";
const char* const kPerson = "INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) "
                            "VALUES (40, '山田', '2026-01-01 00:00:00', 5, 0, 30)";

// The rows of the diary's tables, each row a line, sorted.
QStringList diaryRows(zz::db::Connection& con)
{
    QStringList out;
    for (const char* sql : {"SELECT 'D_Ko', Diary, Day, Code FROM D_Ko",
                            "SELECT 'D_Ry', Diary, Ko, Code, Meal, Name, Ninzu, Rymemo FROM D_Ry",
                            "SELECT 'D_Ry_s', Diary, Ko, Meal, Ry, Z_code, PecNo, Syoumi, Junbi, Tanni FROM D_Ry_s"}) {
        const zz::db::RowSet r = con.query(QString::fromLatin1(sql));
        for (int i = 0; i < r.count(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columns().size(); ++c)
                cells << r.value(i, c).toString();
            out << cells.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

} // namespace

// Servings that are no whole number, a code held as a text and a diary row
// of another meal than its dish's refuse the backup (the next save of the
// day would drop rows by them); a name longer than any box writes is cut to
// what the box takes. A good backup and a cut one restore, and a diary save
// of every restored day keeps every row.
TEST(RestoredMembers, WhatNoWindowWritesIsRefusedOrCutAndADiarySaveAfterTheRestoreLosesNoRow)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    const QString longText = QStringLiteral("substr(hex(zeroblob(16384)), 1, 32767)");
    const struct {
        const char* file;
        QString sql;
        const char* reason; // empty: restored
        QString named = {}; // restored: the query of the name that is cut
    } cases[] = {
        {"KTC.mdb", "", ""},
        {"KTC.mdb", "UPDATE D_Ry SET Ninzu = 1.5 WHERE Ko = 15 AND Code = 16",
         "\"KTC.mdb\" holds a value beyond its bound in D_Ry: Ninzu = 1.5"},
        {"KTC.mdb", "UPDATE D_Ry SET Meal = '40e-1x' WHERE Ko = 16",
         "\"KTC.mdb\" holds a value beyond its bound in D_Ry: Meal = '40e-1x' (read as 4)"},
        {"KTP.mdb", "INSERT INTO ParsonalData (Parson, sex) VALUES (40, '1x')",
         "\"KTP.mdb\" holds a value beyond its bound in ParsonalData: sex = '1x' (read as 1)"},
        {"KTC.mdb", "UPDATE D_Ry_s SET Meal = 2 WHERE Ko = 16 AND sort_no = 1",
         "\"KTC.mdb\" holds a row of another meal than its dish's in D_Ry_s: Meal = 2 (the dish's: 3)"},
        {"KTC.mdb", "UPDATE D_Ry SET Name = " + longText + " WHERE Ko = 16", "", "SELECT Name FROM D_Ry WHERE Ko = 16"},
        {"KTC.mdb", "UPDATE Diary SET Name = " + longText, "", "SELECT Name FROM Diary WHERE Code = 30"},
        {"KTR.mdb", "UPDATE Ry_Lib SET Name = " + longText + " WHERE Code = 9001", "", "SELECT Name FROM Ry_Lib WHERE Code = 9001"},
        {"KTP.mdb", "UPDATE Parson SET Name = " + longText + " WHERE Code = 40", "", "SELECT Name FROM Parson WHERE Code = 40"},
        {"ZMSTF.mdb", "UPDATE zmst SET Name = " + longText + " WHERE PecNo = 1", "", "SELECT Name FROM zmst WHERE PecNo = 1"},
    };
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        // The folder the backup is made of.
        QTemporaryDir src;
        for (const QString& f : files)
            ASSERT_TRUE(QFile::copy(dd.file(f), src.filePath(f)));
        zz::db::ConnectionFactory::openPlain(src.filePath(QStringLiteral("KTC.mdb")))->executeScript(QString::fromUtf8(kDiary));
        zz::db::ConnectionFactory::openPlain(src.filePath(QStringLiteral("KTR.mdb")))->execute(QString::fromUtf8(kDish));
        zz::db::ConnectionFactory::openPlain(src.filePath(QStringLiteral("KTP.mdb")))->execute(QString::fromUtf8(kPerson));
        if (!c.sql.isEmpty())
            zz::db::ConnectionFactory::openPlain(src.filePath(QString::fromLatin1(c.file)))->executeScript(c.sql);
        const QString backup = src.filePath(QStringLiteral("b.KTB"));
        const zz::BackupResult made = TBackupFile(src.path(), QStringLiteral("KTA"), 2, 0, 7, files).CreateBackUp(backup);
        ASSERT_TRUE(made) << made.reason.toStdString();
        // What the restore refuses the backup's own check names before 「完了」.
        EXPECT_EQ(made.notice.isEmpty(), std::string(c.reason).empty()) << made.notice.toStdString();

        // Restored into a fresh folder.
        QTemporaryDir fresh;
        for (const QString& f : QDir(dd.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(dd.file(f), fresh.filePath(f)));
        TBackupFile file(fresh.path(), QStringLiteral("KTA"), 2, 0, 7, files);
        file.setStartupCheck(TZezozida::StartupCheck());
        ASSERT_TRUE(file.ReadBackUp(backup));
        const zz::BackupResult checked = file.CheckRestoredSet();
        EXPECT_EQ(checked.reason.toStdString(), c.reason);
        if (!checked)
            continue;
        ASSERT_TRUE(file.ReplaceDataFiles());
        QString why;
        ASSERT_TRUE(zztest::linkDataFolder(fresh.path(), &why)) << why.toStdString();
        auto con = zz::db::ConnectionFactory::open(fresh.filePath(QStringLiteral("Kaltri.mdb")));
        if (!c.named.isEmpty()) {
            const QString name = con->scalar(c.named).toString();
            const int length = c.named.contains(QLatin1String("zmst")) ? zz::foreign::kFoodNameChars : zz::foreign::kNameChars;
            EXPECT_EQ(name, QString(length, QLatin1Char('0')));
        }

        // Every restored day opened and saved with the diary.
        const QStringList before = diaryRows(*con);
        ASSERT_EQ(before.size(), 2 + 3 + 5);
        doctest::TestEnv env(*con);
        TDiFiles diaries(env, QString());
        TDiFile* diary = diaries.GetDiary(30);
        ASSERT_NE(diary, nullptr);
        TDiKoFiles days(env, QString(), QStringLiteral("D_Ko"), QStringLiteral("D_Ko"), diary);
        int opened = 0;
        for (int i = 0; i < days.Items().Count(); ++i) {
            auto* day = qobject_cast<TDiKoFile*>(days.Items().Get(i));
            if (!day || day->IsContainer())
                continue;
            ASSERT_TRUE(day->LoadForWorks());
            day->PreSave();
            ++opened;
        }
        ASSERT_EQ(opened, 2);
        ASSERT_TRUE(diary->Save(&days));
        EXPECT_EQ(diaryRows(*con), before);
    }
}

using zztest::dumpTables;

// A folder with values at every edge the program's boxes take (foods at
// their bounds and a name as long as the food box takes, dishes of 1 and 99
// servings, amounts of ten tonnes, a diary over ten years, persons of every
// stage with all their intake rows and hand-typed targets), backed up by the
// backup the window runs and restored into a fresh folder: the backup says
// nothing more than that it is done, and every table of every data file
// comes back row for row, each value in its storage class.
TEST(RoundTrip, AFolderAtTheEdgesComesBackFromItsBackupRowForRow)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    const QStringList files = TZezozida::EditionFiles(QStringLiteral("KTA"));
    QTemporaryDir src;
    for (const QString& f : QDir(dd.path()).entryList({QStringLiteral("*.mdb")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(dd.file(f), src.filePath(f)));
    QString why;
    ASSERT_TRUE(zztest::linkDataFolder(src.path(), &why)) << why.toStdString();
    {
        auto con = zz::db::ConnectionFactory::open(src.filePath(QStringLiteral("Kaltri.mdb")));
        namespace fv = zz::foreign;
        const QString first = QStringLiteral(" WHERE PecNo = (SELECT MIN(PecNo) FROM zmst)");
        const QString second = QStringLiteral(" WHERE PecNo = (SELECT MIN(PecNo) FROM zmst WHERE PecNo > "
                                              "(SELECT MIN(PecNo) FROM zmst))");
        con->execute("UPDATE zmst SET Ene = 1000, Pro = 100, Nat = 100000, Ref = 99.9, Wca = 2000, Name = ?1" + first,
                     {QString(fv::kFoodNameChars, QChar(0x98DF))});
        con->execute("UPDATE zmst SET Ene = 0, Ref = 0, Wca = 10" + second);
        con->execute("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) SELECT Code, PecNo, 90, '袋', 90, ?1 "
                     "FROM zmst" + first, {fv::kMaxGrams});
        con->execute("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) SELECT Code, PecNo, 91, '粒', 91, 0.001 "
                     "FROM zmst" + second);
        const QString dishName = QString(fv::kNameChars, QChar(0x6599));
        for (int servings : {1, fv::kMaxServings}) {
            const int code = 9000 + servings;
            con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                         "VALUES (?1, ?2, ?3, '2026-01-01 00:00:00', 4, 0, 'メモ')",
                         {code, dishName, servings});
            con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                         "SELECT ?1, Code, PecNo, 0, ?2, ?2, 1 FROM zmst" + first, {code, fv::kMaxGrams});
            con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                         "SELECT ?1, Code, PecNo, 1, 0.01, 0, 91 FROM zmst" + second, {code});
        }
        con->execute("INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (50, ?1, '2026-01-01 00:00:00', 3, 0)",
                     {dishName});
        // A diary over ten years: a day at each end of every year, a dish of
        // each meal in turn.
        con->execute("INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) "
                     "VALUES (30, ?1, '2026-01-01 00:00:00', 9, 0, '2025-12-31')", {dishName});
        int ko = 15;
        for (int year = 2016; year <= 2025; ++year)
            for (const QString& day : {QStringLiteral("%1-01-01"), QStringLiteral("%1-12-31")}) {
                const int meal = 1 + ko % fv::kMeals;
                con->execute("INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) "
                             "VALUES (30, ?1, ?2, ' ', '2026-01-01 00:00:00', 3, 0)", {day.arg(year), ko});
                con->execute("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                             "VALUES (30, ?1, 1, 15, ?2, ?3, ?4, '2026-01-01 00:00:00', '')",
                             {ko, meal, dishName, ko % 2 ? fv::kMaxServings : 1});
                con->execute("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                             "SELECT 30, ?1, ?2, 15, 0, Code, PecNo, ?3, ?3, 1 FROM zmst" + first,
                             {ko, meal, fv::kMaxGrams});
                ++ko;
            }
        // Persons of every stage, at the ends of the basic data's boxes, with
        // every intake row and hand-typed targets.
        const QStringList intakes = TPDataFile::IntakeColumns(con.get());
        ASSERT_EQ(intakes.size(), 34);
        for (int stage = 0; stage <= 4; ++stage) {
            const int person = 40 + stage;
            con->execute("INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) "
                         "VALUES (?1, ?2, '2026-01-01 00:00:00', 5, 0, 0)", {person, dishName});
            con->execute("INSERT INTO ParsonalData (Parson, UserOriginal, age, sex, mens, preg, tall, weight, ActivityLevel, "
                         "memo, SetConst, NutritionType, GoalWeight, SetBMS, CalcType, BMS, IncWeight, SetStoreUp, "
                         "StoreUp, Activity, IBPercent) VALUES (?1, 1, ?2, ?3, 0, ?4, ?5, ?6, 2, '', 1, 0, ?6, 1, 4, ?7, "
                         "?6, 1, ?8, ?9, 100)",
                         {person, stage ? 30 : fv::kMaxAgeYears, stage ? 1 : 0, stage, fv::kMaxHeightCm,
                          fv::kMaxWeightKg, -fv::kMaxKcalPerDay, fv::kMaxKcalPerDay, fv::kMaxActivity});
            for (int i = 0; i < intakes.size(); ++i) {
                con->execute("INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) "
                             "VALUES (?1, ?2, ?3, ?4, 0, ?5, 0.5, 0)",
                             {person, intakes[i], -fv::kMaxIntake, fv::kMaxIntake, i + 0.25});
                con->execute("INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (?1, ?2, ?3, ?4)",
                             {person, intakes[i], fv::kMaxIntake, i * 1.5});
            }
        }
    }
    std::map<QString, std::map<QString, QStringList>> before;
    for (const QString& f : files)
        before[f] = dumpTables(src.filePath(f));

    // What was written is what is compared.
    EXPECT_EQ(before[QStringLiteral("KTP.mdb")][QStringLiteral("NutritionIB")].size(), 5 * 34);
    EXPECT_EQ(before[QStringLiteral("KTC.mdb")][QStringLiteral("D_Ry_s")].size(), 20);
    EXPECT_EQ(before[QStringLiteral("KTR.mdb")][QStringLiteral("Ry_Lib_s")].size(), 4);

    const QString backup = src.filePath(QStringLiteral("b.KTB"));
    const zz::BackupResult made = TBackupFile(src.path(), QStringLiteral("KTA"), 2, 0, 7, files).CreateBackUp(backup);
    ASSERT_TRUE(made) << made.reason.toStdString();
    EXPECT_TRUE(made.notice.isEmpty()) << made.notice.toStdString();

    TBackupFile file(dd.path(), QStringLiteral("KTA"), 2, 0, 7, files);
    file.setStartupCheck(TZezozida::StartupCheck());
    ASSERT_TRUE(file.ReadBackUp(backup));
    const zz::BackupResult checked = file.CheckRestoredSet();
    ASSERT_TRUE(checked) << checked.reason.toStdString();
    ASSERT_TRUE(file.ReplaceDataFiles());
    for (const QString& f : files) {
        SCOPED_TRACE(f.toStdString());
        const std::map<QString, QStringList> after = dumpTables(dd.file(f));
        ASSERT_EQ(after.size(), before[f].size());
        for (const auto& [table, rows] : before[f]) {
            const auto it = after.find(table);
            ASSERT_NE(it, after.end()) << table.toStdString();
            EXPECT_EQ(it->second, rows) << table.toStdString();
        }
    }
}

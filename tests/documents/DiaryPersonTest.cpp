// Diaries and persons on the shipped databases: the diary's single-commit
// save with its edited and deleted days, the person's single-transaction
// save, forced failures that must leave everything stored and marked as it
// was, pastes (kind kept, person with or without a diary), nutrient rows
// read once per nutrient, and deletion of a person with its diary.

#include "core/person/PData.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TPDataFile.h"
#include "documents/TPDataFiles.h"

#include "DocFixture.h"

using namespace doctest;
using namespace zz::db;

namespace {

// Every test starts from SetUp, which empties the eight diary and person tables and seeds a small
// fixed set of folders, diaries, days, dishes, ingredients, persons and nutrient rows. It then
// builds the diary library and, after it, the person library, which is handed a pointer to the
// diary library. Tests fetch documents through the diary and person helpers and check results with
// direct SQL counts and scalars. Failure cases add a temporary trigger that raises ABORT on one
// table, run the save or paste, drop the trigger, and compare snapshot text taken before and
// after. The two dates match the Day values seeded for day code 15, which both diaries have, and
// day code 16, which only diary 30 has.
const QDate kFirstDay(2026, 3, 1), kSecondDay(2026, 3, 2);

class DiaryPersonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own connection from openShippedCopy on the temporary dir. ASSERT_TRUE
        // ends SetUp here when it is null, before env is built on it.
        con = openShippedCopy(dir);
        ASSERT_TRUE(con);
        env = std::make_unique<TestEnv>(*con);
        // Folder 20 holds plain diary 30 (two days) and person 40, whose diary
        // is 31 (kind 9, one day). Person 41 has no diary.
        con->executeScript(R"SQL(
DELETE FROM Diary; DELETE FROM D_Ko; DELETE FROM D_Ry; DELETE FROM D_Ry_s;
DELETE FROM Parson; DELETE FROM ParsonalData; DELETE FROM NutritionIB; DELETE FROM NutritionIS;
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES
  (20, 'まとめ', '2026-01-01 00:00:00', 1, 0, NULL),
  (30, 'O''Hara "日記"', '2026-01-01 00:00:00', 2, 20, '2026-03-02'),
  (31, '山田', '2026-01-01 00:00:00', 9, 0, NULL);
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0),
  (30, '2026-03-02', 16, ' ', '2026-03-02 00:00:00', 3, 0),
  (31, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, 'ごはん', 1, '2026-03-01 00:00:00', 'memo'),
  (30, 16, 1, 1, 2, 'パン', 1, '2026-03-02 00:00:00', ''),
  (31, 15, 1, 1, 1, 'うどん', 1, '2026-03-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 1, 0, '01001', 1, 100, 100, 1),
  (30, 16, 2, 1, 0, '01001', 1, 60, 60, 1),
  (31, 15, 1, 1, 0, '01001', 1, 200, 200, 1);
INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES
  (10, 'グループ', '2026-01-01 00:00:00', 1, 0, 0),
  (40, '山田', '2026-01-01 00:00:00', 5, 10, 31),
  (41, '鈴木', '2026-01-01 00:00:00', 5, 0, 0);
INSERT INTO ParsonalData (Parson, age, sex, tall, weight, ActivityLevel, memo, IBPercent)
  VALUES (40, 30, 1, 160, 50, 2, 'メモ', 80);
)SQL");
        // The diary library is built first because the person library takes a raw pointer to it.
        // The later person tests show pastes copying diaries, and deletes removing them, through
        // that link.
        diaries = std::make_unique<TDiFiles>(*env, QString());
        persons = std::make_unique<TPDataFiles>(*env, QString(), diaries.get());
        // The nutrient field list comes from person 40. It needs at least two entries because the
        // inserts below address fields[0] and fields[1].
        fields = person(40)->IntakeFields();
        ASSERT_GE(fields.size(), 2);
        // Three NutritionIB rows for person 40. fields[1] is stored twice, with values 1 to 6 in
        // the first row and all 7 in the second, so a test can tell which row a load keeps.
        // fields[0] is stored once, with 9s. The ? markers bind in order to the list.
        con->execute("INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) VALUES "
                     "(40, ?, 1, 2, 3, 4, 5, 6), (40, ?, 7, 7, 7, 7, 7, 7), (40, ?, 9, 9, 9, 9, 9, 9);",
                     {fields[1], fields[1], fields[0]});
        // Only fields[0] gets a NutritionIS row, so the intake record for fields[1] must load as
        // zeros.
        con->execute("INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (40, ?, 11, 12);", {fields[0]});
    }

    TDiFile* diary(qint32 code) { return diaries->GetDiary(code); }
    // qobject_cast yields null when GetItem returns null or when the item is not a TPDataFile. The
    // deletion test relies on that null.
    TPDataFile* person(qint32 code) { return qobject_cast<TPDataFile*>(persons->GetItem(code)); }
    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }
    // Every stored row of the diary and person tables, as text.
    QString snapshot()
    {
        QString out;
        for (const char* t : {"Diary", "D_Ko", "D_Ry", "D_Ry_s", "Parson", "ParsonalData", "NutritionIB", "NutritionIS"}) {
            // Ordering by rowid keeps the text stable between two calls, so equal snapshots mean
            // no row of any of the eight tables was added, removed or changed. Each row becomes
            // its table name, a colon, then every value followed by |, one row per line.
            const RowSet r = con->query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid;").arg(QLatin1String(t)));
            for (int i = 0; i < r.count(); ++i) {
                out += QLatin1String(t) + QLatin1Char(':');
                for (int c = 0; c < r.columns().size(); ++c)
                    out += r.value(i, c).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }
    // The rows of a diary's days, dishes and ingredients without the diary code.
    QString diaryRows(qint32 code)
    {
        QString out;
        // The Diary column is left out of every SELECT so that a pasted copy, which has its own
        // code, can compare equal to its source. Ordering by day, dish and sort numbers makes the
        // text independent of insertion order.
        const QString d = QString::number(code);
        for (const QString& sql :
             {"SELECT Day, Code, Name, Type, Parent FROM D_Ko WHERE Diary = " + d + " ORDER BY Code",
              "SELECT Ko, sort_no, Code, Meal, Name, Ninzu, Rymemo FROM D_Ry WHERE Diary = " + d + " ORDER BY Ko, Code",
              "SELECT Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni FROM D_Ry_s WHERE Diary = " + d +
                  " ORDER BY Ko, Ry, sort_no"}) {
            const RowSet r = con->query(sql);
            for (int i = 0; i < r.count(); ++i) {
                for (int c = 0; c < r.columns().size(); ++c)
                    out += r.value(i, c).toString() + QLatin1Char('|');
                out += QLatin1Char('\n');
            }
        }
        return out;
    }

    // Members are destroyed in reverse order of declaration. So persons goes before the diaries it
    // points at, env before the connection it wraps, and the connection before the temporary dir
    // is removed.
    QTemporaryDir dir;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TDiFiles> diaries;
    std::unique_ptr<TPDataFiles> persons;
    QStringList fields;
};

TEST_F(DiaryPersonTest, TheLibrariesListTheirRowsUnderTheirFolders)
{
    EXPECT_EQ(diaries->RootCaption(), QStringLiteral("ダイアリー"));
    EXPECT_EQ(persons->RootCaption(), QStringLiteral("分析対象"));
    ASSERT_TRUE(diary(30));
    EXPECT_EQ(diary(30)->Folder(), diaries->GetItem(20));
    EXPECT_EQ(diary(30)->SelectedDay(), kSecondDay);
    // Diary 31's stored Type 9 maps to ftPsnlCallender; the paste test confirms this by comparing
    // int(FileType()) with the Type column.
    EXPECT_EQ(diary(31)->FileType(), ftPsnlCallender);
    ASSERT_TRUE(person(40));
    EXPECT_EQ(person(40)->Folder(), persons->GetItem(10));
    EXPECT_EQ(person(40)->DiaryCD(), 31);
    EXPECT_EQ(person(41)->DiaryCD(), 0);
    // Each kind of new diary comes from its own factory call. Plain diaries come from
    // CreateNewItem with no folder, and personal and PM diaries from CreateNewPDiary and
    // CreateNewPMDiary. The two person kinds share one caption.
    const struct { TKTFileType kind; QString name; QString caption; } captions[] = {
        {ftCallender, "", "ダイアリー > ダイアリー作成：新規ダイアリー"},
        {ftPsnlCallender, "", "栄養分析 > 新規ダイアリー"},
        {ftPMCallender, "", "栄養分析 > 新規ダイアリー"}};
    for (const auto& c : captions) {
        TDiFile* d = c.kind == ftCallender ? static_cast<TDiFile*>(diaries->CreateNewItem(nullptr))
                     : c.kind == ftPsnlCallender ? diaries->CreateNewPDiary()
                                                 : diaries->CreateNewPMDiary();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->FileType(), c.kind);
        EXPECT_EQ(d->EditWindowCaption(), c.caption);
    }
    // An existing personal diary's caption is built from its stored name.
    EXPECT_EQ(diary(31)->EditWindowCaption(), QStringLiteral("栄養分析 > 山田ダイアリー"));
}

TEST_F(DiaryPersonTest, TheDiarySaveWritesEditedAndDeletedDaysInOneCommitAndClearsTheirMarks)
{
    // A day list for diary 30 alone, read from D_Ko. Edits and deletions stay as marks in this
    // list until the diary's Save writes them.
    TDiKoFiles days(*env, QString(), "D_Ko", "D_Ko", diary(30));
    TDiKoFile* day1 = days.SerchDateItem(kFirstDay);
    ASSERT_TRUE(day1);
    // The edit must succeed. The check after the save shows it stores Syoumi 50 instead of 100 for
    // the first day's ingredient.
    ASSERT_TRUE(day1->ChangeTheQuantity(50, 1));
    // Deleting the second day marks it, so the save has two marked days: one edited and one
    // deleted. This matches the progress maximum of 2 checked below.
    days.Delete(days.SerchDateItem(kSecondDay));
    // The selected day is held on the diary and written with its Diary row, so the stored
    // SelectDay becomes the first day.
    diary(30)->SetSelectedDay(kFirstDay);
    // Another diary's days are refused.
    TDiKoFiles others(*env, QString(), "D_Ko", "D_Ko", diary(31));
    ASSERT_TRUE(others.SerchDateItem(kFirstDay)->ChangeTheQuantity(50, 1));
    // Save refuses a list built for diary 31 and writes none of it, even though that list holds an
    // edited day with the same code 15.
    EXPECT_FALSE(diary(30)->Save(&others));

    // A successful save clears every mark, and the diary's row keeps its folder Parent of 20.
    ASSERT_TRUE(diary(30)->Save(&days));

    EXPECT_DOUBLE_EQ(con->scalar("SELECT Syoumi FROM D_Ry_s WHERE Diary = 30 AND Ko = 15").toDouble(), 50.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ko WHERE Diary = 30 AND Code = 16"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ry_s WHERE Diary = 30 AND Ko = 16"), 0);
    EXPECT_EQ(con->scalar("SELECT SelectDay FROM Diary WHERE Code = 30").toString(), "2026-03-01");
    EXPECT_EQ(con->scalar("SELECT Parent FROM Diary WHERE Code = 30").toInt(), 20);
    EXPECT_FALSE(day1->Edited());
    EXPECT_TRUE(days.EditedDays().isEmpty());
    // One progress dialog per save, stepped once per marked day: 2 steps here, up to a maximum of
    // 2.
    ASSERT_EQ(env->progress.size(), 1u);
    EXPECT_EQ(env->progress[0]->caption, QStringLiteral("保存処理中"));
    EXPECT_EQ(env->progress[0]->firstLabel, QStringLiteral("しばらくお待ちください..."));
    EXPECT_EQ(env->progress[0]->maximum, 2);
    EXPECT_EQ(env->progress[0]->steps, 2);
    // The other diary's day with the same code is untouched.
    EXPECT_DOUBLE_EQ(con->scalar("SELECT Syoumi FROM D_Ry_s WHERE Diary = 31 AND Ko = 15").toDouble(), 200.0);
}

TEST_F(DiaryPersonTest, AFailedDiarySaveWritesNothingAndKeepsEveryMark)
{
    // The failing day's line names the table that failed; the diary adds its own.
    const QString diaryLine = "TDiFile[O'Hara \"日記\"]-Save-WriteProcess ERR!!";
    // In every case the failed save must leave the snapshot as it was, keep both marks, log the
    // listed lines, and then save cleanly once the trigger is dropped.
    const struct { const char* trigger; QStringList logLines; } cases[] = {
        {"BEFORE INSERT ON Diary", {diaryLine}},
        {"BEFORE DELETE ON D_Ko", {"TDiKoFile[ ]-DeleteQueryExeCute-ADOCommandExecute ERR!", diaryLine}},
        {"BEFORE INSERT ON D_Ry", {"TDiKoFile.Save-[D_Ry]Write-Error", diaryLine}},
        {"BEFORE INSERT ON D_Ry_s", {"TDiKoFile.Save-[D_Ry_s]Write-Error", diaryLine}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        // A new day list per case, so marks cleared by the previous case's successful save cannot
        // carry over.
        TDiKoFiles days(*env, QString(), "D_Ko", "D_Ko", diary(30));
        TDiKoFile* day1 = days.SerchDateItem(kFirstDay);
        ASSERT_TRUE(day1->ChangeTheQuantity(50, 1));
        TDiKoFile* day2 = days.SerchDateItem(kSecondDay);
        days.Delete(day2);
        // Taken after marking and before the save. An equal snapshot after the failure shows the
        // save's writes were undone as one commit.
        const QString before = snapshot();
        // RAISE(ABORT) in a temporary trigger makes the chosen statement fail without changing any
        // table's definition. The trigger is dropped before the retry.
        con->executeScript(QStringLiteral("CREATE TEMP TRIGGER force_fail %1 BEGIN SELECT RAISE(ABORT, 'forced'); END;")
                               .arg(QLatin1String(c.trigger)));
        env->logs.clear();

        EXPECT_FALSE(diary(30)->Save(&days));

        con->executeScript("DROP TRIGGER force_fail;");
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(day1->Edited());
        const QList<TDiKoFile*> marked = days.EditedDays();
        // Both marks survive the failure: the edited first day and the deleted second day.
        EXPECT_EQ(marked.size(), 2);
        for (const QString& line : c.logLines)
            EXPECT_TRUE(env->logs.contains(line)) << line.toStdString() << "\n" << env->logs.join('\n').toStdString();
        // When the ingredient insert fails, the dish table's line must not appear, so the log
        // names only the table that failed.
        EXPECT_FALSE(env->logs.contains("TDiKoFile.Save-[D_Ry]Write-Error") && QString(c.trigger).endsWith("D_Ry_s"))
            << "the failed table is named";
        // Once the fault is gone the same marks save.
        ASSERT_TRUE(diary(30)->Save(&days));
        EXPECT_TRUE(days.EditedDays().isEmpty());
        // Back to the fixture's rows for the next case.
        con->executeScript(R"SQL(
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES (30, '2026-03-02', 16, ' ', '2026-03-02 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES (30, 16, 1, 1, 2, 'パン', 1, '2026-03-02 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES (30, 16, 2, 1, 0, '01001', 1, 60, 60, 1);
UPDATE D_Ry_s SET Syoumi = 100, Junbi = 100 WHERE Diary = 30 AND Ko = 15;
)SQL");
    }
}

TEST_F(DiaryPersonTest, APastedDiaryKeepsItsKindNameAndStoredRowsUnderANewCode)
{
    // Diary 30 is a plain kind 2 diary whose name holds single and double quotes, and diary 31 is
    // kind 9. Both must keep their kind and name through the clip record.
    for (qint32 source : {30, 31}) {
        SCOPED_TRACE(source);
        TDiFile* src = diary(source);
        // SendData returns an owned ClipRecord. Receive builds a new diary from it under the root,
        // and that diary is stored with a fresh code.
        std::unique_ptr<ClipRecord> clip = src->SendData();
        ASSERT_TRUE(clip);
        TKTFile* copy = diaries->Receive(diaries->Root(), *clip);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy->FileCode(), source);
        EXPECT_EQ(copy->FileType(), src->FileType());
        EXPECT_EQ(copy->FileName(), src->FileName());
        EXPECT_EQ(con->scalar("SELECT Type FROM Diary WHERE Code = ?", {copy->FileCode()}).toInt(), int(src->FileType()));
        EXPECT_EQ(con->scalar("SELECT Name FROM Diary WHERE Code = ?", {copy->FileCode()}).toString(), src->FileName());
        // Equal diaryRows text means every day, dish and ingredient was copied under the new code.
        // The non-empty check stops this from passing on two empty strings.
        EXPECT_EQ(diaryRows(copy->FileCode()), diaryRows(source));
        EXPECT_FALSE(diaryRows(source).isEmpty());
    }
    // A menu's clipboard entry is no diary.
    ClipRecord menu;
    menu.FileType = ftMenu;
    menu.Info = " 'x' as Name ";
    // Receive refuses a record of the menu kind and returns null.
    EXPECT_EQ(diaries->Receive(diaries->Root(), menu), nullptr);
}

TEST_F(DiaryPersonTest, APersonLoadsOneRecordPerNutrientTakingTheFirstStoredRow)
{
    PData data;
    TIBNutrition ibn;
    TISNutrition isn;
    bool ibEmpty = true, isEmpty = true;
    // Both flags come back false because rows exist. Each list holds one record per intake field,
    // in field order, with names compared case-insensitively.
    ASSERT_TRUE(person(40)->Load(data, ibn, isn, ibEmpty, isEmpty));
    EXPECT_FALSE(ibEmpty);
    EXPECT_FALSE(isEmpty);
    ASSERT_EQ(ibn.Count(), fields.size());
    ASSERT_EQ(isn.Count(), fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(ibn.Get(i)->FieldName.toLower(), fields[i].toLower());
        EXPECT_EQ(isn.Get(i)->FieldName.toLower(), fields[i].toLower());
    }
    // fields[1] is stored twice: the first row wins.
    EXPECT_DOUBLE_EQ(ibn.Get(1)->EARValue, 1.0);
    // GULValue is read from the GoalUL column: 6 in the first stored row.
    EXPECT_DOUBLE_EQ(ibn.Get(1)->GULValue, 6.0);
    EXPECT_DOUBLE_EQ(ibn.Get(0)->EARValue, 9.0);
    EXPECT_DOUBLE_EQ(isn.Get(0)->ISValue, 11.0);
    // fields[1] has no NutritionIS row, so its intake value is zero.
    EXPECT_DOUBLE_EQ(isn.Get(1)->ISValue, 0.0);
    EXPECT_DOUBLE_EQ(data.Age, 30.0);
    EXPECT_EQ(data.Sex, 1);
    EXPECT_EQ(data.IBPercent, 80);
    EXPECT_EQ(data.memo, QStringLiteral("メモ"));
    EXPECT_EQ(data.FileCode, 40);

    // A person without stored rows gets the defaults and zero records.
    ASSERT_TRUE(person(41)->Load(data, ibn, isn, ibEmpty, isEmpty));
    EXPECT_TRUE(ibEmpty);
    EXPECT_TRUE(isEmpty);
    // The same data object is reused, so person 41's defaults of Age 1, ActivityLevel 1 and
    // IBPercent 100 also show that Load overwrites the values left from person 40.
    EXPECT_DOUBLE_EQ(data.Age, 1.0);
    EXPECT_EQ(data.ActivityLevel, 1);
    EXPECT_EQ(data.IBPercent, 100);
    ASSERT_EQ(ibn.Count(), fields.size());
    // The records are rebuilt per field with zero values instead of keeping person 40's 1.0.
    EXPECT_DOUBLE_EQ(ibn.Get(1)->EARValue, 0.0);
}

TEST_F(DiaryPersonTest, APersonSavesEverythingUnderItsOwnCodeOrNothing)
{
    PData data;
    TIBNutrition ibn;
    TISNutrition isn;
    bool e1 = false, e2 = false;
    ASSERT_TRUE(person(40)->Load(data, ibn, isn, e1, e2));
    // Save writes under the person's own code 40, not data.FileCode, as the count of rows for 999
    // after the save checks.
    data.FileCode = 999; // a record copied from elsewhere
    data.Weight = 55;
    ibn.Get(0)->EARValue = 42;
    isn.Get(1)->ULValue = 13;

    // Each failure hits one table that the save writes or clears. Each one must leave the snapshot
    // unchanged, so nothing is half-saved, and must log the listed line.
    const struct { const char* trigger; QString logLine; } failures[] = {
        {"BEFORE INSERT ON Parson", "TPDataFile.Save-[Parson]Write(FileInfo)-Error"},
        {"BEFORE INSERT ON ParsonalData", "TPDataFile.Save-[Parson]Write(ParsonalData)-Error"},
        {"BEFORE INSERT ON NutritionIB", "TPDataFile.Save-[Parson]Write(NutritionIB)-Error"},
        {"BEFORE INSERT ON NutritionIS", "TPDataFile.Save-[NutritionIS]Open-Error"},
        {"BEFORE DELETE ON NutritionIS", "TPDataFile.Save[山田]DeleteSection-ADOCommandExecute ERR!"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.trigger);
        const QString before = snapshot();
        con->executeScript(QStringLiteral("CREATE TEMP TRIGGER force_fail %1 BEGIN SELECT RAISE(ABORT, 'forced'); END;")
                               .arg(QLatin1String(f.trigger)));
        env->logs.clear();
        EXPECT_FALSE(person(40)->Save(data, ibn, isn));
        con->executeScript("DROP TRIGGER force_fail;");
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(env->logs.contains(f.logLine)) << env->logs.join('\n').toStdString();
    }

    // With the triggers gone, the same edited data saves.
    ASSERT_TRUE(person(40)->Save(data, ibn, isn));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ParsonalData WHERE Parson = 999"), 0);
    EXPECT_DOUBLE_EQ(con->scalar("SELECT weight FROM ParsonalData WHERE Parson = 40").toDouble(), 55.0);
    // The save leaves the stored Diary link and Parent folder as they were.
    EXPECT_EQ(con->scalar("SELECT Diary FROM Parson WHERE Code = 40").toInt(), 31);
    EXPECT_EQ(con->scalar("SELECT Parent FROM Parson WHERE Code = 40").toInt(), 10);
    PData again;
    TIBNutrition ibn2;
    TISNutrition isn2;
    ASSERT_TRUE(person(40)->Load(again, ibn2, isn2, e1, e2));
    EXPECT_DOUBLE_EQ(again.Weight, 55.0);
    EXPECT_DOUBLE_EQ(ibn2.Get(0)->EARValue, 42.0);
    EXPECT_DOUBLE_EQ(ibn2.Get(1)->EARValue, 1.0); // the duplicate is gone, the first row kept
    EXPECT_DOUBLE_EQ(isn2.Get(1)->ULValue, 13.0);
    // One NutritionIB row per field, so the duplicate of fields[1] is not written back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NutritionIB WHERE Parson = 40"), fields.size());
}

TEST_F(DiaryPersonTest, APastedPersonTakesACopyOfItsDiaryOrNone)
{
    // Person 40 has diary 31 and person 41 has none. The third case fails the intake insert, so
    // the paste must also remove any diary it copied.
    const struct { qint32 source; const char* failOn; bool pasted; bool withDiary; } cases[] = {
        {40, nullptr, true, true},
        {41, nullptr, true, false},
        {40, "BEFORE INSERT ON NutritionIS", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.source).arg(c.failOn ? c.failOn : "").toStdString());
        const qint64 diariesBefore = count("SELECT COUNT(*) FROM Diary");
        const qint64 daysBefore = count("SELECT COUNT(*) FROM D_Ko");
        // The library's in-memory list is counted too, so a copied diary must leave both the table
        // and the list.
        const int listedBefore = diaries->Items().Count();
        if (c.failOn)
            con->executeScript(QStringLiteral("CREATE TEMP TRIGGER force_fail %1 BEGIN SELECT RAISE(ABORT, 'forced'); END;")
                                   .arg(QLatin1String(c.failOn)));
        // The trigger is in place for SendData and Receive and is dropped right after, whatever
        // the outcome, so later cases run without it.
        std::unique_ptr<ClipRecord> clip = person(c.source)->SendData();
        auto* copy = qobject_cast<TPDataFile*>(persons->Receive(persons->Root(), *clip));
        if (c.failOn)
            con->executeScript("DROP TRIGGER force_fail;");
        ASSERT_EQ(copy != nullptr, c.pasted);
        if (!c.pasted) {
            // The diary copied for it is gone again, rows and list entry.
            EXPECT_EQ(count("SELECT COUNT(*) FROM Diary"), diariesBefore);
            EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ko"), daysBefore);
            EXPECT_EQ(diaries->Items().Count(), listedBefore);
            continue;
        }
        EXPECT_EQ(copy->FileName(), person(c.source)->FileName());
        // The copy's stored Diary column must match its in-memory DiaryCD.
        EXPECT_EQ(con->scalar("SELECT Diary FROM Parson WHERE Code = ?", {copy->FileCode()}).toInt(), copy->DiaryCD());
        PData a, b;
        TIBNutrition ia, ib;
        TISNutrition sa, sb;
        bool x, y;
        ASSERT_TRUE(person(c.source)->Load(a, ia, sa, x, y));
        ASSERT_TRUE(copy->Load(b, ib, sb, x, y));
        EXPECT_DOUBLE_EQ(b.Age, a.Age);
        EXPECT_EQ(b.memo, a.memo);
        EXPECT_DOUBLE_EQ(ib.Get(1)->EARValue, ia.Get(1)->EARValue);
        EXPECT_DOUBLE_EQ(sb.Get(0)->ISValue, sa.Get(0)->ISValue);
        // A copied diary gets a new code, keeps the personal kind, sits at the diary root, and
        // holds the same rows as diary 31.
        if (c.withDiary) {
            TDiFile* d = diary(copy->DiaryCD());
            ASSERT_TRUE(d);
            EXPECT_NE(d->FileCode(), 31);
            EXPECT_EQ(d->FileType(), ftPsnlCallender);
            EXPECT_EQ(d->Folder(), diaries->Root());
            EXPECT_EQ(diaryRows(d->FileCode()), diaryRows(31));
        } else {
            // Without a source diary none is created, DiaryCD stays 0, and the Diary table keeps
            // its row count.
            EXPECT_EQ(copy->DiaryCD(), 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM Diary"), diariesBefore);
        }
    }
}

TEST_F(DiaryPersonTest, DeletingAPersonDeletesItsDiaryUnlessThePersonIsOpen)
{
    person(40)->Open(nullptr); // the fake factory gives it an editor
    ASSERT_TRUE(person(40)->Editing());
    // Deleting an open person is refused with one error. The person, its diary and the diary's day
    // are all kept.
    persons->Delete(person(40));
    ASSERT_TRUE(person(40));
    EXPECT_EQ(env->errors.size(), 1);
    EXPECT_TRUE(diary(31));
    EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ko WHERE Diary = 31"), 1);
    // Closing the editor lets the next delete go through.
    person(40)->Close();

    // This delete removes the person's Parson, ParsonalData and NutritionIB rows plus diary 31
    // with its days and ingredients. It also drops both from their libraries.
    persons->Delete(person(40));
    EXPECT_EQ(person(40), nullptr);
    EXPECT_EQ(diary(31), nullptr);
    for (const char* sql : {"SELECT COUNT(*) FROM Parson WHERE Code = 40", "SELECT COUNT(*) FROM ParsonalData WHERE Parson = 40",
                            "SELECT COUNT(*) FROM NutritionIB WHERE Parson = 40", "SELECT COUNT(*) FROM Diary WHERE Code = 31",
                            "SELECT COUNT(*) FROM D_Ko WHERE Diary = 31", "SELECT COUNT(*) FROM D_Ry_s WHERE Diary = 31"})
        EXPECT_EQ(count(sql), 0) << sql;
    EXPECT_TRUE(diary(30)); // others stay
}

} // namespace

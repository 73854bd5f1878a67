// Day menus of a diary on the shipped databases: numbering of added dishes,
// scaling a meal, pasting onto a date, edits kept until the diary's save,
// deletions waiting for it, and the period feed.

#include "core/messages/MsgDialogs.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TDiRyouriFile.h"
#include "documents/TDi_RyouriFiles.h"
#include "documents/TKoFiles.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include "DocFixture.h"

#include <algorithm>
#include <iterator>

using namespace doctest;
using namespace zz::db;

namespace {

// These are the dated days of diary 30 that SetUp inserts. The tests use 3/4 and 3/5 as dates that
// have no day menu yet.
const QDate kDay1(2026, 3, 1), kDay2(2026, 3, 2), kDay3(2026, 3, 3);

// Each test works on its own copy of the shipped database in a temporary directory, so the SQL run
// by SetUp and by the tests changes no shared data.
class DayMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        con = openShippedCopy(dir);
        ASSERT_TRUE(con);
        env = std::make_unique<TestEnv>(*con);
        env->columns = {"Ene", "Pro"};
        // Foods 1-4: no refuse; 20 % refuse; 20 % refuse and a weight change
        // to 80 %; refuse 100 (no gross weight can be computed).
        // Diary 30: day 15 (3/1) with rice for two at breakfast and a side
        // dish with 0 servings at lunch, day 16 (3/2), day 17 (3/3). Diary 31
        // has a day on 3/1 as well.
        con->executeScript(R"SQL(
UPDATE zmst SET Ref = 0, Wca = 0 WHERE PecNo = 1;
UPDATE zmst SET Ref = 20, Wca = 0 WHERE PecNo = 2;
UPDATE zmst SET Ref = 20, Wca = 80 WHERE PecNo = 3;
UPDATE zmst SET Ref = 100, Wca = 0 WHERE PecNo = 4;
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (30, '山田', '2026-01-01 00:00:00', 2, 0, NULL);
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0),
  (30, '2026-03-02', 16, ' ', '2026-03-02 00:00:00', 3, 0),
  (30, '2026-03-03', 17, ' ', '2026-03-03 00:00:00', 3, 0),
  (31, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, 'ごはん', 2, '2026-03-01 00:00:00', ''),
  (30, 15, 1, 2, 2, '副菜', 0, '2026-03-01 00:00:00', ''),
  (30, 16, 1, 1, 1, 'パン', 1, '2026-03-02 00:00:00', ''),
  (30, 17, 1, 1, 3, '麺', 1, '2026-03-03 00:00:00', ''),
  (31, 15, 1, 1, 1, '他人', 1, '2026-03-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 1, 0, '01001', 1, 100, 100, 1),
  (30, 15, 1, 1, 1, '01002', 2, 80, 100, 1),
  (30, 15, 1, 1, 2, '01003', 3, 80, 125, 1),
  (30, 15, 1, 1, 3, '01004', 4, 10, 7, 1),
  (30, 15, 2, 2, 0, '01001', 1, 50, 50, 1),
  (30, 16, 1, 1, 0, '01001', 1, 30, 30, 1),
  (30, 17, 3, 1, 0, '01002', 2, 40, 50, 1),
  (31, 15, 1, 1, 0, '01001', 1, 99, 99, 1);
)SQL");
        // The diary object carries code 30, the diary the rows above were written for. The day
        // list built on D_Ko under it sees only that diary's days, although diary 31 also has a
        // day with code 15.
        TFileInfo fi;
        fi.Code = 30;
        fi.Name = "山田";
        fi.FileType = ftCallender;
        diary = std::make_unique<TKTFile>(fi);
        days = std::make_unique<TDiKoFiles>(*env, QString(), "D_Ko", "D_Ko", diary.get());
    }
    // Clears the dialog hook a test may have set, so an answer meant for one test cannot reach the
    // next.
    void TearDown() override { zz::setMsgDialogHook({}); }

    // A paste onto a date as the diary window makes it: the question first,
    // then the paste with the answer.
    TDiKoFile* pasteOnto(const ClipRecord& rec, const QDate& date)
    {
        // An empty question means the paste cannot replace anything on that date, so no dialog
        // appears and replace stays false. Otherwise the dialog's Yes decides; in tests MsgInfo is
        // answered by the hook set with zz::setMsgDialogHook.
        const QString question = days->ReplaceQuestion(rec, date);
        const bool replace = !question.isEmpty() && MsgInfo(question, zz::mbYes | zz::mbNo) == zz::mrYes;
        return days->Receive(nullptr, rec, date, replace);
    }

    // These helpers read the single value a query returns, as an integer or a real.
    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }
    double value(const QString& sql) { return con->scalar(sql).toDouble(); }

    // Members are destroyed in reverse order, so the temporary directory, declared first, outlives
    // the connection and the documents built on it.
    QTemporaryDir dir;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TKTFile> diary;
    std::unique_ptr<TDiKoFiles> days;
};

TEST_F(DayMenuTest, DaysAreFoundByDateWithinTheirDiaryOnly)
{
    TDiKoFile* d1 = days->SerchDateItem(kDay1);
    ASSERT_TRUE(d1);
    EXPECT_EQ(d1->FileCode(), 15);
    EXPECT_EQ(d1->DiaryCode(), 30);
    EXPECT_EQ(days->SerchDateItem(kDay3)->FileCode(), 17);
    // 3/4 has no day in diary 30, so the lookup returns null rather than a nearby day.
    EXPECT_EQ(days->SerchDateItem(QDate(2026, 3, 4)), nullptr);
    // Only the end of the caption is checked: the date in Japanese form after " > ".
    EXPECT_TRUE(d1->EditWindowCaption().endsWith(QStringLiteral(" > 献立作成:2026年3月1日")))
        << d1->EditWindowCaption().toStdString();
}

TEST_F(DayMenuTest, InjectedDishesAreNumberedPerDayAndSortedPerMeal)
{
    con->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES (50, 'みそ汁', 1, '2026-01-01 00:00:00', 4, 0, 'だし');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES (50, '01001', 1, 0, 12, 12, 1), (50, '01002', 2, 1, 5, 6, 1);
)SQL");
    TRyouriFiles dishes(*env, QString());
    TRyouriFile* soup = dishes.GetDish(50);
    ASSERT_TRUE(soup);
    // Day 3/5 starts empty, so every dish row found below comes from an Injection.
    TDiKoFile* day = days->CreateNewDiKoItem(nullptr, QDate(2026, 3, 5));
    ASSERT_TRUE(day);
    // Each case gives the meal, the expected dish code and the expected sort_no. Codes run on
    // through the day (15, 16, 17) whatever the meal, while sort_no counts within one meal: the
    // second breakfast soup gets 2, and the dinner soup starts again at 1.
    const struct { qint32 meal; qint32 code; qint32 sort; } cases[] = {{1, 15, 1}, {1, 16, 2}, {3, 17, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(day->Injection(soup, c.meal));
        const QString k = QString::number(day->FileCode());
        // The injected dish is written to the work table w_D_Ry; D_Ry is left for the diary's
        // save.
        const RowSet r = con->query("SELECT sort_no, Meal, Name, Ninzu, Rymemo FROM w_D_Ry WHERE Diary = 30 AND Ko = " +
                                    k + " AND Code = " + QString::number(c.code));
        ASSERT_EQ(r.count(), 1) << c.code;
        EXPECT_EQ(r.toInt(0, "sort_no"), c.sort) << c.code;
        EXPECT_EQ(r.toInt(0, "Meal"), c.meal);
        EXPECT_EQ(r.toText(0, "Name"), "みそ汁");
        EXPECT_EQ(r.toText(0, "Rymemo"), "だし");
        // Both ingredients of the library soup are copied with it, so each injected dish holds 12
        // + 5 = 17 g net.
        EXPECT_EQ(value("SELECT SUM(Syoumi) FROM w_D_Ry_s WHERE Diary = 30 AND Ko = " + k + " AND Meal = " +
                        QString::number(c.meal) + " AND Ry = " + QString::number(c.code)),
                  17.0);
    }
    EXPECT_TRUE(day->Edited());
    EXPECT_EQ(days->SerchDateItem(QDate(2026, 3, 5)), day);
}

TEST_F(DayMenuTest, ScalingAMealFollowsTheGrossRuleAndLeavesOtherMealsAlone)
{
    // A row whose food has gone from the master is scaled with the rest.
    con->execute("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES "
                 "(30, 15, 1, 1, 4, '99999', 999999, 30, 36, 1)");
    // The extra row only tests the missing-food case if PecNo 999999 is absent from QZmst.
    ASSERT_EQ(value("SELECT COUNT(*) FROM QZmst WHERE PecNo = 999999"), 0.0);
    TDiKoFile* day = days->SerchDateItem(kDay1);
    // Scales breakfast (meal 1) to 50 %. Every net weight is halved, e.g. 100 -> 50 and 80 -> 40,
    // and the gross weight is worked out again from the new net.
    ASSERT_TRUE(day->ChangeTheQuantity(50, 1));
    EXPECT_TRUE(day->Edited());
    // For the food missing from the master, the old gross of 36 is not kept: the gross equals the
    // halved net of 15, as for a food with no refuse.
    const struct { int meal; int pecNo; double net; double gross; } expected[] = {
        {1, 1, 50, 50},     // no refuse
        {1, 2, 40, 50},     // 40 / 0.8
        {1, 3, 40, 62.5},   // 40 / 0.8 * 100 / 80
        {1, 4, 5, 7},       // refuse 100: the gross weight stays
        {1, 999999, 15, 15}, // not in the master: no refuse, no weight change
        {2, 1, 50, 50},     // lunch untouched
    };
    for (const auto& e : expected) {
        const RowSet r = con->query(QString("SELECT Syoumi, Junbi FROM w_D_Ry_s WHERE Diary = 30 AND Ko = 15 "
                                            "AND Meal = %1 AND PecNo = %2").arg(e.meal).arg(e.pecNo));
        ASSERT_EQ(r.count(), 1);
        EXPECT_DOUBLE_EQ(r.toDouble(0, "Syoumi"), e.net) << e.meal << "/" << e.pecNo;
        EXPECT_DOUBLE_EQ(r.toDouble(0, "Junbi"), e.gross) << e.meal << "/" << e.pecNo;
    }
    EXPECT_EQ(value("SELECT Syoumi FROM D_Ry_s WHERE Diary = 30 AND Ko = 15 AND PecNo = 2 AND Meal = 1"), 80.0)
        << "stored rows wait for the diary's save";
}

TEST_F(DayMenuTest, PasteOntoADateAsksOnlyWhereItMayReplace)
{
    TDiKoFile* d1 = days->SerchDateItem(kDay1);
    TDiKoFile* d2 = days->SerchDateItem(kDay2);
    // asked counts the dialogs shown. answer is what the hook returns; it is switched to Yes only
    // for the last paste.
    int asked = 0;
    int answer = zz::mrNo;
    zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        ++asked;
        EXPECT_EQ(r.text, QStringLiteral("2026年3月1日には、既にデータが存在します。\r上書きしますか?"));
        return answer;
    });
    // Day 3/2's menu is taken as a clipboard record and pasted several times below.
    auto fromD2 = d2->GetSendData();

    // No keeps the day.
    EXPECT_EQ(pasteOnto(*fromD2, kDay1), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(days->SerchDateItem(kDay1), d1);

    // Onto its own date: nothing, no question.
    auto fromD1 = d1->GetSendData();
    EXPECT_EQ(pasteOnto(*fromD1, kDay1), nullptr);
    EXPECT_EQ(asked, 1);

    // Onto a day whose menu is open: nothing, no question.
    d1->Open(nullptr);
    ASSERT_TRUE(d1->Editing());
    EXPECT_EQ(pasteOnto(*fromD2, kDay1), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(days->SerchDateItem(kDay1), d1);
    d1->Close();

    // The generic paste has no date: nothing.
    EXPECT_EQ(days->TKTFiles::Receive(days->Root(), *fromD2), nullptr);

    // Yes replaces it; the old day waits for the save.
    answer = zz::mrYes;
    // With the answer Yes the day on 3/1 is replaced by a new day object, which the lookup now
    // returns.
    TDiKoFile* pasted = pasteOnto(*fromD2, kDay1);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(days->SerchDateItem(kDay1), pasted);
    EXPECT_TRUE(pasted->Edited());
    EXPECT_NE(pasted->FileCode(), 15) << "the deleted day's code stays taken";
    // The new day holds 3/2's dish and its single ingredient row in the work tables.
    EXPECT_EQ(con->scalar("SELECT Name FROM w_D_Ry WHERE Diary = 30 AND Ko = " + QString::number(pasted->FileCode()))
                  .toString(),
              "パン");
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_D_Ry_s WHERE Diary = 30 AND Ko = " + QString::number(pasted->FileCode())),
              1);
}

TEST_F(DayMenuTest, AnEditedDaySurvivesClosingAndReopeningItsEditor)
{
    TDiKoFile* day = days->SerchDateItem(kDay2);
    day->Open(nullptr);
    // Only the work row is renamed; the stored D_Ry row keeps "パン" until the diary's save.
    con->execute("UPDATE w_D_Ry SET Name = 'トースト' WHERE Diary = 30 AND Ko = 16");
    // PreSave marks the day as edited, so Close keeps its work rows. The unedited day at the end
    // loses its work rows on Close.
    day->PreSave();
    day->Close();
    EXPECT_FALSE(day->Editing());
    day->Open(nullptr);
    EXPECT_EQ(con->scalar("SELECT Name FROM w_D_Ry WHERE Diary = 30 AND Ko = 16").toString(), "トースト");
    auto dishes = day->GetDayDishes();
    ASSERT_TRUE(dishes);
    TKoRyouriFile* dish = dishes->GetDish(1);
    ASSERT_TRUE(dish);
    EXPECT_EQ(dish->FileName(), "トースト");
    EXPECT_TRUE(qobject_cast<TDiRyouriFile*>(dish));
    // Reopening must not load the stored row again beside the edited one, which would give two
    // rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_D_Ry WHERE Diary = 30 AND Ko = 16"), 1) << "not loaded twice";
    EXPECT_EQ(con->scalar("SELECT Name FROM D_Ry WHERE Diary = 30 AND Ko = 16").toString(), "パン");

    // An unedited day's work rows go with its editor.
    TDiKoFile* other = days->SerchDateItem(kDay3);
    other->Open(nullptr);
    other->Close();
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_D_Ry WHERE Diary = 30 AND Ko = 17"), 0);
}

TEST_F(DayMenuTest, ADeletedDayIsStoredUntilTheSaveAndGoneAfterAReload)
{
    TDiKoFile* day = days->SerchDateItem(kDay3);
    // The QPointer becomes null when the object is destroyed, so it shows the exact moment the
    // deleted day is freed.
    QPointer<TDiKoFile> watch(day);
    days->Delete(day);
    ASSERT_TRUE(watch) << "kept for the diary's save";
    EXPECT_EQ(days->SerchDateItem(kDay3), nullptr);
    // The stored D_Ko row stays until the save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ko WHERE Diary = 30 AND Code = 17"), 1);
    ASSERT_TRUE(days->EditedDays().contains(day));
    // A new day on 3/3 must get a fresh code, because 17 still belongs to the deleted day held in
    // EditedDays.
    EXPECT_NE(days->CreateNewDiKoItem(nullptr, kDay3)->FileCode(), 17);

    // Only days marked PreDeleted are saved here. Their Save removes the stored day and its
    // ingredient rows, as the counts below show.
    for (TDiKoFile* d : days->EditedDays()) {
        if (d->PreDeleted()) {
            ASSERT_TRUE(d->Save());
        }
    }
    // ForgetSavedDeletions frees the saved deleted days, which the QPointer then reports as null.
    days->ForgetSavedDeletions();
    EXPECT_FALSE(watch);
    EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ko WHERE Diary = 30 AND Code = 17"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ry_s WHERE Diary = 30 AND Ko = 17"), 0);
    // Diary 31's day is untouched by diary 30's deletion.
    EXPECT_EQ(count("SELECT COUNT(*) FROM D_Ko WHERE Diary = 31"), 1);
    // A list read fresh from the database no longer finds 3/3 but still finds the other days.
    TDiKoFiles reloaded(*env, QString(), "D_Ko", "D_Ko", diary.get());
    EXPECT_EQ(reloaded.SerchDateItem(kDay3), nullptr);
    EXPECT_TRUE(reloaded.SerchDateItem(kDay2));
}

TEST_F(DayMenuTest, APeriodFeedTakesEveryDayAndAnUnsavedDaysEdits)
{
    ASSERT_TRUE(days->SerchDateItem(kDay2)->ChangeTheQuantity(200, 1)); // unsaved: 30 g -> 60 g
    ASSERT_TRUE(days->InsertCalcTableofPeriod(kDay1, kDay3));
    // Traced for 3/1 breakfast: the stored net 100+80+80+10 = 270 over 2 servings is 135 =
    // 50+40+40+5. The gross 100+100+125+7 = 332 over 2 is 166.
    const struct { QString day; int meal; double net; double gross; } expected[] = {
        {"2026-03-01", 1, 50 + 40 + 40 + 5, 50 + 50 + 62.5 + 3.5}, // two servings: per person
        {"2026-03-01", 2, 50, 50},                                  // 0 servings count as 1
        {"2026-03-02", 1, 60, 60},
        {"2026-03-03", 3, 40, 50},
    };
    for (const auto& e : expected) {
        // MIN over DName and DCode checks that every row of the group carries diary 30's name and
        // code.
        const RowSet r = con->query(QString("SELECT SUM(Syoumi) AS n, SUM(Junbi) AS g, MIN(DName) AS d, "
                                            "MIN(DCode) AS c FROM w_CalcData WHERE KDay = '%1' AND Meal = %2")
                                        .arg(e.day).arg(e.meal));
        EXPECT_DOUBLE_EQ(r.toDouble(0, "n"), e.net) << e.day.toStdString() << "/" << e.meal;
        EXPECT_DOUBLE_EQ(r.toDouble(0, "g"), e.gross) << e.day.toStdString() << "/" << e.meal;
        EXPECT_EQ(r.toText(0, "d"), "山田");
        EXPECT_EQ(r.toInt(0, "c"), 30);
    }
    EXPECT_EQ(count("SELECT COUNT(DISTINCT KDay) FROM w_CalcData"), 3);
    // 99 g appears only in diary 31's 3/1 row, so no row may have it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM w_CalcData WHERE Syoumi = 99"), 0) << "another diary's day";
}

// Every row of w_CalcData in row order, every column with its type; reals
// to the last bit.
std::vector<std::string> calcRows(Connection& c)
{
    std::vector<std::string> out;
    const RowSet r = c.query("SELECT * FROM w_CalcData ORDER BY rowid");
    for (int row = 0; row < r.count(); ++row) {
        QStringList cells;
        for (int col = 0; col < r.columns().size(); ++col) {
            const QVariant v = r.value(row, col);
            // An invalid QVariant is written as NULL. Doubles get 17 significant digits, so a
            // difference in the last bit shows. Other values carry their type name, so an integer
            // 1 and a text "1" differ.
            cells << (!v.isValid()           ? QStringLiteral("NULL")
                      : v.typeId() == QMetaType::Double ? QStringLiteral("r:") + QString::number(v.toDouble(), 'g', 17)
                                                        : QString::fromLatin1(v.typeName()) + ":" + v.toString());
        }
        // Cells are joined with '|'. rowsOf relies on this to match a whole KDay cell, type name
        // included.
        out.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return out;
}

TEST_F(DayMenuTest, APeriodFeedGivesTheRowsOfTheDayByDayFeed)
{
    // Besides the fixture: a food missing from the food master (its row is
    // left out), a quantity in kg whose unit is stored twice (its row counts
    // twice, as the join gives it), a second breakfast dish with the same sort
    // number, and a day after the period.
    con->executeScript(R"SQL(
INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES ('99999', 999999, 1, 'g', 1, 1);
DROP INDEX tan_m_Key;
INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) SELECT Z_Code, PecNo, tan_cd, tan, jun, jyuuryou
  FROM tan_m WHERE PecNo = 2 AND tan_cd = 2;
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 3, 1, '汁', 3, '2026-03-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 3, 0, '99999', 999999, 10, 10, 1),
  (30, 15, 1, 3, 1, '01002', 2, 0.15, 0.2, 2),
  (30, 15, 1, 3, 2, '01001', 1, 7, 7, 1);
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES (30, '2026-03-05', 19, ' ', '2026-03-05 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES (30, 19, 1, 1, 1, '外', 1, '2026-03-05 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES (30, 19, 1, 1, 0, '01001', 1, 5, 5, 1);
)SQL");
    // A fresh list picks up day 19 and the extra rows inserted just above.
    TDiKoFiles period(*env, QString(), "D_Ko", "D_Ko", diary.get());
    ASSERT_TRUE(period.SerchDateItem(kDay2)->ChangeTheQuantity(150, 1)); // unsaved edits
    period.Delete(period.SerchDateItem(kDay3));                            // deleted before the save
    TDiKoFile* second = period.CreateNewDiKoItem(nullptr, kDay2);          // a second day menu on 3/2
    ASSERT_TRUE(second);
    const QString k = QString::number(second->FileCode());
    // The second 3/2 day is filled directly in the work tables, with 2 servings at lunch.
    con->executeScript("INSERT INTO w_D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu) VALUES (30, " + k +
                       ", 1, 15, 2, '昼', 2);"
                       "INSERT INTO w_D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                       "VALUES (30, " + k + ", 2, 15, 0, '01003', 3, 30, 40, 1), (30, " + k +
                       ", 2, 15, 1, '01001', 1, 20, 20, 1);");
    // PreSave marks the second day as edited, so the feed reads its work rows.
    second->PreSave();

    // What the feed gave one day at a time: the day menus of 3/1 to 3/3 in
    // date order, each from its stored rows or, once edited, its work rows.
    const struct { int code; const char* day; bool work; } byDay[] = {
        {15, "2026-03-01", false}, {16, "2026-03-02", true}, {second->FileCode(), "2026-03-02", true}};
    // Servings as the feed is expected to use them: 0 or fewer count as 1.
    const QString servings = "(CASE WHEN W.Ninzu > 0 THEN W.Ninzu ELSE 1 END)";
    con->execute("DELETE FROM w_CalcData");
    for (const auto& d : byDay) {
        const QString w = d.work ? "w_D_Ry" : "D_Ry";
        // Net and gross are divided by the servings and multiplied by the unit's jyuuryou, while
        // the Tan columns keep the per-serving quantity in the unit. The inner joins drop a food
        // missing from tan_m or zmst, and a unit stored twice yields two rows.
        con->execute(QString("INSERT INTO w_CalcData (DCode, DName, KCode, KName, KDay, Meal, MealName, RSort_no, "
                             "RCode, RName, ZSort_no, Z_Code, PecNo, Syoumi, Junbi, TanSyoumi, TanJunbi, Tanni) "
                             "SELECT 30, '山田', %1, ' ', '%2', W.Meal, Meal.Name, W.sort_no, W.Code, W.Name, "
                             "S.sort_no, S.Z_code, S.PecNo, CAST(S.Syoumi AS REAL) / %3 * tan_m.jyuuryou, "
                             "CAST(S.Junbi AS REAL) / %3 * tan_m.jyuuryou, CAST(S.Syoumi AS REAL) / %3, "
                             "CAST(S.Junbi AS REAL) / %3, tan_m.tan_cd "
                             "FROM %4 AS W INNER JOIN Meal ON W.Meal = Meal.Code "
                             "INNER JOIN %4_s AS S ON W.Code = S.Ry AND W.Meal = S.Meal AND W.Diary = S.Diary "
                             "AND W.Ko = S.Ko INNER JOIN tan_m ON S.PecNo = tan_m.PecNo AND S.Tanni = tan_m.tan_cd "
                             "INNER JOIN zmst ON tan_m.PecNo = zmst.PecNo WHERE W.Diary = 30 AND W.Ko = %1 "
                             "ORDER BY Meal.Sort_No, W.sort_no, S.sort_no;")
                         .arg(d.code)
                         .arg(d.day, servings, w));
    }
    const std::vector<std::string> expected = calcRows(*con);
    // The count is built up as follows. 3/1 gives 4 rows for breakfast dish 1 and 1 for lunch.
    // Dish 3 gives 0 for the missing food, 2 for the doubled kg unit and 1 for food 1. The edited
    // 3/2 gives 1 and the second 3/2 gives 2. 3/3 is deleted and 3/5 lies after the period.
    ASSERT_EQ(expected.size(), 4 + 1 + 3 + 1 + 2) << "the rows of 3/1, the edited 3/2 and the second 3/2";

    // The whole period must give exactly these rows, in this order, with the same types and bits.
    ASSERT_TRUE(period.InsertCalcTableofPeriod(kDay1, kDay3));
    EXPECT_EQ(calcRows(*con), expected);

    // A period of edited days only, and one of stored days only: the same
    // rows of those days.
    const auto rowsOf = [&](const char* day) {
        std::vector<std::string> out;
        std::copy_if(expected.begin(), expected.end(), std::back_inserter(out),
                     [&](const std::string& row) { return row.find(day) != std::string::npos; });
        return out;
    };
    // Both match strings must find rows; otherwise the comparisons below would only compare empty
    // lists.
    ASSERT_FALSE(rowsOf("|QString:2026-03-01|").empty());
    ASSERT_FALSE(rowsOf("|QString:2026-03-02|").empty());
    // Each feed replaces the table's rows, so afterwards only that period's rows remain.
    ASSERT_TRUE(period.InsertCalcTableofPeriod(kDay2, kDay2));
    EXPECT_EQ(calcRows(*con), rowsOf("|QString:2026-03-02|"));
    ASSERT_TRUE(period.InsertCalcTableofPeriod(kDay1, kDay1));
    EXPECT_EQ(calcRows(*con), rowsOf("|QString:2026-03-01|"));
}

TEST_F(DayMenuTest, AFailedPeriodFeedLeavesTheRowsAsTheyWereAndLogsTheStatement)
{
    // A first successful feed leaves 3/1's rows to compare against.
    ASSERT_TRUE(days->InsertCalcTableofPeriod(kDay1, kDay1));
    const std::vector<std::string> before = calcRows(*con);
    ASSERT_FALSE(before.empty());
    // Stops the feed at the second day, after the first day's rows are in.
    con->execute("CREATE TEMP TRIGGER stop_feed BEFORE INSERT ON w_CalcData WHEN NEW.KCode = 16 "
                 "BEGIN SELECT RAISE(ABORT, 'stopped'); END");
    // The failed feed must neither keep the 3/1 rows it had already inserted nor lose the earlier
    // feed's rows, so its delete and inserts are undone together.
    EXPECT_FALSE(days->InsertCalcTableofPeriod(kDay1, kDay3));
    EXPECT_EQ(calcRows(*con), before);
    ASSERT_FALSE(env->logs.isEmpty());
    // The last log line names the statement that failed.
    EXPECT_EQ(env->logs.last(), "TDiKoFile.InsertCalcTableofDiary-SQL [Insert WTbl_s] ERR!");
}

} // namespace

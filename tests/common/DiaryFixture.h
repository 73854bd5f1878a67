#pragma once
// A diary on the shipped databases for the diary window's rules and window:
// diary 30 with its day menus, three library menus to drop, answers for the
// message boxes (the three-choice question by index) and helpers that read a
// day's dishes as the diary would store them.

#include "common/ShippedCopy.h"
#include "core/messages/MsgDialogs.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TKoFile.h"
#include "documents/TKoFiles.h"

#include "DocFixture.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diarytest {

// A day of March 2026, the month the diary tests work in.
inline QDate mar(int d)
{
    return QDate(2026, 3, d);
}

struct Prompts {
    QStringList texts;    // every text shown, in order
    int choices = 0;      // three-choice questions asked
    int choice = 1;       // its answer: 0 add, 1 overwrite, -1 closed
    int answer = zz::mrYes;
    Prompts()
    {
        zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            texts << r.text;
            if (r.choice) {
                ++choices;
                return choice;
            }
            return answer;
        });
    }
    ~Prompts() { zz::setMsgDialogHook({}); }
};

class DiaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        con = zztest::openShippedCopy(dir.path(), &why);
        ASSERT_TRUE(con) << why.toStdString();
        env = std::make_unique<doctest::TestEnv>(*con);
        env->columns = {"Ene", "Pro"};
        con->executeScript(R"SQL(
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (30, '山田', '2026-01-01 00:00:00', 2, 0, NULL);
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (31, '佐藤', '2026-01-01 00:00:00', 2, 0, NULL);
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES
  (21, '朝定食', '2026-01-02 00:00:00', 3, 0),
  (22, '昼定食', '2026-01-02 00:00:00', 3, 0),
  (23, '夕定食', '2026-01-02 00:00:00', 3, 0);
INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (21, 1, 1, 1, '朝A', 1, '2026-01-02 00:00:00', ''),
  (22, 1, 1, 2, '昼B', 1, '2026-01-02 00:00:00', ''),
  (23, 1, 1, 3, '夕C', 2, '2026-01-02 00:00:00', '');
INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (21, 1, 1, 0, '01088', 82, 150, 150, 1),
  (22, 2, 1, 0, '01088', 82, 100, 100, 1),
  (23, 3, 1, 0, '01088', 82, 200, 200, 1);
)SQL");
        diaries = std::make_unique<TDiFiles>(*env, QString());
        menus = std::make_unique<TKoFiles>(*env, QString());
        reloadDays();
    }
    void TearDown() override { zz::setMsgDialogHook({}); }

    void reloadDays()
    {
        days.reset();
        days = std::make_unique<TDiKoFiles>(*env, QString(), "D_Ko", "D_Ko", diary());
    }
    TDiFile* diary(qint32 code = 30) const { return diaries->GetDiary(code); }

    // A stored day with one dish (its ingredient 100 g of food 82) in a meal.
    void addDay(qint32 diaryCode, const QDate& d, qint32 ko, const QString& dish, qint32 meal = 1)
    {
        const QString day = d.toString("yyyy-MM-dd");
        con->execute("INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES (?1, ?2, ?3, ' ', "
                     "'2026-01-01 00:00:00', 3, 0)",
                     {diaryCode, day, ko});
        con->execute("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES "
                     "(?1, ?2, 1, 1, ?3, ?4, 1, '2026-01-01 00:00:00', '')",
                     {diaryCode, ko, meal, dish});
        con->execute("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES "
                     "(?1, ?2, ?3, 1, 0, '01088', 82, 100, 100, 1)",
                     {diaryCode, ko, meal});
    }

    // The dishes of a date as the diary holds them now ("" when no day
    // menu), each with its ingredient count: "朝A(1) 昼B(1)".
    QString dishesOf(const QDate& d)
    {
        TDiKoFile* day = (windowDays ? windowDays : days.get())->SerchDateItem(d);
        if (!day)
            return {};
        const QString r = day->Edited() ? "w_D_Ry" : "D_Ry";
        const QString s = day->Edited() ? "w_D_Ry_s" : "D_Ry_s";
        const auto rows = con->query(
            QString("SELECT R.Name, (SELECT COUNT(*) FROM %2 S WHERE S.Diary = R.Diary AND S.Ko = R.Ko AND "
                    "S.Meal = R.Meal AND S.Ry = R.Code) AS n FROM %1 R WHERE R.Diary = ?1 AND R.Ko = ?2 "
                    "ORDER BY R.Meal, R.sort_no, R.Code")
                .arg(r, s),
            {day->DiaryCode(), day->FileCode()});
        QStringList out;
        for (int i = 0; i < rows.count(); ++i)
            out << rows.toText(i, "Name") + "(" + QString::number(rows.toInt(i, "n")) + ")";
        return out.join(' ');
    }

    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
    std::unique_ptr<doctest::TestEnv> env;
    std::unique_ptr<TDiFiles> diaries;
    std::unique_ptr<TKoFiles> menus;
    std::unique_ptr<TDiKoFiles> days;
    TDiKoFiles* windowDays = nullptr; // a window's own day list, when set
};

} // namespace diarytest

#pragma once
// The calculation and print request an editor hands to the result window and
// every report: a plain value, copied into each receiver with its strings.
//
// A request starts zeroed. The named constructors below are the one place
// that knows what each editor puts in it; an editor calls the one for its
// button and never fills fields itself. Fields a constructor does not name
// stay zero or empty; Flag1 and Flag2 stay false in every request.

#include "core/clipboard/TKTFileType.h"
#include "core/person/PData.h"

#include <QDate>
#include <QString>

struct TCalcFlags {
    TKTFileType FileType = ftRoot; // kind of the calculated document; decides tabs and reports
    qint32 DCode = 0;              // diary code; 0 when no diary is involved
    qint32 KCode = 0;              // menu or day-menu code
    qint32 RCode = 0;              // dish code
    QDate CStart;                  // first day of a diary period
    QDate CEnd;                    // last day of a diary period
    QString MainTitle;             // empty: the report's own title
    QString Title1, Title2, Title3;
    QString HeaderRight;           // right-aligned subtitle (the kidney report's unit basis)
    qint32 PageSize = 0;           // listing prints: 0 A4, 1 A4 landscape, 2 A3, 3 A3 landscape, 4 B4, 5 B4 landscape
    bool Flag1 = false;
    bool Flag2 = false;

    // Dates in titles: "yyyy年m月d日".
    static QString DateText(const QDate& d);
    // The short date of a day in the diary day-menu title: "yyyy/mm/dd".
    static QString ShortDateText(const QDate& d);

    // --- menu editor ---
    static TCalcFlags MenuCalculation(qint32 menuCode, const QString& menuName);
    static TCalcFlags MenuDetailListing(qint32 menuCode, const QString& menuName);
    // --- diary day-menu editor ---
    static TCalcFlags DiaryDayMenuCalculation(qint32 diaryCode, qint32 dayMenuCode, const QString& diaryName,
                                              const QDate& day);
    static TCalcFlags DiaryDayMenuListing(qint32 diaryCode, qint32 dayMenuCode, const QString& diaryName);
    // --- person day-menu editor (diaryKind: the person diary's kind) ---
    static TCalcFlags PersonDayMenuCalculation(TKTFileType diaryKind, qint32 diaryCode, qint32 dayMenuCode,
                                               const QString& diaryName, const QDate& day);
    static TCalcFlags PersonDayMenuListing(qint32 diaryCode, qint32 dayMenuCode, const QString& diaryName,
                                           const QDate& day);
    // --- diary window and person diary, a period ---
    static TCalcFlags DiaryPeriodCalculation(TKTFileType diaryKind, qint32 diaryCode, const QString& diaryName,
                                             const QDate& start, const QDate& end);
    // The plain diary's detail listing of a period: the report's title is "献立明細表".
    static TCalcFlags DiaryPeriodListing(TKTFileType diaryKind, qint32 diaryCode, const QString& diaryName,
                                         const QDate& start, const QDate& end);
    static TCalcFlags PersonPeriodCalculation(TKTFileType diaryKind, qint32 diaryCode, const QString& diaryName,
                                              const QDate& start, const QDate& end);
    static TCalcFlags PersonPeriodListing(TKTFileType diaryKind, qint32 diaryCode, const QString& diaryName,
                                          const QDate& start, const QDate& end);
    // --- dish editor ---
    static TCalcFlags DishCalculation(qint32 dishCode, const QString& dishName);
    static TCalcFlags DishIngredientSheet(qint32 dishCode, const QString& dishName, double servings);
    static TCalcFlags DishNutrientList(qint32 dishCode, const QString& dishName);
    static TCalcFlags DishListing(qint32 dishCode, const QString& dishName);
};

namespace zz::calc {

// Diary kinds: the report divides by the days found and the exchange tables page by day.
constexpr bool isDiaryKind(TKTFileType t)
{
    return t == ftCallender || t == ftPsnlCallender || t == ftPMCallender;
}

// Kinds that get the food-group table: everything below a person, and the two person diaries.
constexpr bool hasGroupTable(TKTFileType t)
{
    return int(t) < int(ftParson) || t == ftPsnlCallender || t == ftPMCallender;
}

// Kinds that get the exchange tables: below a dish, and the two person diaries (a dish has none).
constexpr bool hasExchangeTables(TKTFileType t)
{
    return int(t) < int(ftCook) || t == ftPsnlCallender || t == ftPMCallender;
}

} // namespace zz::calc

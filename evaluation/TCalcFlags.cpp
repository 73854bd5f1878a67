/*
 * Formats dates for titles and builds the calculation flags for each kind of calculation and
 * listing. Each factory starts from default flags and sets only a few fields. These are the file
 * type, the codes that select the data (KCode, DCode, RCode, with CStart to CEnd for a period),
 * the titles and, for some, a page size. Every other field keeps its default.
 */
#include "evaluation/TCalcFlags.h"

#include "core/format/FormatFloat.h"

QString TCalcFlags::DateText(const QDate& d)
{
    // An invalid date gives an empty text, so a title built from it just lacks that part; a valid
    // date prints month 3, day 5 as 3 and 5, without leading zeros.
    if (!d.isValid())
        return {};
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

QString TCalcFlags::ShortDateText(const QDate& d)
{
    if (!d.isValid())
        return {};
    // Zero-padded slash form: month 3, day 5 end as "/03/05".
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

TCalcFlags TCalcFlags::MenuCalculation(qint32 menuCode, const QString& menuName)
{
    TCalcFlags f;
    f.FileType = ftMenu;
    f.KCode = menuCode;
    f.Title1 = menuName;
    return f;
}

TCalcFlags TCalcFlags::MenuDetailListing(qint32 menuCode, const QString& menuName)
{
    TCalcFlags f;
    f.FileType = ftMenu;
    f.KCode = menuCode;
    // Differs from MenuCalculation only by the label before the menu name and page size 3.
    f.Title1 = QStringLiteral("ファイル名: ") + menuName;
    f.PageSize = 3;
    return f;
}

TCalcFlags TCalcFlags::DiaryDayMenuCalculation(qint32 diaryCode, qint32 dayMenuCode, const QString& diaryName,
                                               const QDate& day)
{
    TCalcFlags f;
    f.FileType = ftMenu;
    f.DCode = diaryCode;
    f.KCode = dayMenuCode;
    f.Title1 = diaryName;
    // Diary day flags carry both the diary code and that day's menu code, with the short date as
    // Title2.
    f.Title2 = ShortDateText(day);
    return f;
}

TCalcFlags TCalcFlags::DiaryDayMenuListing(qint32 diaryCode, qint32 dayMenuCode, const QString& diaryName)
{
    TCalcFlags f;
    f.FileType = ftMenu;
    f.DCode = diaryCode;
    f.KCode = dayMenuCode;
    f.Title1 = diaryName;
    f.PageSize = 3;
    return f;
}

TCalcFlags TCalcFlags::PersonDayMenuCalculation(TKTFileType diaryKind, qint32 diaryCode, qint32 dayMenuCode,
                                                const QString& diaryName, const QDate& day)
{
    TCalcFlags f;
    // The file type is the diary kind passed in, while the matching listing below always sets
    // ftMenu.
    f.FileType = diaryKind;
    f.DCode = diaryCode;
    f.KCode = dayMenuCode;
    f.Title1 = QStringLiteral("分析対象：") + diaryName;
    f.Title2 = DateText(day);
    return f;
}

TCalcFlags TCalcFlags::PersonDayMenuListing(qint32 diaryCode, qint32 dayMenuCode, const QString& diaryName,
                                            const QDate& day)
{
    TCalcFlags f;
    f.FileType = ftMenu;
    f.DCode = diaryCode;
    f.KCode = dayMenuCode;
    f.Title1 = QStringLiteral("分析対象:") + diaryName;
    f.Title2 = DateText(day);
    f.PageSize = 3;
    return f;
}

TCalcFlags TCalcFlags::DiaryPeriodCalculation(TKTFileType diaryKind, qint32 diaryCode, const QString& diaryName,
                                              const QDate& start, const QDate& end)
{
    TCalcFlags f;
    f.FileType = diaryKind;
    f.DCode = diaryCode;
    f.CStart = start;
    f.CEnd = end;
    f.Title1 = diaryName;
    // Start and end dates are joined by a wave dash; an invalid date leaves its side empty.
    f.Title2 = DateText(start) + QStringLiteral(" ～ ") + DateText(end);
    return f;
}

TCalcFlags TCalcFlags::DiaryPeriodListing(TKTFileType diaryKind, qint32 diaryCode, const QString& diaryName,
                                          const QDate& start, const QDate& end)
{
    TCalcFlags f;
    f.FileType = diaryKind;
    f.DCode = diaryCode;
    f.CStart = start;
    f.CEnd = end;
    // The period listing sets its own main title and leaves Title2 and the page size at their
    // defaults.
    f.MainTitle = QStringLiteral("献立明細表");
    f.Title1 = diaryName;
    return f;
}

TCalcFlags TCalcFlags::PersonPeriodCalculation(TKTFileType diaryKind, qint32 diaryCode, const QString& diaryName,
                                               const QDate& start, const QDate& end)
{
    TCalcFlags f;
    f.FileType = diaryKind;
    f.DCode = diaryCode;
    f.CStart = start;
    f.CEnd = end;
    f.Title1 = QStringLiteral("分析対象：") + diaryName;
    // Both titles get a label: Title1 before the name, Title2 before the date range.
    f.Title2 = QStringLiteral("集計期間：") + DateText(start) + QStringLiteral(" ～ ") + DateText(end);
    f.PageSize = 3;
    return f;
}

TCalcFlags TCalcFlags::PersonPeriodListing(TKTFileType diaryKind, qint32 diaryCode, const QString& diaryName,
                                           const QDate& start, const QDate& end)
{
    TCalcFlags f;
    f.FileType = diaryKind;
    f.DCode = diaryCode;
    f.CStart = start;
    f.CEnd = end;
    f.Title1 = QStringLiteral("分析対象 : ") + diaryName;
    f.PageSize = 3;
    return f;
}

TCalcFlags TCalcFlags::DishCalculation(qint32 dishCode, const QString& dishName)
{
    TCalcFlags f;
    f.FileType = ftCook;
    f.RCode = dishCode;
    f.Title1 = dishName;
    return f;
}

TCalcFlags TCalcFlags::DishIngredientSheet(qint32 dishCode, const QString& dishName, double servings)
{
    TCalcFlags f = DishCalculation(dishCode, dishName);
    // Adds the servings, formatted by FormatFloat with an empty format string and followed by the
    // portion unit, to the dish calculation's flags.
    f.Title2 = QStringLiteral("分量:") + FormatFloat(QString(), servings) + QStringLiteral("人前");
    return f;
}

TCalcFlags TCalcFlags::DishNutrientList(qint32 dishCode, const QString& dishName)
{
    // Built without DishCalculation, so that Title1 carries a label before the dish name and the
    // page size is 2.
    TCalcFlags f;
    f.FileType = ftCook;
    f.RCode = dishCode;
    f.Title1 = QStringLiteral("料理名 : ") + dishName;
    f.PageSize = 2;
    return f;
}

TCalcFlags TCalcFlags::DishListing(qint32 dishCode, const QString& dishName)
{
    // The dish calculation's flags with page size 3.
    TCalcFlags f = DishCalculation(dishCode, dishName);
    f.PageSize = 3;
    return f;
}

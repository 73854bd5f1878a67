#pragma once
// The menu detail listing "献立明細表": every ingredient of the calculation
// work table (saved query P_ko_meisai) with its net weight and every shown
// nutrient, grouped by day, meal and dish, with dish, meal and day totals.
// It is printed on the single-table engine, one table per day, or copied to
// the clipboard as tab-separated text.
//
// Editors use the two entries below after they have refilled w_CalcData:
//   TMeisaiPrint::Print(flags)            builds the PDF and opens it;
//   TMeisaiPrint::CopyToClipboard(flags)  puts the text on the clipboard; the
//                                         calling window then tells the user so.
// The request's PageSize, DCode, MainTitle and Title1..3 are used.
//
// Rounding: each ingredient row is rounded to its display format (the weight
// to "0.00"), and every total is the sum of those rounded values, so the
// totals add up to what the rows show.
//
// Reading takes its connection from the report source (by default a
// read-only one of its own on the main database). A failed
// step writes its log line; the rows read before it are still listed.

#include "core/nutrients/NutritionProperty.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TCalcFlags.h"
#include "pdf/layout/QRVPdfTypes.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class TQPGrid;
class TQRVPdf;

namespace zz::db {
class Connection;
class RowSet;
} // namespace zz::db

class TMeisaiPrint {
public:
    // One ingredient row of P_ko_meisai.
    struct DataRec {
        QDate Date;
        QString Date_Txt;
        qint32 meal_no = 0;
        QString meal_Name;
        qint32 ry_sortNo = 0;
        qint32 ry_Code = 0;     // keeps two dishes with one sort number apart
        QString Ry_Name;
        qint32 Z_sortNo = 0;
        QString Z_Code;
        QString Z_Name;         // food number, one blank, food name
        double syoumi = 0;      // net grams
        std::vector<double> Nutrition; // one per nutrient property, unrounded
    };

    // The rows of one day's table, in print order.
    enum class RowKind { MealHeader, RyHeader, Zai, RySum, MealSum, DaySum };
    struct ListRow {
        RowKind Kind = RowKind::Zai;
        QString Label;                 // meal, dish or ingredient name; the total's caption
        double Weight = 0;             // rounded to "0.00" (rows), sum of those (totals)
        std::vector<double> Nutrition; // one per nutrient property, rounded / summed likewise
    };
    struct DayTable {
        QDate Date;
        QString Date_Txt;
        std::vector<ListRow> Rows;
    };

    // --- entries for the editors ---
    // Prints the listing of w_CalcData for the request; false (with a log line)
    // when the PDF could not be written.
    static bool Print(const TCalcFlags& Flags);
    // What a copy did: the text went to the clipboard (the window then shows
    // "クリップボードへコピーされました。"), and every row was read (when not,
    // the text holds the rows read before the logged failure).
    struct CopyResult {
        bool copied = false;
        bool complete = false;
    };
    // Copies the listing's text to the clipboard; a failure writes its log line.
    static CopyResult CopyToClipboard(const TCalcFlags& Flags);

    // The program's listing: the central object's database and the loaded
    // nutrient properties.
    TMeisaiPrint();
    // The same on a given source and property list (tools, tests).
    TMeisaiPrint(zz::calc::ReportSource source, std::vector<NutritionProperty> properties);

    qint32 RecCount = 0;
    std::vector<DataRec> RecData; // in the query's order

    const std::vector<NutritionProperty>& Properties() const { return m_props; }

    // Reads P_ko_meisai into RecData (replacing it); false after a logged
    // failure, the rows read before it kept.
    bool GetData();

    // The title: the request's main title, or "献立明細表".
    static QString Title(const TCalcFlags& Flags);
    // Width of the name column in "□" for a page size (the others are 4).
    static int FirstColumnChars(TQPPageSize Size);
    // The request's page size; a code outside the enumeration is A4 portrait.
    static TQPPageSize PageSizeOf(const TCalcFlags& Flags);

    // --- the parts both ingredient listings (menu and dish) share ---
    // The title rows above every listing table.
    static constexpr int kTitleRows = 4;
    // Opens source and reads its rows through query. A failure logs
    // kind + ".GetData-ADOConnection ERR!", or queryLine and the message, and
    // returns false.
    static bool ReadRowSet(const zz::calc::ReportSource& source, const QString& kind,
                           const std::function<zz::db::RowSet(zz::db::Connection&)>& query, const QString& queryLine,
                           zz::db::RowSet& rows);
    // The indexes of the shown nutrient properties, in property order.
    static std::vector<int> VisibleColumns(const std::vector<NutritionProperty>& properties);
    // Restarts grid with fresh columns (the name column as wide as the page
    // size wants, the others four "□") and rows, the first kTitleRows of them
    // title rows.
    static void StartTable(TQPGrid& grid, int cols, int rows, TQPPageSize Size);
    // The title cells of the weight column and of each shown nutrient (its
    // three name lines and its unit).
    static void SetValueTitles(TQPGrid& grid, const std::vector<NutritionProperty>& properties,
                               const std::vector<int>& visible);
    // Row r's net weight ("0.00") and its shown nutrients, each in its format.
    static void SetValues(TQPGrid& grid, int r, double weight, const std::vector<NutritionProperty>& properties,
                          const std::vector<int>& visible, const std::function<double(size_t)>& nutrient);

    // The day tables of RecData: runs of one date, inside them runs of one
    // meal, inside those runs of one dish, with the totals after each run.
    std::vector<DayTable> BuildDays() const;

    // The grid of one day: the title rows, then the day's rows.
    void SetHeader(TQPGrid& grid, TQPPageSize Size) const;
    void BuildDayTable(TQPGrid& grid, const DayTable& day, TQPPageSize Size) const;
    // Title, subtitles and one print pass per day on the document (the fourth
    // subtitle is the day's date text when the request has a diary code).
    void BuildDocument(TQRVPdf& pdf, const TCalcFlags& Flags, bool printDate) const;

    // Reads the rows, prints them and opens the PDF.
    bool PrintMain(const TCalcFlags& Flags);

    // The clipboard text of RecData: a header line, then one line per
    // ingredient; TAB between fields, CR LF after each line.
    QString ClipBordText() const;
    // Reads the rows and puts the text on the clipboard.
    CopyResult ClipBordOut(const TCalcFlags& Flags);

private:
    void AddMealHeader(TQPGrid& grid, int r, const ListRow& row) const;
    void AddRyHeader(TQPGrid& grid, int r, const ListRow& row) const;
    void AddZaiRows(TQPGrid& grid, int r, const ListRow& row, bool aboveHasBottom) const;
    void AddSumRow(TQPGrid& grid, int r, const ListRow& row) const; // dish, meal and day totals

    zz::calc::ReportSource m_source;
    std::vector<NutritionProperty> m_props;
};

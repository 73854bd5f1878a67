#pragma once
// The dish listing "料理明細表": every ingredient of one serving of a dish
// (saved query P_ry_meisai over the calculation work table) with its net
// weight and every shown nutrient, and a total row, printed on the
// single-table engine.
//
// The dish editor writes one serving into w_CalcData and then calls
//   TRMeisaiPrint::Print(TCalcFlags::DishListing(code, name));
// The request's PageSize, MainTitle and Title1 are used.
//
// Rounding: each nutrient of a row is rounded to its display format before
// it is totalled; the net weight is totalled unrounded.
//
// The rows are read on the report source's connection; a failed step writes its
// log line and the listing is printed from the rows read before it. The
// nutrient list of a dish reads the same rows with the same log lines.

#include "core/nutrients/NutritionProperty.h"
#include "evaluation/RyMeisaiRows.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TCalcFlags.h"
#include "pdf/layout/QRVPdfTypes.h"

#include <QString>

#include <vector>

class TQRVPdf;

class TRMeisaiPrint {
public:
    // One ingredient row of P_ry_meisai (shared with the nutrient list). The
    // dish prints fill Z_sortNo, Z_Code, Z_Name (food number, one blank, food
    // name), syoumi (net grams per serving) and Nutrition (one per nutrient
    // property, unrounded); the other fields stay empty.
    using DataRec = zz::calc::DataRec;

    // --- entry for the dish editor ---
    // Prints the listing of w_CalcData for the request; false (with a log
    // line) when the PDF could not be written.
    static bool Print(const TCalcFlags& Flags);

    // Reads P_ry_meisai from the main database into out (appending); false
    // after a logged failure, the rows read before it kept. Log lines name
    // TRMeisaiPrint.GetData.
    static bool ReadRows(const zz::calc::ReportSource& source, const std::vector<NutritionProperty>& properties,
                         std::vector<DataRec>& out);

    // The program's listing: the central object's database and the loaded
    // nutrient properties.
    TRMeisaiPrint();
    // The same on a given source and property list (tools, tests).
    TRMeisaiPrint(zz::calc::ReportSource source, std::vector<NutritionProperty> properties);

    qint32 RecCount = 0;
    std::vector<DataRec> RecData;
    // One element per nutrient property (sum of the rounded row values),
    // then the net weight (sum of the unrounded weights).
    std::vector<double> RySum;

    const std::vector<NutritionProperty>& Properties() const { return m_props; }

    // Reads the rows into RecData and totals them into RySum.
    bool GetData();

    // The title: the request's main title, or "料理明細表".
    static QString Title(const TCalcFlags& Flags);

    // Title, subtitles and the table on the document (no print pass).
    void BuildReport(TQRVPdf& pdf, const TCalcFlags& Flags, bool printDate) const;

    // Reads the rows, prints them and opens the PDF.
    bool PrintMain(const TCalcFlags& Flags);

private:
    zz::calc::ReportSource m_source;
    std::vector<NutritionProperty> m_props;
};

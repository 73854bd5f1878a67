#pragma once
// The food-group report: w_CalcData totalled per minor food group of bun_m
// (grouped under the major groups), net weight and every nutrient, with a
// grand total. For a diary the figures are per day: the totals are divided
// by the number of distinct days that hold rows. The result window shows the
// lines on its group tab and prints them; the reference-intake, target and
// assessment reports take their intake from SumRec.
//
// Rows whose group bun_m does not hold, and rows whose food is gone from the
// master (weight counted, nutrients 0), are summed into a last line "不明"
// and named in the error log, so SumRec is always the sum of the lines.
//
// Rounding: every ingredient row is rounded to its display format before it
// is summed per group, each group line is divided by the days and rounded
// again, and SumRec is the sum of those rounded lines.
//
// Each read takes its connection from the report source (by default a
// read-only one of its own on the main database, links and saved queries applied). A failed step writes its log line and leaves
// the lines empty; nothing is shown to the user from here.

#include "core/nutrients/NutritionProperty.h"
#include "evaluation/CalcCore.h"
#include "evaluation/FoodGroupTable.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TCalcFlags.h"
#include "pdf/layout/QRVPdfTypes.h"

#include <QDate>
#include <QString>

#include <future>
#include <memory>
#include <optional>
#include <vector>

namespace zz::db { class Connection; }

class TQRVPdf;

class TGunPrint {
public:
    // The program's report: the central object's database and the loaded
    // nutrient properties.
    explicit TGunPrint(const TCalcFlags& Flags);
    // The same on a given source and property list (tools, tests).
    TGunPrint(const TCalcFlags& Flags, zz::calc::ReportSource source, std::vector<NutritionProperty> properties);
    ~TGunPrint();
    TGunPrint(const TGunPrint&) = delete;
    TGunPrint& operator=(const TGunPrint&) = delete;

    qint32 RecCount = 0;               // number of group lines
    std::vector<GunDataRec> GunData;   // in bun_m's jun order, then "不明" when needed
    // One element per nutrient property, then the total net weight.
    std::vector<double> SumRec;
    TCalcFlags CFlag;
    qint32 DaysCnt = 1;                // what the totals are divided by (at least 1)
    std::vector<QDate> Days;           // the distinct days found (diaries only)

    // The nutrient properties the columns follow (property order).
    const std::vector<NutritionProperty>& Properties() const { return m_props; }
    // The report's title: the request's main title, or "群別集計表".
    QString Title() const;

    // Builds the PDF for the page size and opens it in the viewer; false
    // (and a log line) when the file could not be written.
    bool PrintMain(TQPPageSize Size);
    // Lays the report out on an engine document: title, subtitles, print-date
    // flag and the table (used by PrintMain; tests read the grid back).
    void BuildReport(TQRVPdf& pdf, TQPPageSize Size, bool printDate) const;

private:
    // A diary's connection and rows, once read for its days, serve the totals too.
    void CheckDays(std::shared_ptr<zz::db::Connection>& c, std::optional<zz::calc::CalcItems>& rows,
                   std::future<zz::calc::CalcFoods>& foods);
    void GetData(std::shared_ptr<zz::db::Connection>& c, std::optional<zz::calc::CalcItems>& rows,
                 std::future<zz::calc::CalcFoods>& foods);
    // The foods of a long calculation, read on another thread while c reads its rows (no future: after them).
    std::future<zz::calc::CalcFoods> StartFoods(zz::db::Connection& c) const;
    QStringList Fields() const;
    bool m_daysFailed = false;
    bool m_sharedRows = false; // the rows came linked from the window's one reading
    zz::calc::ReportSource m_source;
    std::vector<NutritionProperty> m_props;
};

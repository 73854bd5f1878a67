#pragma once
// The nutrient list "栄養価一覧表" of a dish: every nutrient of the composition table with
// its amount in one serving and per a reference quantity in grams, in two blocks of 30
// rows side by side. It reads the serving the dish editor wrote into w_CalcData through
// the saved query P_ry_meisai, on the report source's connection.
//
// The dish editor's use (after writing one serving into w_CalcData):
//   double parGram = 100;
//   TFrmParGram dlg(this, &parGram); dlg.exec();     // whichever way it is closed
//   TREiyouPrint p;
//   p.PrintMain(TCalcFlags::DishNutrientList(code, name), parGram);
//
// Rounding: each row's nutrient is rounded to its display format before it is summed;
// the net weight is summed unrounded. The per-reference column is parGram ÷ total net
// weight × total; with no weight at all it shows "-".

#include "core/nutrients/NutritionProperty.h"
#include "evaluation/RyMeisaiRows.h"
#include "evaluation/ReportSource.h"
#include "evaluation/TCalcFlags.h"

#include <QString>

#include <vector>

class TQRVPdfEx;

class TREiyouPrint {
public:
    // The program's report: the central object's database and the loaded nutrient properties.
    TREiyouPrint();
    // The same on a given source and property list (tools, tests).
    TREiyouPrint(zz::calc::ReportSource source, std::vector<NutritionProperty> properties);
    ~TREiyouPrint();
    TREiyouPrint(const TREiyouPrint&) = delete;
    TREiyouPrint& operator=(const TREiyouPrint&) = delete;

    qint32 RecCount = 0;                     // ingredient rows read
    std::vector<zz::calc::DataRec> RecData;  // in P_ry_meisai's order
    // One element per nutrient property, then the total net weight: the serving's totals.
    std::vector<double> RySum;

    const std::vector<NutritionProperty>& Properties() const { return m_props; }

    // Reads the rows and totals them (PrintMain does it first). A failed step writes its
    // log line; the totals then cover the rows read so far. False after a failure.
    bool GetData();

    // Reads the rows, builds the PDF for the request's page size and opens it in the
    // viewer; false (and a log line) when reading failed or the file could not be written.
    bool PrintMain(const TCalcFlags& Flags, double parGram);
    // Lays the list out on an engine document from the totals read (tests read it back).
    void BuildReport(TQRVPdfEx& pdf, const TCalcFlags& Flags, double parGram, bool printDate) const;

    // The report's title: the request's main title, or "栄養価一覧表".
    static QString Title(const TCalcFlags& Flags);
    // A nutrient's amount per parGram grams of a serving of totalWeight grams; false when
    // the serving weighs nothing (no amount per gram exists).
    static bool PerGrams(double total, double totalWeight, double parGram, double& out);

private:
    zz::calc::ReportSource m_source;
    std::vector<NutritionProperty> m_props;
};

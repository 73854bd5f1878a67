#pragma once
// The reference-intake report: a person's average daily intake over a diary
// period against the person's dietary reference intakes, one row per
// reference-intake nutrient, with an evaluation bar per printed row. The
// result window shows the rows in its gauges; the target and assessment
// reports build their intakes the same way.
//
// The intake of a nutrient is the food-group report's per-day total of the
// composition nutrient its property links to; nutrients counted as a share
// of energy become percent of the energy intake (0 when there is no energy).
// A link that names no composition nutrient gives 0 and a log line.

#include "evaluation/TIntakeReport.h"
#include "pdf/layout/TQPPrintItem.h"

#include <QString>

#include <vector>

class TIBNutrition;
class TQPGridEx;

// One nutrient of the report.
struct TIBIntakeRec {
    const IBNutritionProperty* IBP = nullptr; // the report's own copy of the property
    double Intake = 0;                        // per day; percent of energy for energy shares
    double EAR = 0, RDA = 0, AI = 0, DG = 0, GUL = 0, UL = 0;
};

class TIBIntakePrint : public TIntakeReport {
public:
    // On the loaded reference-intake properties.
    TIBIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TIBNutrition& IBVal, PPData PData);
    // On a given property list (tools, tests).
    TIBIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TIBNutrition& IBVal, PPData PData,
                   std::vector<IBNutritionProperty> properties);

    std::vector<TIBIntakeRec> IBIRec; // one per property, in property order
    TIBNutrition* IBValues = nullptr;

    int GetCount() const { return int(IBIRec.size()); }
    // Builds the rows from the food-group totals and the person's reference intakes.
    void MakeData();
    void BuildReport(TQRVPdfEx& pdf, TQPPageSize Size, bool printDate) const override;

    // --- shared with the target and assessment reports ---
    // The daily intake of each property (property order), energy shares in
    // percent of the first property's (energy) intake. who names the caller
    // in the log line of an unresolved link.
    static std::vector<double> Intakes(const TGunPrint& Gun, const std::vector<IBNutritionProperty>& properties,
                                       const QString& who);
    // The rows of the properties: intakes as above, reference values of the
    // same position in the person's list (0 where it has none).
    static std::vector<TIBIntakeRec> MakeRows(const TGunPrint& Gun, const std::vector<IBNutritionProperty>& properties,
                                              TIBNutrition* IBVal, const QString& who);
    // Copies of the loaded reference-intake properties.
    static std::vector<IBNutritionProperty> LoadedProperties();
    // Whether a row is printed: its nutrient is shown and it has reference values.
    static bool Printed(const TIBIntakeRec& row);
    // The dietary-goal text by the goal kind, "-" without a goal.
    static QString DGText(const TIBIntakeRec& row);
    // "<intake><unit padded to six characters>".
    static QString IntakeText(double intake, const QString& format, const QString& unit);
    // The person's two rows ("氏名：" + name, age, sex, activity; height,
    // weight, BMI, pregnancy) in four columns of the given widths (per cent).
    static void SetPersonTable(TQPGridEx& grid, const PData* person, const double (&widths)[4]);
    // The title rows of the nutrient table, with the share note under 100 %.
    static void SetHeader(TQPGridEx& grid, int ibPercent);
    // The nutrient table: title rows and one row per printed row, at most
    // maxRows of them (negative: all). Returns the number of data rows.
    static int SetNutrientTable(TQPGridEx& grid, const std::vector<TIBIntakeRec>& rows, int ibPercent, int maxRows);
    // The font sizes of the person's table and of the nutrient table by page
    // size; a3Landscape is the pair of A3 landscape, which each report sets.
    struct FontSizes {
        double person;
        double table;
    };
    static FontSizes FontSizesOf(TQPPageSize size, FontSizes a3Landscape);
    // The title (the request's main title, else defaultTitle) and the one
    // subtitle (the request's Title2).
    static void SetTitles(TQRVPdfEx& pdf, const TCalcFlags& Flags, const QString& defaultTitle, bool printDate);
    // The remarks box at the given place: "備考:" and the person's memo.
    static void AddRemarks(TQRVPdfEx& pdf, TPrintItemType type, int top, int left, int width, int height,
                           const PData* person);
    // The columns of a nutrient table (shares of the width in per cent): the
    // name column left-aligned with its left line, the others right-aligned,
    // every one with its right line.
    static void SetTableColumns(TQPGridEx& grid, const std::vector<double>& widths);
    // A data row of a nutrient table: 30 high, closed by its bottom line.
    static void SetDataRow(TQPGridEx& grid, int r);
};

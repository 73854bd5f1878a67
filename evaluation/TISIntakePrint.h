#pragma once
// The target achievement report: a person's average daily intake against the
// person's own intake targets, nutrient by nutrient, as a table and as a
// radar of the achievement percentages. Intakes as in the reference-intake
// report (energy shares in percent of energy).

#include "evaluation/TIntakeReport.h"

#include <vector>

class TISNutrition;

// One nutrient of the report.
struct TISIntakeRec {
    const IBNutritionProperty* IBP = nullptr; // the report's own copy of the property
    double Intake = 0;
    double ISVal = 0;   // the target
    double Parcent = 0; // achievement: Intake * 100 / ISVal, 0 without a target
    double ULVal = 0;   // the upper limit
};

class TISIntakePrint : public TIntakeReport {
public:
    // On the loaded reference-intake properties.
    TISIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TISNutrition& ISVal, PPData PData);
    // On a given property list (tools, tests).
    TISIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TISNutrition& ISVal, PPData PData,
                   std::vector<IBNutritionProperty> properties);

    std::vector<TISIntakeRec> ISIRec; // one per property, in property order
    TISNutrition* ISValues = nullptr;

    int GetCount() const { return int(ISIRec.size()); }
    void MakeData();
    void BuildReport(TQRVPdfEx& pdf, TQPPageSize Size, bool printDate) const override;
};

#pragma once
// The target achievement report: a person's average daily intake against the
// person's own intake targets, nutrient by nutrient, as a table and as a
// radar of the achievement percentages. Intakes as in the reference-intake
// report (energy shares in percent of energy).

#include "core/IBNutritionProperty.h"
#include "core/PData.h"
#include "evaluation/TCalcFlags.h"
#include "pdf/layout/QRVPdfTypes.h"

#include <vector>

class TGunPrint;
class TISNutrition;
class TQRVPdfEx;

// One nutrient of the report.
struct TISIntakeRec {
    const IBNutritionProperty* IBP = nullptr; // the report's own copy of the property
    double Intake = 0;
    double ISVal = 0;   // the target
    double Parcent = 0; // achievement: Intake * 100 / ISVal, 0 without a target
    double ULVal = 0;   // the upper limit
};

class TISIntakePrint {
public:
    // On the loaded reference-intake properties.
    TISIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TISNutrition& ISVal, PPData PData);
    // On a given property list (tools, tests).
    TISIntakePrint(const TGunPrint& Gun, const TCalcFlags& Flags, TISNutrition& ISVal, PPData PData,
                   std::vector<IBNutritionProperty> properties);
    TISIntakePrint(const TISIntakePrint&) = delete;
    TISIntakePrint& operator=(const TISIntakePrint&) = delete;

    std::vector<TISIntakeRec> ISIRec; // one per property, in property order
    const TGunPrint* GunData = nullptr;
    TCalcFlags CFlag;
    TISNutrition* ISValues = nullptr;
    PPData FPData = nullptr;

    int GetCount() const { return int(ISIRec.size()); }
    void MakeData();
    // Builds the PDF for the page size and opens it; false (and a log line) on failure.
    bool PrintMain(TQPPageSize Size);
    // Lays the report out on an engine document (used by PrintMain; tests read it back).
    void BuildReport(TQRVPdfEx& pdf, TQPPageSize Size, bool printDate) const;

private:
    std::vector<IBNutritionProperty> m_props;
};

#pragma once
// The assessment sheet: one A3 landscape page summing up a person's diary
// period: the person, the reference-intake table with its evaluation bars,
// the intake per food group, the protein/fat/carbohydrate balance against its
// targets and the ratio table. The rows are built as for the reference-intake
// report; the ratio texts come from the result window after creation.
//
// The nutrient table holds the first 14 printed rows, as the settings tell
// the user, so the sheet stays one page.

#include "core/nutrients/IBNutritionProperty.h"
#include "core/person/PData.h"
#include "evaluation/TCalcFlags.h"
#include "evaluation/TIBIntakePrint.h"
#include "pdf/layout/QRVPdfTypes.h"

#include <QString>

#include <vector>

class TGunPrint;
class TIBNutrition;
class TQRVPdfEx;

class TAssessmentPrint {
public:
    static constexpr int kMaxNutrientRows = 14;

    // On the loaded reference-intake properties.
    TAssessmentPrint(const TGunPrint& Gun, const TCalcFlags& Flags, TIBNutrition& IBVal, PPData PData);
    // On a given property list (tools, tests).
    TAssessmentPrint(const TGunPrint& Gun, const TCalcFlags& Flags, TIBNutrition& IBVal, PPData PData,
                     std::vector<IBNutritionProperty> properties);
    TAssessmentPrint(const TAssessmentPrint&) = delete;
    TAssessmentPrint& operator=(const TAssessmentPrint&) = delete;

    std::vector<TIBIntakeRec> IBIRec;
    QString KokuEne; // grain energy share
    QString DouTan;  // animal protein share
    QString SMP;     // saturated : monounsaturated : polyunsaturated
    QString N63;     // n-6 : n-3 (kept, not printed)
    const TGunPrint* GunData = nullptr;
    TCalcFlags CFlag;
    TIBNutrition* IBValues = nullptr;
    PPData FPData = nullptr;

    int GetCount() const { return int(IBIRec.size()); }
    // The sheet is always A3 landscape: Size is not used.
    bool PrintMain(TQPPageSize Size);
    // Lays the sheet out on an A3 landscape engine document (tests read it back).
    void BuildReport(TQRVPdfEx& pdf, bool printDate) const;

private:
    std::vector<IBNutritionProperty> m_props;
};

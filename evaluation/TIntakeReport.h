#pragma once
// What the reference-intake and target reports share: the food-group totals
// they read the intakes from, the request, the person, the report's own copy
// of the reference-intake properties, and the print of the PDF around the
// layout each report builds.

#include "core/nutrients/IBNutritionProperty.h"
#include "core/person/PData.h"
#include "evaluation/TCalcFlags.h"
#include "pdf/layout/QRVPdfTypes.h"

#include <QString>

#include <vector>

class TGunPrint;
class TQRVPdfEx;

class TIntakeReport {
public:
    virtual ~TIntakeReport() = default;
    TIntakeReport(const TIntakeReport&) = delete;
    TIntakeReport& operator=(const TIntakeReport&) = delete;

    const TGunPrint* GunData = nullptr;
    TCalcFlags CFlag;
    PPData FPData = nullptr;

    // Builds the PDF for the page size and opens it; false (and a log line) when
    // the file could not be written.
    bool PrintMain(TQPPageSize Size);
    // Lays the report out on an engine document (used by PrintMain; tests read it back).
    virtual void BuildReport(TQRVPdfEx& pdf, TQPPageSize Size, bool printDate) const = 0;

protected:
    // kind: the class name the print's log line starts with.
    TIntakeReport(QString kind, const TGunPrint& Gun, const TCalcFlags& Flags, PPData PData,
                  std::vector<IBNutritionProperty> properties);

    std::vector<IBNutritionProperty> m_props;

private:
    QString m_kind;
};

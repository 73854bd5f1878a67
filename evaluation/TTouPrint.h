#pragma once
// The diabetes exchange report "糖尿病交換表": per ingredient the exchange
// units (one unit = 80 kcal) of the nine groups of the diabetes exchange
// list, with net weight, energy and salt equivalent, per day with dish, meal
// and day sums. The units are those of the saved query P_Tounyou. The
// result window shows one day at a time; the print has one table per day.

#include "evaluation/TExchangePrint.h"

class TTouPrint : public TExchangePrint {
public:
    // The program's report: the central object's database, the loaded
    // nutrient properties and diabetes group list.
    explicit TTouPrint(const TCalcFlags& Flags);
    // The same on a given main database, property list and group headings.
    TTouPrint(const TCalcFlags& Flags, zz::calc::ReportSource source, std::vector<NutritionProperty> properties,
              std::vector<ExchangeGroupHeading> groups);

    // The request's first subtitle, then the day's date when a diary is involved.
    QStringList DaySubTitles(int day) const override;

    // Re-reads the lines.
    void GetData();

protected:
    double FirstColumnShare() const override { return 27; }
    double OtherColumnShare() const override { return 6; }
    double FontSizeFor(TQPPageSize Size) const override;
};

#pragma once
// The exchange report for kidney diets "腎臓病交換表": per ingredient the
// exchange units of the twelve groups of the kidney exchange list, animal and
// plant protein, potassium, phosphorus, vitamin C, folate and salt
// equivalent, per day with dish, meal and day sums. The units are counted on
// one of two bases: one unit = 80 kcal of energy (saved query P_zinzou) or
// one unit = 3 g of protein (P_zinzou_pro). The request's HeaderRight carries
// the basis text, printed right-aligned as the third subtitle.

#include "evaluation/TExchangePrint.h"

class TZinPrint : public TExchangePrint {
public:
    explicit TZinPrint(const TCalcFlags& Flags);
    TZinPrint(const TCalcFlags& Flags, zz::calc::ReportSource source, std::vector<NutritionProperty> properties,
              std::vector<ExchangeGroupHeading> groups);

    // The basis texts, by data type (0 energy, 1 protein).
    static QString BasisText(int DataType);

    // Makes the days anew on the basis (0: per 80 kcal, anything else: per
    // 3 g of protein) from the rows the report read, setting HeaderRight.
    void DataTypeChg(int DataType);
    int DataType() const { return m_dataType; }

    // The request's first subtitle, the day's date when a diary is involved, the basis.
    QStringList DaySubTitles(int day) const override;
    bool RightAlignedSubTitle(int index) const override { return index == 2; }

protected:
    // The weight column takes its extra width from the names, which keep room
    // for a code and a long food name; nineteen figure columns leave no more.
    double FirstColumnShare() const override { return 17.5; }
    double OtherColumnShare() const override { return 4; }
    double WeightColumnShare() const override { return 6; }
    double FontSizeFor(TQPPageSize Size) const override;

private:
    int m_dataType = 0;
};

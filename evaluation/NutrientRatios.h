#pragma once
// The energy balance and nutrient ratios of a person's diary period: the
// protein/fat/carbohydrate targets from the dietary-goal ranges, the ratio
// texts the result window shows, copies and prints, and the reading of the
// saved ratio queries over w_CalcData.

#include "core/nutrients/TPFCRate.h"
#include "evaluation/ReportSource.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

struct TIBIntakeRec;

namespace zz::calc {

// Protein, fat and carbohydrate targets (percent of energy) from the middles
// of their goal ranges: any middle of exactly 0 or 100 (a missing row) gives
// 15, 25 and 60; otherwise what they miss of 100 is spread in thirds and the
// carbohydrate takes the remainder, so the three always sum to exactly 100.
std::array<double, 3> pfcTargets(double proMiddle, double lipMiddle, double carMiddle);

// The shares and targets of the rows of "ProEne", "Lip" and "Car" (rows in
// property order, energy shares already in percent). Other fields stay 0.
TPFCRate pfcBalance(const std::vector<TIBIntakeRec>& rows);

// "12.3%": the share of grain energy or of animal protein.
QString rateText(double percent);
// The S:M:P ratio, each rounded to a whole number (halves to even) and
// reduced by their greatest common divisor only when every term is at least 1.
QString smpText(double sat, double mon, double pol);
// The n-6 : n-3 ratio, rounded and reduced the same way.
QString n63Text(double n6, double n3);

// The ratio texts read from the saved queries; a text not read stays empty
// (the window keeps what it shows).
struct NutrientRatioTexts {
    std::optional<QString> grainEnergy;   // EneRate
    std::optional<QString> animalProtein; // W_EasyCalc.ProRate
    std::optional<QString> smp;           // SMPP63
    std::optional<QString> n63;           // SMPP63
};

// The food master's columns the ratios are computed from.
QStringList nutrientRatioColumns();
// Whether a reading's rows give the ratios: the queries' TOTAL adds plain
// doubles in table order in the SQLite this runs on. From 3.43 on it
// compensates its sums, and the queries are left to say the figures.
bool ratiosFromRows();

// The figures behind the texts: EneRate.EneRate, W_EasyCalc.ProRate (none
// where NULL) and SMPP63's Sat, Mon, Pol, Pn6, Pn3; a step not read stays none.
struct NutrientRatioValues {
    std::optional<double> grainEnergy;
    std::optional<double> animalProtein;
    std::optional<std::array<double, 5>> fattyAcids;
};

// EneRate, W_EasyCalc and SMPP63 over the source's w_CalcData, query after
// query: with the window's one reading (holding the columns above) computed
// from its rows as the queries compute them, to the bit; otherwise by the
// queries. A failed step writes its log line and ends the reading.
NutrientRatioValues readNutrientRatioValues(const ReportSource& source);

// Their texts: a NULL share leaves its text unread; an empty SMPP63 result
// gives 0:0:0 and 0:0.
NutrientRatioTexts readNutrientRatios(const ReportSource& source);

} // namespace zz::calc

#pragma once
// The bounds of numbers that come from outside: dropped export files and the
// import window's foreign databases. A number must keep its bound before it
// may enter the food master, a library or a person. The same bounds are given
// as SQL for the imports that filter rows inside the database. Which field
// takes which bound is the table of foreign fields (ForeignFields.h).
//
// The bounds and why:
// - every number is finite: NaN and infinities never enter;
// - nutrient values (per 100 g of food) from 0 up to what 100 g can hold, by
//   the unit the program's compiled list of nutrients gives the nutrient
//   (never the nutrient property table, which a restore or an import may
//   change): no food holds
//   more than 100 g of anything per 100 g, so at most 100 g, 100,000 mg or
//   100,000,000 μg; energy at most 1,000 kcal, or 4,200 kJ where a table
//   counts in kJ (the shipped one gives kcal only): pure fat gives 9 kcal/g,
//   900 kcal per 100 g, and the official tables reach 899; the margin of
//   about a tenth keeps room for other energy factors and rounding while a
//   sum of any dish stays small; a volume at most 100,000 mL: 100 g of air
//   takes about 83 L, and no food is lighter (the tables reach 621 mL). A
//   unit the program does not know gets the largest of these (10^8), so
//   that any value stays finite in any total;
// - refuse rate 0 <= Ref < 100: the food-master editor refuses 100 or more
//   (no edible part; the gross rule would divide by zero);
// - weight-change rate 0 (not given) or 10 to 2000 %: the official tables
//   span 18 to 1500; the margin keeps room for user foods, and a rate below
//   10 would multiply a gross weight more than tenfold;
// - unit weights above 0 and net and gross weights from 0, both up to
//   kMaxGrams (ten tonnes): far beyond any dish or menu, and small enough
//   that totals over many rows keep their precision;
// - servings 1 to kMaxServings, whole: what the dish editor's servings box
//   takes (every total divides by them; an import's 1.5 is left out);
// - a person's age, height and weight from 0 up to what the person editor's
//   boxes take (0 is a person whose basic data are not yet entered);
// - classification codes: within the 32-bit integers the food master keeps;
// - a person's coded fields in the lists the person editor offers: sex 0-1,
//   pregnancy or lactation stage 0-4, feeding type 0-1, basal-metabolism
//   method 0-4, the physical activity level 0-2 (the program's compiled
//   levels, never the table ActLevel); the share of the daily reference
//   intakes 1-100 % (the recalculation prompt's box), 0 being "not given",
//   read as 100; the goal weight and the weight gain of the energy dialog
//   within the weight bound;
// - the energy dialog's other boxes: the physical activity level value 0 to
//   kMaxActivity (the tables span 1.35-2.2); the energy storage 0 to
//   kMaxKcalPerDay; the basal metabolism within +-kMaxKcalPerDay, negative
//   too because the dialog's formulas give negative figures for a person
//   whose weight and height are not yet entered; the largest the formulas
//   give within the person editor's bounds is 61 kcal/kg x 300 kg = 18,300;
// - a person's reference intakes and targets per day within +-kMaxIntake:
//   what 10 kg of food a day can hold in the largest unit (the tables keep
//   negative additions, so a derived figure may be negative);
// - a meal code in the program's compiled meal list (1-4, the menu and
//   diary editors' meals);
// - a day within the OLE automation date range (years 100 to 9999), the
//   range the date routines turn into a day;
// - codes and sort numbers the reader replaces or only orders by: within the
//   integer type the file keeps them in, so that none is ever wrapped;
// - texts of the program's own data files, as a restore takes them from a
//   backup, by the length of their field: a document's name (dish, menu,
//   diary, day, person, folder) at most kNameChars, what every name box and
//   the renaming take, a food's name at most kFoodNameChars, what the food
//   editor's box takes (the shipped names reach 57; 127 characters of
//   CP932 fill at most the 254 bytes an export record keeps whole); the
//   imports and the drops cut a longer name to these, and a restore cuts
//   one too: a name is only shown, never computed with, and an older
//   build's import or drop kept names up to 41 characters that a refusal
//   would leave in no restorable backup. Other lines at most kLineChars,
//   what the program's line boxes take at all; a code, a day or a unit text
//   at most kShortChars, what those text fields keep; a memo at most
//   kMemoChars, sixteen times the 65,535 an export record keeps (the memo
//   boxes set no limit of their own, and a memo is shown in its box only,
//   never in a list).

#include <QHash>
#include <QString>
#include <QStringList>

#include <limits>

namespace zz::foreign {

struct Bound {
    double lo = -std::numeric_limits<double>::max();
    double hi = std::numeric_limits<double>::max();
    bool loOpen = false;  // lo itself is out
    bool hiOpen = false;  // hi itself is out
    bool zeroToo = false; // 0 is in as "not given", whatever lo is
    bool whole = false;   // only whole numbers (a code of a list)

    bool contains(double v) const;
    // SQL: true when expr is within. NULL (an empty value) passes when
    // nullPasses; otherwise it is out, as NaN turns into NULL when stored.
    QString sql(const QString& expr, bool nullPasses = true) const;
    // SQL: true when expr, read as SQLite reads a number in a total or a
    // comparison, is within, whatever its storage class: a text or a blob by
    // the number at its start ('5000 kcal' is 5000), one with no number at
    // its start ('kcal', '') is out. A whole bound (a code, a count) takes
    // integers and reals only: the program writes no code as a text, and a
    // code's readers do not agree on one ('40e-1x' is 4, 40 or 0). NULL
    // passes: a column that takes no NULL has its default put in its place
    // when its row is written.
    QString sqlAsRead(const QString& expr) const;
};

inline constexpr double kMaxGrams = 1e7;
inline constexpr int kMaxServings = 99;
inline constexpr double kMaxAgeYears = 120;
inline constexpr double kMaxHeightCm = 250;
inline constexpr double kMaxWeightKg = 300;

inline constexpr double kMaxKcal = 1000;
inline constexpr double kMaxKJ = 4200;
inline constexpr double kMaxMl = 1e5;
inline constexpr double kMaxPercent = 100;

inline constexpr Bound kNumber{};
inline constexpr Bound kRefuseRate{.lo = 0, .hi = 100, .hiOpen = true};
inline constexpr Bound kWeightChange{.lo = 10, .hi = 2000, .zeroToo = true};
inline constexpr Bound kUnitWeight{.lo = 0, .hi = kMaxGrams, .loOpen = true};
inline constexpr Bound kGrams{.lo = 0, .hi = kMaxGrams};
inline constexpr Bound kServings{.lo = 1, .hi = kMaxServings, .whole = true};
inline constexpr Bound kAge{.lo = 0, .hi = kMaxAgeYears};
inline constexpr Bound kHeight{.lo = 0, .hi = kMaxHeightCm};
inline constexpr Bound kWeight{.lo = 0, .hi = kMaxWeightKg};
inline constexpr Bound kCode{.lo = double(std::numeric_limits<qint32>::min()),
                             .hi = double(std::numeric_limits<qint32>::max())};
inline constexpr Bound kSex{.lo = 0, .hi = 1, .whole = true};
inline constexpr Bound kPregnancy{.lo = 0, .hi = 4, .whole = true};
inline constexpr Bound kFeeding{.lo = 0, .hi = 1, .whole = true};
inline constexpr Bound kBmsMethod{.lo = 0, .hi = 4, .whole = true};
inline constexpr Bound kDayShare{.lo = 1, .hi = kMaxPercent, .zeroToo = true, .whole = true};

inline constexpr double kMaxKcalPerDay = 20000;
inline constexpr double kMaxActivity = 5;
inline constexpr double kMaxIntake = 1e10;
inline constexpr Bound kBms{.lo = -kMaxKcalPerDay, .hi = kMaxKcalPerDay};
inline constexpr Bound kActivity{.lo = 0, .hi = kMaxActivity};
inline constexpr Bound kStoreUp{.lo = 0, .hi = kMaxKcalPerDay};
inline constexpr Bound kIncWeight = kWeight;
inline constexpr Bound kIntake{.lo = -kMaxIntake, .hi = kMaxIntake};
// What the person editor's intake and target boxes take of kIntake: they
// take no sign (a negative figure is only ever derived).
inline constexpr Bound kIntakeBox{.lo = 0, .hi = kMaxIntake};

// The program's compiled code lists: the physical activity levels the person
// editor offers and the meals of the menu and diary editors. Tests hold them
// equal to the shipped tables ActLevel and Meal.
inline constexpr int kActivityLevels = 3; // 0 .. 2
inline constexpr int kMeals = 4;          // 1 .. 4
inline constexpr Bound kActivityLevel{.lo = 0, .hi = kActivityLevels - 1, .whole = true};
inline constexpr Bound kMeal{.lo = 1, .hi = kMeals, .whole = true};

// Days as OLE automation numbers: 0100-01-01 to 9999-12-31 23:59:59.
inline constexpr Bound kOleDay{.lo = -657434, .hi = 2958465.999988426};

// What an integer field of a file can hold at all; a code that only has to
// fit its type.
inline constexpr Bound kInt8{.lo = -128, .hi = 127, .whole = true};
inline constexpr Bound kInt16{.lo = -32768, .hi = 32767, .whole = true};
inline constexpr Bound kInt32{.lo = -2147483648.0, .hi = 2147483647.0, .whole = true};
inline constexpr Bound kByte{.lo = 0, .hi = 255, .whole = true};

// Text lengths in characters (see above).
inline constexpr int kNameChars = 20;
inline constexpr int kFoodNameChars = 127;
inline constexpr int kLineChars = 32767;
inline constexpr int kShortChars = 255;
inline constexpr int kMemoChars = 1 << 20;

// SQL: true when expr, a text or a blob, starts with a number as SQLite
// reads one (blanks, a sign, then a digit, or a point and a digit).
QString sqlStartsWithNumber(const QString& expr);

// A number as the bounds' messages and SQL write it: all 17 digits.
QString numberText(double v);

// A box's refusal of a value outside its bound, naming the box and what it
// takes ("重量変化率は0、または10以上2000以下で入力してください。"); empty
// when v is within. The lower end is left out where it is 0 and v is above
// the upper end, so that the refuse rate keeps its short message.
QString boxRefusal(const QString& box, const Bound& b, double v);

// The bound of a nutrient's value per 100 g of food, by the unit text of its
// property ("g", "mg", "μg" or "µg", "kcal", "kJ", "mL").
Bound nutrientBound(const QString& unit);

// The bound of each nutrient column, from the units of a list of columns.
class NutrientBounds {
public:
    NutrientBounds() = default;
    // column -> unit text; a column not listed gets the bound of an unknown unit.
    explicit NutrientBounds(const QHash<QString, QString>& units);
    // The program's compiled list of nutrients and units (core/nutrients/CompiledNutrients.h).
    static const NutrientBounds& Compiled();

    Bound of(const QString& column) const;
    // Columns with a unit the program does not know (none for the shipped table).
    QStringList unknownUnits() const;

private:
    QHash<QString, QString> m_units; // lower-case column -> unit
};

} // namespace zz::foreign

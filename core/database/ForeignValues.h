#pragma once
// The one check of numbers that come from outside: dropped export files and
// the import window's foreign databases. A number must keep its bound before
// it may enter the food master, a library or a person. The same bounds are
// given as SQL for the imports that filter rows inside the database.
//
// The bounds and why:
// - every number is finite: NaN and infinities never enter;
// - nutrient values >= 0: no content is negative;
// - refuse rate 0 <= Ref < 100: the food-master editor refuses 100 or more
//   (no edible part; the gross rule would divide by zero);
// - weight-change rate 0 (not given) or 10 to 2000 %: the official tables
//   span 18 to 1500; the margin keeps room for user foods, and a rate below
//   10 would multiply a gross weight more than tenfold;
// - unit weights above 0 and net and gross weights from 0, both up to
//   kMaxGrams (ten tonnes): far beyond any dish or menu, and small enough
//   that totals over many rows keep their precision;
// - servings 1 to kMaxServings: what the dish editor's servings box takes;
// - a person's age, height and weight from 0 up to what the person editor's
//   boxes take (0 is a person whose basic data are not yet entered);
// - classification codes: within the 32-bit integers the food master keeps.

#include <QString>

#include <initializer_list>
#include <limits>

namespace zz::foreign {

struct Bound {
    double lo = -std::numeric_limits<double>::max();
    double hi = std::numeric_limits<double>::max();
    bool loOpen = false;  // lo itself is out
    bool hiOpen = false;  // hi itself is out
    bool zeroToo = false; // 0 is in as "not given", whatever lo is

    bool contains(double v) const;
    // SQL: true when expr is within. NULL (an empty value) passes when
    // nullPasses; otherwise it is out, as NaN turns into NULL when stored.
    QString sql(const QString& expr, bool nullPasses = true) const;
};

inline constexpr double kMaxGrams = 1e7;
inline constexpr int kMaxServings = 99;
inline constexpr double kMaxAgeYears = 120;
inline constexpr double kMaxHeightCm = 250;
inline constexpr double kMaxWeightKg = 300;

inline constexpr Bound kNumber{};
inline constexpr Bound kNutrient{.lo = 0};
inline constexpr Bound kRefuseRate{.lo = 0, .hi = 100, .hiOpen = true};
inline constexpr Bound kWeightChange{.lo = 10, .hi = 2000, .zeroToo = true};
inline constexpr Bound kUnitWeight{.lo = 0, .hi = kMaxGrams, .loOpen = true};
inline constexpr Bound kGrams{.lo = 0, .hi = kMaxGrams};
inline constexpr Bound kServings{.lo = 1, .hi = kMaxServings};
inline constexpr Bound kAge{.lo = 0, .hi = kMaxAgeYears};
inline constexpr Bound kHeight{.lo = 0, .hi = kMaxHeightCm};
inline constexpr Bound kWeight{.lo = 0, .hi = kMaxWeightKg};
inline constexpr Bound kCode{.lo = double(std::numeric_limits<qint32>::min()),
                             .hi = double(std::numeric_limits<qint32>::max())};

struct Field {
    QString name;
    double value = 0;
    Bound bound;
};
// "name = value" of the first field out of its bound; empty when all are in.
QString firstOut(std::initializer_list<Field> fields);

} // namespace zz::foreign

#pragma once
// The food master editor without its window: the texts of its boxes, the
// normalising of each box on leave, the input checks in their order, the
// portion-unit list and the save of zmst, tan_m and w_chg_zai in one
// transaction.

#include "core/database/StepProgress.h"
#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "platform/db/Database.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

class TNutritionPropertys;

namespace zz {

// One nutrient box: the zmst column and how its value is written.
struct FoodNutrientField {
    QString field;
    QString format;   // display format; also the text of an empty box on leave
    qint32 digit = 0; // 0: the value is saved as an integer
    QString label;    // name label: the property's two header lines
    QString unit;     // unit label
};

// One portion unit of the list.
struct FoodUnit {
    QString tan;
    QString weight;   // grams, "0.00"
    qint32 cd = 0;
    qint32 jun = 0;
};

// The portion units as the editor lists them.
class FoodUnitList {
public:
    std::vector<FoodUnit>& items() { return m_items; }
    const std::vector<FoodUnit>& items() const { return m_items; }

    void addBaseUnits(); // g and kg
    // Fills the list from tan_m rows ordered by jun; of several rows with one
    // jun only the first shows (the others stay in m_hidden and are saved back).
    void loadRows(const db::RowSet& rows);
    // The unit a new item starts with: code the larger of 3 and one more
    // than the largest code, order the item count with the new item + 1.
    FoodUnit newUnit() const;
    // Deletes a unit of code 3 or more and renumbers every order to its
    // position (0, 1, 2, ...). False (nothing changes) for g, kg or a bad index.
    bool remove(int index);
    // Exchanges the orders of the item and its neighbour and sorts by order;
    // returns the moved item's new index, or -1 when it cannot move.
    int moveUp(int index);
    int moveDown(int index);
    // Units with the same order as a listed one, kept so a save keeps them.
    const std::vector<FoodUnit>& hidden() const { return m_hidden; }
    void clear() { m_items.clear(); m_hidden.clear(); }

private:
    int exchange(int index, int other);
    std::vector<FoodUnit> m_items;
    std::vector<FoodUnit> m_hidden;
};

// What the boxes hold.
struct FoodEditState {
    QString code;
    bool codeEnabled = true;
    QString name;
    int gunIndex = -1;
    int touIndex = -1;
    int zinIndex = -1;
    int kubunIndex = -1;           // 0 animal, 1 other
    QStringList nutrients;         // one text per nutrient field
    QString ref = QStringLiteral("0");
    QString wca = QStringLiteral("0");
    FoodUnitList units;
};

// The control an input check stops at.
enum class FoodEditControl { Code, Name, Gun, Tou, Zin, Kubun, Nutrient, Ref, Wca };

struct FoodEditProblem {
    FoodEditControl control;
    int index = -1;   // box index for nutrient and rate boxes (rates follow the nutrients)
    QString message;
};

class FoodEditLogic {
public:
    FoodEditLogic(db::Connection& connection, std::vector<FoodNutrientField> fields,
                  std::vector<GunRecord> gun, std::vector<TouRecord> tou, std::vector<ZinRecord> zin,
                  LogWriter log = {});

    static std::vector<FoodNutrientField> fieldsOf(TNutritionPropertys& properties);

    const std::vector<FoodNutrientField>& fields() const { return m_fields; }
    const std::vector<GunRecord>& gun() const { return m_gun; }
    const std::vector<TouRecord>& tou() const { return m_tou; }
    const std::vector<ZinRecord>& zin() const { return m_zin; }
    QStringList gunItems() const;
    QStringList touItems() const;
    QStringList zinItems() const;
    static QStringList kubunItems();

    // --- normalising on leave
    static QString leaveCode(const QString& text);
    static QString leaveNutrient(const QString& text, const QString& format);
    static QString leaveRate(const QString& text);
    static QString leaveWeight(const QString& text);  // the unit dialog's weight box
    // A unit's weight as the unit list holds it. Never through a text of six
    // decimals: those of 2,148 g and more are no number to leaveWeight.
    static QString weightText(double grams);
    static bool numeric(const QString& text, double* value = nullptr);

    // --- state
    qint32 PecNo = 0;
    QString ZaiCode;

    // An empty state for a new food (base units, format texts in the boxes).
    FoodEditState newState() const;
    // Reads the food from zmst (and its units); nothing when it cannot be read.
    std::optional<FoodEditState> load(qint32 pecNo);
    // Reads the units of the loaded food (ZaiCode set) into the state; a
    // failed read leaves them empty (line logged).
    void loadUnits(FoodEditState& state);
    // Refills from the shipped copy zmst2 every box but the units; false when
    // the food has no shipped row or it cannot be read.
    bool reset(FoodEditState& state);

    // The first failing check, or nothing when the input is complete.
    std::optional<FoodEditProblem> checkInput(const FoodEditState& state);
    // True while the number box is open and another food already has its
    // number. A new food whose first save failed holds its serial number
    // already, so the check must not depend on it being 0.
    bool checkExisting(const FoodEditState& state);

    // Writes the food; a new one first takes its serial number from newPecNo
    // (kept even when the save fails). False (rolled back, line logged) on failure.
    // A new food never overwrites another food's row: when its number turns
    // out taken, the save fails and the next save takes a fresh number.
    bool save(FoodEditState& state, const std::function<std::optional<qint32>()>& newPecNo);

private:
    // The value behind each box's text as read (by column name): a box whose
    // text was not changed saves this value, so a value with more decimals
    // than its format shows (a weight-change rate of 99.7 shown as "100")
    // is not rounded by a save that did not touch it.
    using ShownValues = std::map<QString, std::pair<QString, double>>;
    bool fillFrom(const db::RowSet& rows, FoodEditState& state, ShownValues& shown) const;
    double valueOf(const QString& field, const QString& text) const;
    // A nutrient box's value as a save writes it (whole where it has no decimals).
    double savedValue(const FoodNutrientField& f, const QString& text) const;
    void log(const QString& line) const;

    db::Connection& m_con;
    bool m_stored = false; // zmst holds this food (loaded, or saved once)
    ShownValues m_shown;
    std::vector<FoodNutrientField> m_fields;
    std::vector<GunRecord> m_gun;
    std::vector<TouRecord> m_tou;
    std::vector<ZinRecord> m_zin;
    LogWriter m_log;
};

} // namespace zz

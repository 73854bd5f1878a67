#pragma once
// The food master browser's work without a window: the list query and its
// conditions (class of a tree node, search word), the list rows, deleting
// unused foods, reclassifying foods and the list's sort order.
//
// Text typed by the user reaches SQL only as a bound parameter; class codes
// come from the classification lists and are written as integer literals.

#include "core/database/StepProgress.h"
#include "core/lists/TGunList.h"
#include "core/lists/TTouList.h"
#include "core/lists/TZinList.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TNutritionPropertys;

namespace zz {

// One nutrient column of the list.
struct FoodColumn {
    QString field;     // column of Zmst
    QString caption;   // the property's name
    QString format;    // display format
    bool visible = true;
};

// One food of the list.
struct FoodListItem {
    qint64 pecNo = 0;
    QString code;
    QString name;
    QString caption;        // code, one blank, name
    QStringList subItems;   // one text per nutrient column, then PecNo
};

// The condition part of the list query in force, with its parameters.
struct FoodCondition {
    QString where;          // empty: every food
    db::Params params;
    bool operator==(const FoodCondition&) const = default;
};

// What a tree node selects.
enum class FoodClassKind { Root, FoodGroupNode, FoodGroupLeaf, DiabetesLeaf, KidneyLeaf };

// A food-group node: one major group with its minor groups, in list order.
struct FoodGroupNode {
    QString daiName;
    std::vector<GunRecord> leaves;
};

enum class FoodClassColumn { FoodGroup, Diabetes, Kidney };

enum class DeleteOutcome { Deleted, InUse };

class FoodMasterBrowser {
public:
    FoodMasterBrowser(db::Connection& connection, std::vector<FoodColumn> columns,
                      LogWriter log = {});

    const std::vector<FoodColumn>& columns() const { return m_columns; }

    // The nutrient columns of the program's property table, in its order.
    static std::vector<FoodColumn> columnsOf(TNutritionPropertys& properties);
    // Copies of the program's loaded classification lists (empty where one is not loaded).
    struct Classifications {
        std::vector<GunRecord> gun;
        std::vector<TouRecord> tou;
        std::vector<ZinRecord> zin;
    };
    static Classifications loadedClassifications();

    // --- conditions
    // The name contains the word, or the food number starts with it.
    static FoodCondition wordCondition(const QString& word);
    // A tree node's condition, joined by AND with the word when one is given.
    static FoodCondition classCondition(FoodClassKind kind, const std::vector<int>& codes,
                                        const QString& word);

    // --- list
    // Foods matching the condition, by food number; retired numbers
    // ("（欠番）") are left out. Nothing on failure (after its log line).
    std::optional<std::vector<FoodListItem>> load(const FoodCondition& condition) const;

    // --- changes
    // Deletes each food no ingredient row uses (its Zmst and tan_m rows), in
    // one transaction; a food in use stays. One outcome per serial number, in
    // order; nothing (rolled back, logged) on failure.
    std::optional<std::vector<DeleteOutcome>> deleteFoods(const std::vector<qint64>& pecNos) const;
    // Writes the class code into every listed food, in one transaction;
    // false (rolled back) on failure.
    bool changeCategory(FoodClassColumn column, int code, const std::vector<qint64>& pecNos) const;

    // --- trees and sorting
    static std::vector<FoodGroupNode> groupFoodGroups(const std::vector<GunRecord>& records);
    static QString touText(const TouRecord& r);   // name(name2)
    static QString zinText(const ZinRecord& r);
    // Sort order of two list texts: numbers by value, other text by the
    // locale's case-insensitive order. Negative, zero or positive.
    static int compareTexts(const QString& a, const QString& b);

    static constexpr const char* kRetired = "（欠番）";

private:
    db::Connection& m_con;
    std::vector<FoodColumn> m_columns;
    LogWriter m_log;
    void log(const QString& line) const;
};

} // namespace zz

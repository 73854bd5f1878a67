#pragma once
// The dish library: read view "Ry_LibTree", info table "Ry_Lib", ingredient
// rows in "Ry_Lib_s".

#include "documents/DishTotals.h"
#include "documents/TKTFiles.h"
#include "documents/TNutrition.h"

#include <QStringList>

#include <optional>
#include <vector>

class TRyouriFile;

class TRyouriFiles : public TKTFiles {
public:
    TRyouriFiles(zz::DocumentEnvironment& env, const QString& DB, const QString& Tbl = QStringLiteral("Ry_LibTree"),
                 const QString& InfoTbl = QStringLiteral("Ry_Lib"));

    std::unique_ptr<TKTFile> CreateItem(const TFileInfo& info) override;
    TKTFile* CreateNewItem(TKTFile* parent) override;
    std::unique_ptr<TKTFile> ReadRowData(const zz::db::RowSet& rows, int row, TFileInfo info) override;
    void PrepareRowReading(const zz::db::RowSet& rows) override;
    // The whole library of the files' own read view: its dish rows, with
    // their totals summed from the ingredient rows (DishTotals) rather than
    // read through the view's one TOTAL() per nutrient and ingredient row.
    void ReadItems(TKTFile* parent, const QString& filter) override;
    QString ReadSql(const QString& filter) const override;

    TRyouriFile* GetDish(qint32 code) const;

    static constexpr const char* kDataTbl = "Ry_Lib_s";
    static constexpr const char* kReadView = "Ry_LibTree";

private:
    // The nutrient columns of the rows being read, each with its column in
    // the rows (-1: not there), found once per read.
    QStringList m_nutrientNames;
    std::vector<int> m_nutrientColumns;
    const zz::db::RowSet* m_nutrientRows = nullptr;
    // The rows being read, with their memo and servings columns.
    const zz::db::RowSet* m_dishRows = nullptr;
    int m_memoColumn = -1;
    int m_servingsColumn = -1;
    // The totals of the read in progress, when summed here.
    std::optional<zz::DishTotals> m_totals;
    // The zero totals records of the read in progress, copied into each dish.
    std::optional<TNutrition> m_nutrients;
};

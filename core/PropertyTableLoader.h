#pragma once
// Reads a nutrient property table in display order for TNutritionPropertys
// and TIBNutritionPropertys: the rows as the table yields them (ordered by
// its Jun column when it has one), each with its Visible flag taken from the
// settings table (ColName / IBColName) where that holds the nutrient, so a
// choice saved in the settings window survives the restart.

#include <QString>
#include <QStringList>

#include <functional>

namespace zz::db { class Connection; class RowSet; }

namespace zz {

class PropertyTableLoader {
public:
    using RowHandler = std::function<void(const db::RowSet& rows, int row, bool visible)>;

    // Logs "<owner>.Create-ADODataSet[<table>]Open ERR!" when the table cannot
    // be read or lacks a column of `columns`, and
    // "<owner>.Create-ADODataSet[<table>]Reading ERR!" when it holds no row.
    static bool load(db::Connection& db, const QString& owner, const QString& table,
                     const QString& settingsTable, const QStringList& columns,
                     const RowHandler& each);
};

} // namespace zz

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

// The columns every property table has, read once here for both lists.
struct PropertyRow {
    QString FieldName; // Col
    QString Name;
    QString Format;
    QString PName1, PName2, PName3;
    QString PTanni;
    qint32 Digit = 0;
    bool Visible = false; // the settings table's choice where it holds one
};

class PropertyTableLoader {
public:
    // common: the row's shared columns; rows/row: the row itself, for the
    // columns only one list has.
    using RowHandler = std::function<void(const PropertyRow& common, const db::RowSet& rows, int row)>;

    // Requires the shared columns and `extraColumns`. Logs
    // "<owner>.Create-ADODataSet[<table>]Open ERR!" when the table cannot be
    // read or lacks one of them, and
    // "<owner>.Create-ADODataSet[<table>]Reading ERR!" when it holds no row.
    static bool load(db::Connection& db, const QString& owner, const QString& table,
                     const QString& settingsTable, const QStringList& extraColumns,
                     const RowHandler& each);
};

} // namespace zz

#pragma once
// The one table of every field the program reads from outside: each field of
// each record of the document export file, and each column the import window
// reads from the older version's data and from the catering system's
// database. For each field: how it is stored and its bound, taken from what
// the program's own editors and lists can hold (ForeignValues.h says why):
// a code in its list, a number in its box's range, a nutrient by its unit, a
// text by the length its field keeps. Every reader checks by this table and
// keeps no bound of its own: a dropped file with any field out of its bound is
// refused whole, an imported row out of its bound is left out and counted.
//
// The same table bounds each column of the program's own data files as a
// restore takes them from a backup (dataFileFields): a backup is a file from
// outside too, and its values enter the same totals.
//
// A number too large for the type its value is stored in is out of bounds
// (a bound never reaches beyond the stored type); NaN and infinities are out.

#include "core/database/ForeignValues.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zz::foreign {

enum class Stored {
    // fields of an export record, at an offset of the record
    Int8,
    Int16,
    Int32,
    Bool8,  // a byte: 0 false, anything else true
    Single,
    Double,
    OleDay, // a Double day number, staged as an ISO day
    Ansi,   // CP932 bytes up to the first NUL; the bound is on their number
    Utf16,  // UTF-16LE units up to the first NUL unit; the bound is on their number
    // columns of a foreign table
    Number, // a number with its bound
    Text,   // a free text; bound.hi is the length the import cuts it to (none: any),
            // or for a data file's column the length its field keeps
    Key,    // matched, renumbered or tested only, never kept as read: any value
};

struct ForeignField {
    QString source;  // the record ("TPDataRecord") or the foreign table ("個人ﾃﾞｰﾀﾌｧｲﾙ")
    QString name;    // the field or the column
    Stored stored = Stored::Number;
    int offset = -1; // byte offset in its record; -1 for a column
    int width = 0;   // bytes of the field in its record
    Bound bound;     // a number's bound, or the bound of a text's length
    // Where the reader puts the value ("FileIn_D_Ry.Meal"); empty when the
    // value is read but not kept (a code the reader replaces, a padding-like
    // constant) or only matched.
    QString staged;
    // A column of the program's own data files (source: its table).
    bool dataFile = false;
    // A name: an import, a drop and a restore cut a longer one to bound.hi
    // (what the program's name boxes take) instead of refusing it.
    bool cut = false;

    bool IsRecordField() const { return offset >= 0; }
    bool IsText() const { return stored == Stored::Ansi || stored == Stored::Utf16 || stored == Stored::Text; }
    // Whether a reader checks it: every record field, and the foreign columns
    // that hold a number.
    bool IsChecked() const { return IsRecordField() || stored == Stored::Number; }
};

// The table, in record (or foreign table) order, each field in its order.
const QList<ForeignField>& foreignFields();
// The fields of one record or foreign table.
QList<ForeignField> fieldsOf(const QString& source);
// The record names of the export file, in table order.
QStringList exportRecords();

// The columns of a table of the program's own data files, each with its
// bound (table names compare as SQLite's do, without case). A table of
// reference intakes, one per reference-intake property and named by its
// column, has the fields of kIntakeTables.
QList<ForeignField> dataFileFields(const QString& table);
inline const QString kIntakeTables = QStringLiteral("(reference intakes)");

} // namespace zz::foreign

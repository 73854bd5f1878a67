#pragma once
// The program's own layout of its data files: for each file the tables it
// keeps there (Dummy and those the table catalogue places in it) with the
// columns the schema gives them, and the statements that make the file
// (its tables with their types, keys and defaults, and their indexes). The
// build writes it from the shipped databases it generates (zz_makedb), so it
// cannot drift from them. A restore checks each member of a backup against
// it, never against the live files, whose state must not change the verdict,
// and makes each restored file afresh from it.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zz::backup {

struct TableLayout {
    QString name;
    QStringList columns;
};

// File name -> its tables, in catalogue order.
using FileLayouts = QHash<QString, QList<TableLayout>>;
// File name -> the statements that make it, in the shipped file's order.
using FileSchemas = QHash<QString, QStringList>;

// The layout compiled into the program.
const FileLayouts& ShippedLayout();
const FileSchemas& ShippedSchema();

// Reads the generated text: one line per table, file, table and columns
// separated by tabs.
FileLayouts ParseLayout(const QString& text);
// One line per statement: file, tab, the statement with backslash, newline,
// carriage return and tab escaped as \\, \n, \r and \t.
FileSchemas ParseSchema(const QString& text);

} // namespace zz::backup

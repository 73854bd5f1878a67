#pragma once
// The program's own layout of its data files: for each file the tables it
// keeps there (Dummy and those the table catalogue places in it) with the
// columns the schema gives them. The build writes it from the shipped
// databases it generates (zz_makedb), so it cannot drift from them. A
// restore checks each member of a backup against it, never against the live
// files, whose state must not change the verdict.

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

// The layout compiled into the program.
const FileLayouts& ShippedLayout();

// Reads the generated text: one line per table, file, table and columns
// separated by tabs.
FileLayouts ParseLayout(const QString& text);

} // namespace zz::backup

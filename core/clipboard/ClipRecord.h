#pragma once
// One entry of the program clipboard: the codes of a document at up to four
// table levels, its folder, and for each level the SQL select-list fragment
// ("cols FROM table WHERE ...", without SELECT) and filter that pick the rows
// to copy. The fragments are built by the document classes from table names,
// column lists and integer codes only, never from user text.

#include "core/clipboard/TKTFileType.h"

#include <QObject>
#include <QPointer>
#include <QString>

struct ClipRecord {
    qint32 Code1 = 0;
    qint32 Code2 = 0;
    qint32 Code3 = 0;
    qint32 Code4 = 0;
    qint32 FolderCode = 0;
    QString Info;
    QString InfoFilter;
    QString Data;
    QString DataFilter;
    QString Data_s;
    QString Data_sFilter;
    QString Data_ss;
    QString Data_ssFilter;
    // The source document. A weak reference: it reads null once the document
    // is destroyed, so an entry never points at a freed object.
    QPointer<QObject> KTFile;
    bool PastEnd = false;
    TKTFileType FileType = ftRoot;
};

#pragma once
// The record a document object is built from: one row of a library's info
// table plus the table names the library knows for it.

#include "core/clipboard/TKTFileType.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class TKTFile;
class TKTFiles;

struct TFileInfo {
    TKTFiles* FileSys = nullptr;
    qint32 Code = 0;
    QString Name;
    QDateTime Date;
    // Mk_Date as the row holds it, when read from a row: made a date when
    // first asked for (a library of thousands shows few of its dates).
    QString DateText;
    TKTFileType FileType = ftRoot;
    TKTFile* ObjParent = nullptr;
    qint32 ParentCode = 0;
    QString DBPath;
    QString InfoTbl;
    QString TblName;
    QString DataTbl;
    QString DataTbl_s;
    QString WTblName;
    QString WTbl_s;
    QString Memo;
    QDate Day;
    QDate SctDay;
    qint32 SortNo = 0;
    qint32 ExtData = 0;
};

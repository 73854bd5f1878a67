/*
 * Builds the diary library's documents. Rows of the Diary table become TDiFile objects when their
 * kind is one of the three diary kinds and plain TKTFile items otherwise, each with D_Ko as its
 * data table. New diaries of every kind go through createNew, which fills the base info with a
 * fresh code, the current time, today as day and selected day, adopts the item and lists it in
 * tmpItem. Receive builds such a new item in the source's kind, lets it copy the source's data
 * while the environment shows busy, and frees it again when the copy fails.
 */
#include "documents/TDiFiles.h"

#include "documents/TDiFile.h"
#include "platform/db/Database.h"

using namespace zz;

namespace {
bool isDiaryKind(TKTFileType kind)
{
    return kind == ftCallender || kind == ftPsnlCallender || kind == ftPMCallender;
}
} // namespace

TDiFiles::TDiFiles(DocumentEnvironment& env, const QString& DB)
    : TKTFiles(env, DB, QStringLiteral("Diary"), QStringLiteral("Diary"))
{
    RootName = QStringLiteral("ダイアリー");
    FileIConIndex = 6;
    FolderIconIndex = 2;
    OpenIconIndex = 10;
    ReadAll();
}

std::unique_ptr<TKTFile> TDiFiles::ReadRowData(const db::RowSet& rows, int row, TFileInfo info)
{
    // The selected day is read only when the row set has a SelectDay column; otherwise info keeps
    // the SctDay it was passed with.
    if (rows.columnIndex(QStringLiteral("SelectDay")) >= 0)
        info.SctDay = rows.toDate(row, QStringLiteral("SelectDay"));
    return TKTFiles::ReadRowData(rows, row, info);
}

std::unique_ptr<TKTFile> TDiFiles::CreateItem(const TFileInfo& info)
{
    TFileInfo fi = info;
    fi.DataTbl = QStringLiteral("D_Ko");
    if (isDiaryKind(fi.FileType))
        return std::make_unique<TDiFile>(fi);
    return std::make_unique<TKTFile>(fi);
}

TDiFile* TDiFiles::createNew(TKTFile* parent, TKTFileType kind)
{
    if (!parent)
        parent = Root();
    TFileInfo fi = BaseInfo();
    fi.Code = GetNewCode();
    fi.FileType = kind;
    fi.Date = QDateTime::currentDateTime();
    fi.Day = QDate::currentDate();
    fi.SctDay = QDate::currentDate();
    fi.ObjParent = parent;
    fi.ParentCode = parent ? parent->FileCode() : 0;
    TKTFile* obj = Adopt(CreateItem(fi));
    tmpItem.Add(obj);
    return qobject_cast<TDiFile*>(obj);
}

TKTFile* TDiFiles::CreateNewItem(TKTFile* parent)
{
    return createNew(parent, ftCallender);
}

TDiFile* TDiFiles::CreateNewPDiary()
{
    return createNew(Root(), ftPsnlCallender);
}

TDiFile* TDiFiles::CreateNewPMDiary()
{
    return createNew(Root(), ftPMCallender);
}

TDiFile* TDiFiles::GetDiary(qint32 code) const
{
    // Code 0 gives null without a lookup, and an item that is not a TDiFile also gives null
    // through the cast.
    return code ? qobject_cast<TDiFile*>(GetItem(code)) : nullptr;
}

TKTFile* TDiFiles::Receive(TKTFile* recFolder, const ClipRecord& recData)
{
    // Only diaries paste here; the copy keeps the kind of its source.
    if (!isDiaryKind(recData.FileType))
        return nullptr;
    TDiFile* obj = createNew(recFolder, recData.FileType);
    if (!obj)
        return nullptr;
    m_env.SetBusy(true);
    const bool ok = obj->ReceiveDB(recFolder, recData);
    m_env.SetBusy(false);
    if (!ok) {
        FreeItem(obj);
        return nullptr;
    }
    return obj;
}

/*
 * Builds the menu library tree. Every item gets the library's read view and info table plus the
 * fixed stored and work table names, rows of type ftMenu become TKoFile and any other type a plain
 * TKTFile. The public constructor reads all rows at once, while the NoRead one leaves reading to a
 * derived constructor.
 */
#include "documents/TKoFiles.h"

#include "documents/TKoFile.h"

using namespace zz;

TKoFiles::TKoFiles(DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& infoTbl)
    : TKTFiles(env, DB, Tbl, infoTbl)
{
    RootName = QStringLiteral("献立ライブラリ");
    FileIConIndex = 5;
    FolderIconIndex = 1;
    OpenIconIndex = 9;
    ReadAll();
}

TKoFiles::TKoFiles(DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& infoTbl, NoRead)
    : TKTFiles(env, DB, Tbl, infoTbl)
{
}

// The names are overwritten, not merged, so every item from CreateItem, CreateNewItem or
// ReadRowData uses the same tables.
void TKoFiles::setTables(TFileInfo& info) const
{
    // A new menu reads and writes like a stored one: read view for reads,
    // info table for writes.
    info.TblName = TblName;
    info.InfoTbl = InfoTbl;
    info.DataTbl = QString::fromLatin1(kDataTbl);
    info.DataTbl_s = QString::fromLatin1(kDataTbl_s);
    info.WTblName = QString::fromLatin1(kWorkTbl);
    info.WTbl_s = QString::fromLatin1(kWorkTbl_s);
}

std::unique_ptr<TKTFile> TKoFiles::CreateItem(const TFileInfo& info)
{
    TFileInfo fi = info;
    setTables(fi);
    if (fi.FileType == ftMenu)
        return std::make_unique<TKoFile>(fi);
    return std::make_unique<TKTFile>(fi);
}

TKTFile* TKoFiles::CreateNewItem(TKTFile* parent)
{
    // A null parent falls back to Root(). The parent code is 0 only if Root() is null as well.
    if (!parent)
        parent = Root();
    TFileInfo fi = BaseInfo();
    setTables(fi);
    fi.Code = GetNewCode();
    fi.FileType = ftMenu;
    fi.Date = QDateTime::currentDateTime();
    fi.ObjParent = parent;
    fi.ParentCode = parent ? parent->FileCode() : 0;
    // Adopt takes the created item and returns a raw pointer, which is also listed in tmpItem.
    TKTFile* obj = Adopt(CreateItem(fi));
    tmpItem.Add(obj);
    return obj;
}

std::unique_ptr<TKTFile> TKoFiles::ReadRowData(const db::RowSet& rows, int row, TFileInfo info)
{
    setTables(info);
    return TKTFiles::ReadRowData(rows, row, info);
}

// Returns null when no item has the code or when that item is not a TKoFile.
TKoFile* TKoFiles::GetMenu(qint32 code) const
{
    return dynamic_cast<TKoFile*>(GetItem(code));
}

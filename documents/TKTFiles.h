#pragma once
// A library: the in-memory tree of one kind of document. Every row of its
// read table becomes a document object linked to its folder, under a root
// object (code 0) that is not a row. The library owns its objects; it hands
// out codes, creates folders and documents, deletes subtrees, pastes
// clipboard entries and tells the windows that show it about changes.
//
// Concrete libraries call ReadAll() at the end of their constructor, so that
// the virtual row readers of the kind are the ones that run.

#include "core/clipboard/ClipRecord.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TFileInfo.h"
#include "documents/TKTFileList.h"
#include "documents/TRefForms.h"

#include <memory>
#include <vector>

class TKTClipBord;
class TKTFile;

class TKTFiles {
public:
    TKTFiles(zz::DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& InfoTbl);
    virtual ~TKTFiles();
    TKTFiles(const TKTFiles&) = delete;
    TKTFiles& operator=(const TKTFiles&) = delete;

    zz::DocumentEnvironment& Env() const { return m_env; }

    // Reads the items (root first) and links them to their folders.
    void ReadAll(const QString& filter = {});

    // --- properties ---
    int FileCnt() { return GetFileCnt(); }
    TKTFileList& Items() { return GetItems(); }
    const TKTFileList& NewItems() const { return tmpItem; }
    TKTFile* Root() const { return Item.Get(0); }
    QString useDB() const { return DBPath; }
    QString readTbl() const { return TblName; }
    QString writeTbl() const { return InfoTbl; }
    QString RootCaption() const { return RootName; }
    int FileIcon() const { return FileIConIndex; }
    int FolderIcon() const { return FolderIconIndex; }
    int OpenIcon() const { return OpenIconIndex; }
    zz::LibraryView* ActiveForm() const { return m_activeForm; }
    void SetActiveForm(zz::LibraryView* f) { m_activeForm = f; }
    const TRefForms& Forms() const { return RefForms; }

    // --- operations ---
    virtual int GetFileCnt();
    virtual qint32 GetNewCode() const;
    virtual TKTFileList& GetItems();
    // Builds the object of one row (row of rows); null skips the row.
    virtual std::unique_ptr<TKTFile> ReadRowData(const zz::db::RowSet& rows, int row, TFileInfo info);
    // Called once before the rows of a read are built, so that a kind can
    // find its columns once rather than once per row.
    virtual void PrepareRowReading(const zz::db::RowSet& rows) { (void)rows; }
    // The statement ReadItems reads the rows with: the whole read table, or
    // the rows the filter passes.
    virtual QString ReadSql(const QString& filter) const;
    virtual void ReadItems(TKTFile* parent, const QString& filter);
    virtual void LinkParents();
    virtual int MarkSubtree(TKTFile* obj);
    virtual TKTFile* GetItem(qint32 code) const;
    virtual TKTFile* CreateNewItem(TKTFile* parent);
    virtual std::unique_ptr<TKTFile> CreateItem(const TFileInfo& info);
    // Writes a new folder row under parent and returns the folder, or null.
    virtual TKTFile* CreateNewFolder(TKTFile* parent);
    virtual void ItemAdd(TKTFile* newFile);
    virtual bool SerchItem(const TKTFile* file) const;
    virtual TKTFile* Receive(TKTFile* recFolder, const ClipRecord& recData);
    virtual void FormAdd(zz::LibraryView* form);
    virtual void FormDelete(zz::LibraryView* form);
    virtual void RefreshForm(TKTFile* chgRoot);

    // The name a new folder under parent gets: "新しいフォルダ", then with [1], [2] ...
    QString NewFolderName(const TKTFile* parent) const;

    // Subtree deletion: documents first, then folders; a document that
    // refuses (open, or its rows could not be deleted) keeps itself and the
    // folders on its path.
    void Delete(int index);
    void Delete(TKTFile* obj);

    struct PasteResult {
        int pasted = 0;  // entries received into this library
        int moved = 0;   // of those, cut sources deleted
        int failed = 0;  // entries that could not be pasted (nothing written for them)
        QList<TKTFile*> created;
    };
    // Pastes every entry of the clipboard under folder. Each entry is one
    // transaction: the copy's rows and, for a cut, the deletion of the
    // source's rows commit together or not at all. A cut source open in an
    // editor stays (with its message) and its copy remains. After a cut the
    // clipboard is emptied.
    PasteResult Paste(TKTClipBord& clipboard, TKTFile* folder);

    // Frees a document object of this library (its rows are not touched).
    virtual void FreeItem(TKTFile* file);

protected:
    // Takes ownership of a new object and returns it.
    TKTFile* Adopt(std::unique_ptr<TKTFile> file);
    // Gives up ownership of an object (null when this library does not own it).
    std::unique_ptr<TKTFile> Release(TKTFile* file);
    TFileInfo BaseInfo() const;

    zz::DocumentEnvironment& m_env;
    TKTFileList Item;
    TKTFileList tmpItem;
    QString DBPath;
    QString TblName;
    QString InfoTbl;
    QString Tbl_s;
    TRefForms RefForms;
    QString RootName;
    int FileIConIndex = 0;
    int FolderIconIndex = 4;
    int OpenIconIndex = 8;

private:
    zz::LibraryView* m_activeForm = nullptr;
    std::vector<std::unique_ptr<TKTFile>> m_owned;
    // The columns every row has, in the rows being read; found once per read
    // (-1: not there, and a row read then fails as without the column).
    struct RowColumns {
        int code = -1, name = -1, date = -1, type = -1, parent = -1;
    };
    static RowColumns ColumnsOf(const zz::db::RowSet& rows);
    const zz::db::RowSet* m_readRows = nullptr;
    RowColumns m_readColumns;
};

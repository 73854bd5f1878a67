/*
 * Builds a library's document tree from its read table and keeps it in step with edits. ReadAll
 * adds a root object, reads the rows in parts through the row readers, adds the built objects to
 * Item and then links each one to its folder by code. The library owns every adopted object in
 * m_owned, while Item and tmpItem hold only weak slots. FreeItem takes an object out of both lists
 * and the clipboard before destroying it. Folder creation, subtree deletion and paste write to the
 * database first, then update the objects and tell the registered windows through RefreshForm,
 * which skips the active window.
 */
#include "documents/TKTFiles.h"

#include "core/clipboard/TKTClipBord.h"
#include "documents/TKTFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbValues.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

using namespace zz;

namespace {

// Rows of a library's read held at once.
constexpr int kRowsPerPart = 1024;

} // namespace

TKTFiles::TKTFiles(DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& infoTbl)
    : m_env(env), DBPath(DB), TblName(Tbl), InfoTbl(infoTbl)
{
}

TKTFiles::~TKTFiles()
{
    Item.Clear();
    tmpItem.Clear();
    // Children before their folders is not needed: folder links are weak.
    try {
        // Any exception while the owned objects are destroyed is logged and never leaves the
        // destructor.
        m_owned.clear();
    } catch (...) {
        m_env.Log(QStringLiteral("TKTFiles-Item-Dest ERR"));
    }
}

void TKTFiles::ReadAll(const QString& filter)
{
    ReadItems(nullptr, filter);
    LinkParents();
}

TKTFile* TKTFiles::Adopt(std::unique_ptr<TKTFile> file)
{
    // A null object is not stored and comes back as null, which ItemAdd ignores.
    TKTFile* raw = file.get();
    if (raw)
        m_owned.push_back(std::move(file));
    return raw;
}

std::unique_ptr<TKTFile> TKTFiles::Release(TKTFile* file)
{
    // Linear search by address. The pointer is moved out before erase, so the object outlives its
    // removal from m_owned.
    auto it = std::find_if(m_owned.begin(), m_owned.end(),
                           [file](const std::unique_ptr<TKTFile>& p) { return p.get() == file; });
    if (it == m_owned.end())
        return nullptr;
    std::unique_ptr<TKTFile> out = std::move(*it);
    m_owned.erase(it);
    return out;
}

TFileInfo TKTFiles::BaseInfo() const
{
    TFileInfo fi;
    // FileSys is a non-const pointer, so this const method casts away its constness.
    fi.FileSys = const_cast<TKTFiles*>(this);
    fi.DBPath = DBPath;
    fi.InfoTbl = InfoTbl;
    fi.TblName = TblName;
    return fi;
}

int TKTFiles::GetFileCnt()
{
    return GetItems().Count();
}

TKTFileList& TKTFiles::GetItems()
{
    return Item;
}

qint32 TKTFiles::GetNewCode() const
{
    QSet<qint32> used;
    for (int i = 0; i < Item.Count(); ++i)
        if (const TKTFile* f = Item.Get(i))
            used.insert(f->FileCode());
    for (int i = 0; i < tmpItem.Count(); ++i)
        if (const TKTFile* f = tmpItem.Get(i))
            used.insert(f->FileCode());
    // The smallest code from 15 up that neither list uses. With 15, 16 and 18 in use it returns
    // 17.
    qint32 code = 15;
    while (used.contains(code))
        ++code;
    return code;
}

std::unique_ptr<TKTFile> TKTFiles::ReadRowData(const db::RowSet& rows, int row, TFileInfo info)
{
    try {
        // The columns found once per read are reused when rows is the set being read; otherwise
        // they are looked up for this call.
        const RowColumns c = m_readRows == &rows ? m_readColumns : ColumnsOf(rows);
        info.Code = qint32(db::detail::toInt(rows.value(row, c.code)));
        info.Name = db::detail::toText(rows.value(row, c.name));
        // A text date is kept as text. Any other non-null value is converted to a date and time,
        // and a null leaves the date unset.
        if (const QVariant date = rows.value(row, c.date); date.typeId() == QMetaType::QString)
            info.DateText = date.toString();
        else if (!db::detail::isNullValue(date))
            info.Date = db::detail::toDateTime(date);
        const qint64 type = db::detail::toInt(rows.value(row, c.type));
        // An unknown type, or a row with the root type, throws into the handler below. The handler
        // logs the row by its Name and returns null, so the row is skipped.
        if (!isValidKind(int(type)) || type == ftRoot)
            throw db::DbError(QStringLiteral("bad Type"));
        info.FileType = TKTFileType(type);
        info.ObjParent = nullptr;
        info.ParentCode = qint32(db::detail::toInt(rows.value(row, c.parent)));
        info.FileSys = this;
        info.DBPath = DBPath;
        info.InfoTbl = InfoTbl;
        info.TblName = TblName;
        return CreateItem(info);
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TKTFileSystem.ReadRowData-") + rows.toText(row, QStringLiteral("Name")) +
                  QStringLiteral("エラー"));
        return nullptr;
    }
}

void TKTFiles::ReadItems(TKTFile* parent, const QString& filter)
{
    // When the whole library is read, the root object is added first, so Root() finds it at slot
    // 0.
    if (!parent) {
        TFileInfo fi = BaseInfo();
        fi.Code = 0;
        fi.Name = RootName;
        fi.FileType = ftRoot;
        ItemAdd(Adopt(CreateItem(fi)));
    }
    // The rows a part at a time (a large library's cells are not all held
    // at once); the items join the library once the read has ended, so that
    // a read that fails midway adds none, as a failed query does.
    struct EndOfRead {
        // Resets m_readRows on every way out of ReadItems, so the cached columns are not reused
        // after this read.
        const zz::db::RowSet*& rows;
        ~EndOfRead() { rows = nullptr; }
    } end{m_readRows};
    struct StopReading {}; // ends the read for a failure of the reading, not of the query
    std::vector<std::unique_ptr<TKTFile>> read;
    std::exception_ptr itemFailure;
    try {
        m_env.Connection().queryInParts(ReadSql(filter), kRowsPerPart, [&](const db::RowSet& rows) {
            try {
                // PrepareRowReading and the column lookup run again whenever a part arrives in a
                // row set other than the last one seen.
                if (m_readRows != &rows) {
                    PrepareRowReading(rows);
                    m_readColumns = ColumnsOf(rows);
                    m_readRows = &rows;
                }
                for (int r = 0; r < rows.count(); ++r) {
                    TFileInfo fi;
                    if (auto obj = ReadRowData(rows, r, fi))
                        read.push_back(std::move(obj));
                }
            } catch (...) {
                // The failure is kept and the query is stopped with StopReading. The handler below
                // ignores StopReading, so this is not logged as a failed query. The items read
                // before it are still added, and the failure is then thrown again.
                itemFailure = std::current_exception();
                throw StopReading{};
            }
        });
    } catch (const StopReading&) {
    } catch (const std::exception&) {
        // A query failure adds nothing: the items read so far are dropped with the vector.
        m_env.Log(QStringLiteral("TKTFiles.ReadItems-[") + TblName + QStringLiteral("]Open ERR!"));
        return;
    }
    // A reading that failed ends the read after the items before it, as
    // when each joined at once, and goes on to the caller.
    for (std::unique_ptr<TKTFile>& obj : read)
        ItemAdd(Adopt(std::move(obj)));
    if (itemFailure)
        std::rethrow_exception(itemFailure);
}

TKTFiles::RowColumns TKTFiles::ColumnsOf(const db::RowSet& rows)
{
    RowColumns c;
    c.code = rows.columnIndex(QStringLiteral("Code"));
    c.name = rows.columnIndex(QStringLiteral("Name"));
    c.date = rows.columnIndex(QStringLiteral("Mk_Date"));
    c.type = rows.columnIndex(QStringLiteral("Type"));
    c.parent = rows.columnIndex(QStringLiteral("Parent"));
    return c;
}

QString TKTFiles::ReadSql(const QString& filter) const
{
    QString sql = QStringLiteral("SELECT * FROM ") + TblName;
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    return sql;
}

void TKTFiles::LinkParents()
{
    // Each item's folder by its folder code, in one pass: the items of each
    // code in list order, then every container in list order links its own,
    // the same links in the same order as a walk over all items per container.
    QHash<qint32, QVarLengthArray<TKTFile*, 4>> byFolder;
    byFolder.reserve(Item.Count());
    // Groups the non-root items by folder code. Example: container A (code 5) and B (folder code
    // 5) give the entry 5→[B], so A links B.
    for (int c = 0; c < Item.Count(); ++c) {
        TKTFile* C = Item.Get(c);
        if (C && C->FileType() != ftRoot)
            byFolder[C->FolderCode()].append(C);
    }
    for (int p = 0; p < Item.Count(); ++p) {
        TKTFile* P = Item.Get(p);
        if (!P || !P->IsContainer())
            continue;
        const auto it = byFolder.constFind(P->FileCode());
        if (it == byFolder.constEnd())
            continue;
        // An item whose folder code equals its own code is not linked to itself.
        for (TKTFile* C : it.value())
            if (C != P)
                C->LinkFolder(P);
    }
}

int TKTFiles::MarkSubtree(TKTFile* obj)
{
    // Clears every mark, then marks obj. Pass by pass it marks every item from slot 1 on whose
    // folder is marked, until a pass marks nothing.
    for (int i = 0; i < Item.Count(); ++i)
        if (TKTFile* f = Item.Get(i))
            f->ControlFlg = false;
    if (!obj)
        return 0;
    obj->ControlFlg = true;
    bool marked = true;
    // Example: obj is marked, B is under obj, and C is under B, with C listed before B. The first
    // pass marks only B, the second marks C, and the third marks nothing and ends the loop.
    while (marked && Item.Count() > 1) {
        marked = false;
        for (int i = 1; i < Item.Count(); ++i) {
            TKTFile* f = Item.Get(i);
            if (f && !f->ControlFlg && f->Folder() && f->Folder()->ControlFlg) {
                f->ControlFlg = true;
                marked = true;
            }
        }
    }
    int count = 0;
    for (int i = 0; i < Item.Count(); ++i)
        if (TKTFile* f = Item.Get(i); f && f->ControlFlg)
            ++count;
    return count;
}

TKTFile* TKTFiles::GetItem(qint32 code) const
{
    // Item is searched before tmpItem, so a code found in both lists gives the Item object.
    for (int i = 0; i < Item.Count(); ++i)
        if (TKTFile* f = Item.Get(i); f && f->FileCode() == code)
            return f;
    for (int i = 0; i < tmpItem.Count(); ++i)
        if (TKTFile* f = tmpItem.Get(i); f && f->FileCode() == code)
            return f;
    return nullptr;
}

TKTFile* TKTFiles::CreateNewItem(TKTFile*)
{
    // The base library makes no new item, so Receive returns null unless a kind overrides this.
    return nullptr;
}

std::unique_ptr<TKTFile> TKTFiles::CreateItem(const TFileInfo& info)
{
    return std::make_unique<TKTFile>(info);
}

QString TKTFiles::NewFolderName(const TKTFile* parent) const
{
    // A null parent uses code 0, the root's code.
    const qint32 parentCode = parent ? parent->FileCode() : 0;
    const QString base = QStringLiteral("新しいフォルダ");
    auto taken = [&](const QString& name) {
        // Slot 0 (the root) is skipped, and only items under the same folder code count. Example:
        // with the base name and base[1] taken, the loop returns base[2].
        for (int i = 1; i < Item.Count(); ++i)
            if (const TKTFile* f = Item.Get(i); f && f->FolderCode() == parentCode && f->FileName() == name)
                return true;
        return false;
    };
    QString name = base;
    for (int n = 1; taken(name); ++n)
        name = base + QStringLiteral("[") + QString::number(n) + QStringLiteral("]");
    return name;
}

TKTFile* TKTFiles::CreateNewFolder(TKTFile* parent)
{
    if (!parent)
        parent = Root();
    if (!parent)
        return nullptr;
    const QString name = NewFolderName(parent);
    const qint32 code = GetNewCode();
    const QDateTime now = QDateTime::currentDateTime();
    db::Connection* c = nullptr;
    try {
        c = &m_env.Connection();
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TKTFiles.CreateNewFolder-DBConnectionErr!!"));
        return nullptr;
    }
    try {
        // The row goes to the write table. The object is made only after the row is written, so a
        // failed write leaves the library unchanged.
        c->execute(QStringLiteral("INSERT INTO %1 (Code, Name, Mk_Date, Type, Parent) VALUES (?, ?, ?, ?, ?);")
                       .arg(InfoTbl),
                   {code, name, db::dateTimeText(now), int(ftFolder), parent->FileCode()});
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TKTFiles.CreateNewFolder-[") + TblName + QStringLiteral("]WriteErr!!"));
        return nullptr;
    }
    TFileInfo fi = BaseInfo();
    fi.FileType = ftFolder;
    fi.Code = code;
    fi.Name = name;
    fi.Date = now;
    fi.ObjParent = parent;
    fi.ParentCode = parent->FileCode();
    TKTFile* folder = Adopt(CreateItem(fi));
    ItemAdd(folder);
    // Every registered window except the active one is told of the parent's change.
    RefreshForm(parent);
    return folder;
}

void TKTFiles::ItemAdd(TKTFile* newFile)
{
    if (!newFile)
        return;
    // An object in the new-items list moves over to Item. The Contains check keeps Item free of
    // duplicates.
    tmpItem.Remove(newFile);
    if (!Item.Contains(newFile))
        Item.Add(newFile);
}

bool TKTFiles::SerchItem(const TKTFile* file) const
{
    return Item.Contains(file);
}

TKTFile* TKTFiles::Receive(TKTFile* recFolder, const ClipRecord& recData)
{
    TKTFile* obj = CreateNewItem(recFolder);
    if (!obj)
        return nullptr;
    // The busy state spans only the database receive. On failure, FreeItem takes the object out of
    // the lists and destroys it if this library owns it.
    m_env.SetBusy(true);
    const bool ok = obj->ReceiveDB(recFolder, recData);
    m_env.SetBusy(false);
    if (!ok) {
        FreeItem(obj);
        return nullptr;
    }
    return obj;
}

void TKTFiles::FormAdd(LibraryView* form)
{
    RefForms.Add(form);
}

void TKTFiles::FormDelete(LibraryView* form)
{
    RefForms.Remove(form);
    if (m_activeForm == form)
        m_activeForm = nullptr;
}

void TKTFiles::RefreshForm(TKTFile* chgRoot)
{
    // A window may unregister while being told; work on a copy.
    std::vector<LibraryView*> forms;
    for (int i = 0; i < RefForms.Count(); ++i)
        forms.push_back(RefForms.Get(i));
    // The Contains check skips any window that unregistered while an earlier one was being told.
    for (LibraryView* f : forms)
        if (f != m_activeForm && RefForms.Contains(f))
            f->DataChange(chgRoot);
}

void TKTFiles::FreeItem(TKTFile* file)
{
    if (!file)
        return;
    // The object leaves both lists and the clipboard before it is destroyed. An object this
    // library does not own is only taken out of the lists and the clipboard.
    Item.Remove(file);
    tmpItem.Remove(file);
    if (TKTClipBord* cb = m_env.ClipBoard())
        cb->DeleteItem(file);
    auto it = std::find_if(m_owned.begin(), m_owned.end(),
                           [file](const std::unique_ptr<TKTFile>& p) { return p.get() == file; });
    if (it != m_owned.end())
        m_owned.erase(it); // destroys the object; weak references elsewhere clear
}

void TKTFiles::Delete(int index)
{
    TKTFile* top = Item.Get(index);
    // Slot 0 is the root, which this method never deletes; an empty slot has nothing to delete.
    if (!top || index == 0)
        return;
    m_env.SetBusy(true);
    const int count = MarkSubtree(top);
    std::unique_ptr<StepProgress> bar;
    // A progress bar is shown only when more than one object is marked.
    if (count > 1)
        bar = m_env.Progress(QStringLiteral("ファイル削除中"), QStringLiteral("0/") + QString::number(count), count);

    auto pass = [&](auto selects, const QString& prefix) {
        for (;;) {
            TKTFile* found = nullptr;
            // Each round scans from the start for the first marked object of the selected kinds.
            // The round then either frees that object, which takes it out of Item, or calls
            // SetControlFlag(false) on it.
            for (int i = 0; i < Item.Count() && !found; ++i) {
                TKTFile* f = Item.Get(i);
                if (f && f->ControlFlg && selects(f->FileType()))
                    found = f;
            }
            if (!found)
                break;
            if (found->Delete()) {
                FreeItem(found);
            } else {
                // It stays, and so do the folders above it.
                found->SetControlFlag(false);
            }
            if (bar) {
                bar->step();
                bar->setLabel(prefix + QString::number(bar->value()) + QStringLiteral(" / ") +
                              QString::number(count));
            }
        }
    };
    // Documents go first. The second pass then takes every marked kind except ftRoot and
    // ftDltfolder.
    pass([](TKTFileType t) { return !isContainerKind(t); }, QStringLiteral("ファイルの削除中　　　　　　"));
    pass([](TKTFileType t) { return t != ftRoot && t != ftDltfolder; },
         QStringLiteral("ファイルの削除中    　　　　"));
    bar.reset();
    m_env.SetBusy(false);
}

void TKTFiles::Delete(TKTFile* obj)
{
    const int index = Item.IndexOf(obj);
    // Index 0 (the root) and an unlisted object (-1) are both ignored.
    if (index > 0)
        Delete(index);
}

TKTFiles::PasteResult TKTFiles::Paste(TKTClipBord& clipboard, TKTFile* folder)
{
    PasteResult result;
    if (!folder)
        folder = Root();
    const bool cut = clipboard.CCFlag() == ccCut;
    const int total = clipboard.Count();
    const QString caption = cut ? QStringLiteral("ファイル移動中") : QStringLiteral("ファイルコピー中");
    std::unique_ptr<StepProgress> bar;
    if (total > 1)
        bar = m_env.Progress(caption, caption + QStringLiteral(" 0/") + QString::number(total), total);
    int done = 0;

    db::Connection* c = nullptr;
    try {
        c = &m_env.Connection();
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TKTFiles.Paste-DBConnection-Error"));
        // Without a connection nothing is written, and every entry counts as failed.
        result.failed = total;
        return result;
    }

    // Each entry is visited once; a moved entry leaves the clipboard, the others stay.
    for (int i = 0; i < clipboard.Count();) {
        // The loop condition reads Count() each time because moved entries leave the clipboard; i
        // then stays on the entry that follows.
        ClipRecord* entry = clipboard.Get(i);
        TKTFile* source = qobject_cast<TKTFile*>(entry->KTFile.data());
        const bool removesSource = cut && source;
        TKTFile* copy = nullptr;
        bool advance = true;
        try {
            db::Transaction tx(*c, db::Transaction::Join);
            copy = Receive(folder, *entry);
            // A failed receive commits nothing.
            if (!copy) {
                ++result.failed;
            } else if (!removesSource) {
                tx.commit();
                entry->PastEnd = true;
                ++result.pasted;
                result.created << copy;
            } else if (source->Editing()) {
                // The source cannot go: the copy stays, the entry stays.
                tx.commit();
                entry->PastEnd = true;
                source->Delete(); // shows the in-use message
                ++result.pasted;
                result.created << copy;
            } else {
                TKTFiles* sourceLib = source->FileSystem();
                TKTFile* sourceFolder = source->Folder();
                // The source's rows are deleted inside the same transaction, so the copy is
                // committed only if that deletion succeeds.
                if (source->DeleteQueryExeCute()) {
                    tx.commit();
                    ++result.pasted;
                    ++result.moved;
                    result.created << copy;
                    advance = false; // the entry leaves with its document
                    if (sourceLib) {
                        // Freeing the source in its own library also takes it off that
                        // environment's clipboard. That library's active window is cleared for the
                        // refresh, so all of its windows are told, and is then restored.
                        sourceLib->FreeItem(source);
                        LibraryView* active = sourceLib->ActiveForm();
                        sourceLib->SetActiveForm(nullptr);
                        sourceLib->RefreshForm(sourceFolder);
                        sourceLib->SetActiveForm(active);
                    } else {
                        // With no owning library, the source is taken off the clipboard directly.
                        clipboard.DeleteItem(source);
                    }
                } else {
                    // Rolled back: no copy, the source keeps its rows.
                    FreeItem(copy);
                    copy = nullptr;
                    ++result.failed;
                }
            }
        } catch (const std::exception&) {
            m_env.Log(QStringLiteral("TKTFiles.Paste-Transaction ERR!"));
            // A copy made before the exception is dropped from the result and freed, and the entry
            // counts as failed.
            if (copy) {
                result.created.removeAll(copy);
                FreeItem(copy);
            }
            ++result.failed;
        }
        if (advance)
            ++i;
        // done counts visits, so the bar advances even when i stays.
        ++done;
        if (bar) {
            bar->step();
            bar->setLabel(caption + QString::number(done) + QStringLiteral(" / ") + QString::number(total));
        }
    }
    // After a cut the clipboard is emptied, including the entries that stayed.
    if (cut)
        clipboard.Clear();
    LibraryView* active = ActiveForm();
    // This library's active window is cleared for the refresh, so every registered window is told,
    // and is then restored.
    SetActiveForm(nullptr);
    RefreshForm(folder);
    SetActiveForm(active);
    return result;
}

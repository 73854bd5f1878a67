/*
 * Decides what the library window offers and does without a window: which actions a tree or list
 * selection enables, the delete questions, the rows and folder tree drawn from a TKTFiles list,
 * clipboard filling, name cleaning, drag and drop and where the food finder opens. Item 0 of the
 * list is skipped when gathering rows and child folders but taken as a container when building the
 * tree. Folders are matched to their parent by FolderCode against the container's FileCode. Drop
 * moves files within one library and copies them through SendData and Receive across libraries.
 */
#include "editing/LibraryWindowLogic.h"

#include "core/Common.h"
#include "core/messages/Messages.h"
#include "documents/ExportRecords.h"
#include "documents/TKTFile.h"
#include "documents/TKTFiles.h"

#include <algorithm>

namespace zz {

SelectionActions LibraryWindowLogic::TreeSelection(const TKTFile* node)
{
    SelectionActions a;
    if (!node)
        return a;
    // Root and ftDltfolder may only be opened; ftFolder may also be renamed and deleted; any other
    // type enables nothing.
    switch (node->FileType()) {
    case ftRoot:
    case ftDltfolder:
        a.open = true;
        break;
    case ftFolder:
        a.open = a.rename = a.fileDelete = true;
        break;
    default:
        break;
    }
    return a;
}

SelectionActions LibraryWindowLogic::ListSelection(int selected, TKTFileType kind)
{
    SelectionActions a;
    if (selected <= 0)
        return a;
    // Export is offered only when the export format has a record size for this kind; open and
    // rename need exactly one selected file.
    a.fileDelete = a.copy = a.cut = true;
    a.exportFiles = exportfile::recordSize(kind, 0) > 0;
    a.open = a.rename = selected == 1;
    return a;
}

QString LibraryWindowLogic::ListDeleteQuestion(const QList<TKTFile*>& selected)
{
    const QString tail = messageText(14);
    // Several files give a count, one gives its name; an empty list or a null single entry gives
    // an empty question.
    if (selected.size() > 1)
        return QString::number(selected.size()) + QStringLiteral("個のファイル ") + tail;
    if (selected.size() == 1 && selected.first())
        return selected.first()->FileName() + QStringLiteral(" ") + tail;
    return {};
}

QString LibraryWindowLogic::TreeDeleteQuestion(const TKTFile* node)
{
    if (!node)
        return {};
    if (node->FileType() == ftFolder)
        return QStringLiteral("フォルダ \"") + node->FileName() + QStringLiteral("\" ") + messageText(15);
    return node->FileName() + QStringLiteral(" ") + messageText(14);
}

static bool inFolder(const TKTFile* f, qint32 folderCode)
{
    return f && f->FolderCode() == folderCode;
}

QList<TKTFile*> LibraryWindowLogic::ListRows(TKTFiles& lib, const ListQuery& q)
{
    QList<TKTFile*> rows;
    TKTFileList& items = lib.Items();
    // The filter is applied only while filtering; findAll then ignores the folder, and an empty
    // filter matches every name case-insensitively.
    for (int i = 1; i < items.Count(); ++i) {
        TKTFile* f = items.Get(i);
        if (!f)
            continue;
        bool candidate;
        if (q.filtering) {
            candidate = (q.findAll || inFolder(f, q.folderCode))
                        && (q.filter.isEmpty() || f->FileName().contains(q.filter, Qt::CaseInsensitive));
        } else {
            candidate = inFolder(f, q.folderCode);
        }
        // Folders never appear as rows, and a file must be of the kind the list shows.
        if (candidate && f->FileType() != ftFolder && f->FileType() == q.kind)
            rows << f;
    }
    // Stable so files with the same case-folded name keep their list order.
    std::stable_sort(rows.begin(), rows.end(), [](const TKTFile* a, const TKTFile* b) {
        return QString::localeAwareCompare(a->FileName().toCaseFolded(), b->FileName().toCaseFolded()) < 0;
    });
    return rows;
}

static bool isFolder(const TKTFile* f)
{
    return f && (f->FileType() == ftFolder || f->FileType() == ftDltfolder);
}

static void sortByName(QList<TKTFile*>& folders)
{
    std::stable_sort(folders.begin(), folders.end(), [](const TKTFile* a, const TKTFile* b) {
        // Unlike the list rows, folder names compare without case folding.
        return QString::localeAwareCompare(a->FileName(), b->FileName()) < 0;
    });
}

QList<TKTFile*> LibraryWindowLogic::ChildFolders(TKTFiles& lib, const TKTFile* container)
{
    QList<TKTFile*> out;
    if (!container || !container->IsContainer())
        return out;
    TKTFileList& items = lib.Items();
    for (int i = 1; i < items.Count(); ++i) {
        TKTFile* f = items.Get(i);
        // A container whose folder code equals its own code is kept out of its own children.
        if (isFolder(f) && f != container && f->FolderCode() == container->FileCode())
            out << f;
    }
    sortByName(out);
    return out;
}

QHash<const TKTFile*, QList<TKTFile*>> LibraryWindowLogic::FolderTree(TKTFiles& lib)
{
    TKTFileList& items = lib.Items();
    QHash<qint32, QList<TKTFile*>> byCode; // folders by the code of their folder, in list order
    // Gathers folders once by their parent's code, so each container's children are one lookup.
    for (int i = 1; i < items.Count(); ++i)
        if (TKTFile* f = items.Get(i); isFolder(f))
            byCode[f->FolderCode()] << f;
    QHash<const TKTFile*, QList<TKTFile*>> tree;
    // Every container, from index 0, gets an entry, empty when it has no folders below it.
    for (int i = 0; i < items.Count(); ++i) {
        const TKTFile* c = items.Get(i);
        if (!c || !c->IsContainer())
            continue;
        QList<TKTFile*> children = byCode.value(c->FileCode());
        children.removeAll(const_cast<TKTFile*>(c));
        sortByName(children);
        tree.insert(c, children);
    }
    return tree;
}

bool LibraryWindowLogic::CanPaste(const TKTClipBord* clipboard, TKTFileType kind)
{
    return clipboard && clipboard->HasEntriesOf(kind);
}

int LibraryWindowLogic::ToClipboard(TKTClipBord& clipboard, const QList<TKTFile*>& selected, TCutCopyFlag flag)
{
    // The clipboard is emptied even when nothing is selected, so an empty selection clears it.
    clipboard.Clear();
    if (selected.isEmpty())
        return 0;
    clipboard.SetCCFlag(flag);
    int added = 0;
    for (TKTFile* f : selected) {
        if (!f)
            continue;
        // The type is set for each file, so the last added file's type is the one left.
        clipboard.SetFileType(f->FileType());
        // Only files that produce send data are counted; the return is the number added.
        if (auto entry = f->SendData()) {
            clipboard.AddItem(std::move(entry));
            ++added;
        }
    }
    return added;
}

QString LibraryWindowLogic::RenameText(const QString& typed)
{
    return CleanName(typed);
}

bool LibraryWindowLogic::CanRenameInTree(const TKTFile* node)
{
    return node && node->FileType() == ftFolder;
}

bool LibraryWindowLogic::CanDrag(const TKTFile* dragged)
{
    return dragged && dragged->FileType() != ftRoot && dragged->FileType() != ftDltfolder;
}

bool LibraryWindowLogic::AcceptsDrop(const TKTFile* target)
{
    if (!target || !target->IsContainer())
        return false;
    // Any container takes drops except the root named "食事".
    return !(target->FileType() == ftRoot && target->FileName() == QStringLiteral("食事"));
}

static bool isUnder(const TKTFile* node, const TKTFile* ancestor)
{
    // The walk includes the node itself, so a folder counts as under itself.
    for (const TKTFile* p = node; p; p = p->Folder())
        if (p == ancestor)
            return true;
    return false;
}

int LibraryWindowLogic::Drop(TKTFile* target, const QList<TKTFile*>& items)
{
    if (!AcceptsDrop(target))
        return 0;
    TKTFiles* lib = target->FileSystem();
    int done = 0;
    for (TKTFile* f : items) {
        if (!CanDrag(f))
            continue;
        // A file already in the target of the same library is skipped and not counted.
        if (f->FolderCode() == target->FileCode() && f->FileSystem() == lib)
            continue;
        if (f->FileSystem() == lib) {
            // A folder never moves into itself or below itself.
            if (f->IsContainer() && isUnder(target, f))
                continue;
            if (!f->CanMoveTo(target))
                continue;
            if (f->SetFolder(target))
                ++done;
        } else if (lib) {
            // Across libraries the file is copied through its send data; the source stays, and
            // without a target library nothing is copied.
            auto entry = f->SendData();
            if (entry && lib->Receive(target, *entry))
                ++done;
        }
    }
    return done;
}

LibraryWindowLogic::Placement LibraryWindowLogic::FinderPlacement(int ownerLeft, int ownerTop, int finderWidth,
                                                                  int mainWidth)
{
    // 400 right of and 300 above the owner; ownerLeft 700, finderWidth 500, mainWidth 1000 gives
    // left 1100, moved back by 600 to 500 so the right edge meets 1000; ownerTop 200 gives -100,
    // clamped to 0.
    Placement p{ownerLeft + 400, ownerTop - 300};
    if (p.left + finderWidth > mainWidth)
        p.left -= p.left + finderWidth - mainWidth;
    if (p.top < 0)
        p.top = 0;
    return p;
}

QString LibraryWindowLogic::CleanName(const QString& typed)
{
    QString out;
    for (int i = 0; i < typed.size(); ++i) {
        QChar k = typed.at(i);
        // A surrogate pair is judged by its high half and kept or dropped as one.
        if (k.isHighSurrogate() && i + 1 < typed.size()) {
            NameKeyPress(k);
            if (!k.isNull())
                out += typed.mid(i, 2);
            ++i;
            continue;
        }
        // NameKeyPress may turn the character to null, which drops it.
        NameKeyPress(k);
        if (!k.isNull())
            out += k;
    }
    // Cut to kNameLength UTF-16 code units after filtering.
    return out.left(kNameLength);
}

bool LibraryWindowLogic::NameAcceptable(const QString& name)
{
    return !name.trimmed().isEmpty();
}

int LibraryWindowLogic::CompareCells(int column, const QString& a, const QString& b)
{
    // Column 0 always compares as text; other columns compare numbers by value when both texts
    // parse.
    if (column > 0 && IsNumeric(a) && IsNumeric(b)) {
        bool okA = false;
        bool okB = false;
        const double x = a.toDouble(&okA);
        const double y = b.toDouble(&okB);
        if (okA && okB)
            return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Case-insensitive text order; the result is any sign, not reduced to -1, 0 or 1.
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace zz

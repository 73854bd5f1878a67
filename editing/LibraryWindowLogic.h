#pragma once
// The rules of a library window that need no widgets: which actions a
// selection enables, the confirmation texts, which rows a folder or a search
// lists, which drags and drops are accepted and what a drop does, renaming,
// and the placement of a finder beside its editor. The windows only ask.

#include "core/clipboard/TKTClipBord.h"
#include "core/clipboard/TKTFileType.h"
#include "core/database/ForeignValues.h"

#include <QHash>
#include <QList>
#include <QString>

class TKTFile;
class TKTFiles;

namespace zz {

// The six actions whose state follows the selection.
struct SelectionActions {
    bool open = false;
    bool rename = false;
    bool fileDelete = false;
    bool copy = false;
    bool cut = false;
    bool exportFiles = false;
    bool operator==(const SelectionActions&) const = default;
};

// What a search or a folder lists.
struct ListQuery {
    qint32 folderCode = 0;
    bool filtering = false;
    bool findAll = false;   // false: only the selected folder
    QString filter;         // empty accepts every name
    TKTFileType kind = ftCook;
};

class LibraryWindowLogic {
public:
    // A tree node of this type was selected (null: nothing selected).
    static SelectionActions TreeSelection(const TKTFile* node);
    // n rows of the list, documents of that kind, are selected. Only a kind
    // with an export file exports (a diary goes with its person).
    static SelectionActions ListSelection(int selected, TKTFileType kind);

    // Delete confirmations.
    static QString ListDeleteQuestion(const QList<TKTFile*>& selected);
    static QString TreeDeleteQuestion(const TKTFile* node);

    // The documents of one folder (or of the whole library while searching
    // with findAll), sorted by name.
    static QList<TKTFile*> ListRows(TKTFiles& lib, const ListQuery& q);
    // The folders directly under a container, sorted by name.
    static QList<TKTFile*> ChildFolders(TKTFiles& lib, const TKTFile* container);
    // ChildFolders of every container, found in one pass over the library
    // (a tree of many folders would otherwise walk the whole library once
    // per folder).
    static QHash<const TKTFile*, QList<TKTFile*>> FolderTree(TKTFiles& lib);

    // Paste is offered when the clipboard holds entries of the window's kind.
    static bool CanPaste(const TKTClipBord* clipboard, TKTFileType kind);
    // Copy or cut: fills the clipboard with the entries of the selected documents.
    static int ToClipboard(TKTClipBord& clipboard, const QList<TKTFile*>& selected, TCutCopyFlag flag);

    // Renaming: the first 20 characters; an empty text keeps the old name
    // (returns an empty string then: nothing to store).
    static QString RenameText(const QString& typed);
    static constexpr int kNameLength = zz::foreign::kNameChars;
    // Only plain folders are renamed in the tree (not the root, meals or delta folders).
    static bool CanRenameInTree(const TKTFile* node);

    // Drag and drop.
    static bool CanDrag(const TKTFile* dragged);
    static bool AcceptsDrop(const TKTFile* target);
    // Drops documents or folders on target (in target's library). Same
    // library: moved; another library: copied through the clipboard entry of
    // each. Items already in target, and drops the rules refuse, change
    // nothing. Returns how many were moved or copied.
    static int Drop(TKTFile* target, const QList<TKTFile*>& items);

    // The finder's position beside its owner inside the main window.
    struct Placement { int left; int top; };
    static Placement FinderPlacement(int ownerLeft, int ownerTop, int finderWidth, int mainWidth);

    // The list's order of two cells of one column (negative: a first). Names
    // (column 0) and texts compare without regard to case; two cells that
    // both pass the tolerant integer test compare by value.
    static int CompareCells(int column, const QString& a, const QString& b);

    // A typed name with every character the name key filter refuses removed,
    // cut to the name length.
    static QString CleanName(const QString& typed);
    // The name dialog's check: empty names are refused.
    static bool NameAcceptable(const QString& name);
};

} // namespace zz

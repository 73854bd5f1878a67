/*
 * Keeps one library per kind in a static map of slots. Each slot points at either a library
 * created and owned here or one installed by another owner. Library() creates one lazily on the
 * main database. The window factories registered in Register() build their list windows from it,
 * and open nothing when no library is available.
 */
#include "editors/LibraryWindows.h"

#include "core/AppHooks.h"
#include "core/TZezozida.h"
#include "documents/AppDocumentEnvironment.h"
#include "documents/TKTFile.h"
#include "documents/TKoFiles.h"
#include "documents/TRyouriFiles.h"
#include "editors/TListDiary.h"
#include "editors/TListKo.h"
#include "editors/TListParsonal.h"
#include "editors/TListRy.h"

#include <exception>
#include <map>
#include <memory>

namespace {

// A library of a kind whose documents have no class of their own yet: the
// tree and the rows are shown, the documents are plain library items.
class PlainLibrary : public TKTFiles {
public:
    // Reads the whole library as soon as it is constructed, so a read error surfaces while
    // create() runs.
    PlainLibrary(zz::DocumentEnvironment& env, const QString& db, const QString& tbl, const QString& info,
                 const QString& rootCaption)
        : TKTFiles(env, db, tbl, info)
    {
        RootName = rootCaption;
        ReadAll();
    }
};

// lib is what the callers see. owned is set only when this code created the library, so clearing a
// slot frees only those.
struct Slot {
    TKTFiles* lib = nullptr;
    std::unique_ptr<TKTFiles> owned;
};

std::map<int, Slot>& librarySlots()
{
    static std::map<int, Slot> s;
    return s;
}

std::unique_ptr<TKTFiles> create(TKTFileType kind)
{
    // Without a main database, no library is created. Library() then returns null and tries again
    // on its next call.
    if (!Zezozida)
        return nullptr;
    auto& env = zz::AppDocumentEnvironment::instance();
    const QString db = Zezozida->DBName();
    switch (kind) {
    case ftCook:
        return std::make_unique<TRyouriFiles>(env, db);
    case ftMenu:
        // Menus open in the menu editor through their own class.
        return std::make_unique<TKoFiles>(env, db);
    case ftCallender:
        return std::make_unique<PlainLibrary>(env, db, QStringLiteral("Diary"), QStringLiteral("Diary"),
                                              QStringLiteral("ダイアリー"));
    case ftParson:
        return std::make_unique<PlainLibrary>(env, db, QStringLiteral("Parson"), QStringLiteral("Parson"),
                                              QStringLiteral("栄養分析"));
    default:
        return nullptr;
    }
}

} // namespace

namespace zz {

TKTFiles* LibraryWindows::Library(TKTFileType kind)
{
    // operator[] adds an empty slot for a kind seen for the first time.
    Slot& s = librarySlots()[int(kind)];
    // Creation is attempted whenever lib is null, so a failed or unsupported kind is tried again
    // on each call.
    if (!s.lib) {
        try {
            s.owned = create(kind);
        } catch (const std::exception& e) {
            // A library that cannot be read opens no window; the reason is logged.
            zz::AppDocumentEnvironment::instance().Log(QStringLiteral("LibraryWindows-Library: ") + QString::fromUtf8(e.what()));
            s.owned.reset();
        }
        // When create threw or returned null, lib stays null.
        s.lib = s.owned.get();
    }
    return s.lib;
}

TRyouriFiles* LibraryWindows::Dishes()
{
    // Null when no ftCook library exists, or when the installed one is not a TRyouriFiles.
    return dynamic_cast<TRyouriFiles*>(Library(ftCook));
}

void LibraryWindows::SetLibrary(TKTFileType kind, TKTFiles* lib)
{
    Slot& s = librarySlots()[int(kind)];
    // Frees any library created here before the other owner's pointer takes its place; that
    // pointer itself is never deleted here.
    s.owned.reset();
    s.lib = lib;
}

void LibraryWindows::FreeAll()
{
    // Clearing the map deletes the owned libraries and also forgets the installed ones, so the
    // next Library() call creates fresh ones.
    librarySlots().clear();
}

void LibraryWindows::Register()
{
    auto& hooks = AppHooks::instance();
    // Each factory fetches its library at the time the window opens; a null library opens no
    // window.
    hooks.registerWindow(wk::ListRy, [](QWidget* owner) -> QWidget* {
        TRyouriFiles* lib = Dishes();
        return lib ? new TListRy(owner, lib) : nullptr;
    });
    hooks.registerWindow(wk::ListKo, [](QWidget* owner) -> QWidget* {
        TKTFiles* lib = Library(ftMenu);
        return lib ? new TListKo(owner, lib) : nullptr;
    });
    hooks.registerWindow(wk::ListDiary, [](QWidget* owner) -> QWidget* {
        TKTFiles* lib = Library(ftCallender);
        return lib ? new TListDiary(owner, lib) : nullptr;
    });
    hooks.registerWindow(wk::ListParsonal, [](QWidget* owner) -> QWidget* {
        TKTFiles* lib = Library(ftParson);
        return lib ? new TListParsonal(owner, lib) : nullptr;
    });
}

} // namespace zz

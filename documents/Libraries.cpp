#include "documents/Libraries.h"

#include "documents/AppDocumentEnvironment.h"
#include "documents/TDiFiles.h"
#include "documents/TKTFile.h"
#include "documents/TPDataFiles.h"
#include "documents/TKoFiles.h"
#include "documents/TRyouriFiles.h"

#include <exception>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct Slot {
    TKTFiles* lib = nullptr;
    std::unique_ptr<TKTFiles> owned;
};

std::map<int, Slot>& librarySlots()
{
    static std::map<int, Slot> s;
    return s;
}

// Libraries replaced while an editor still had one of their documents open.
std::vector<std::unique_ptr<TKTFiles>>& retired()
{
    static std::vector<std::unique_ptr<TKTFiles>> r;
    return r;
}

std::unique_ptr<TKTFiles> create(TKTFileType kind)
{
    auto& env = zz::AppDocumentEnvironment::instance();
    // The libraries live in the main database of the program's connection;
    // without one this throws and the caller logs why.
    const QString db = env.Connection().path();
    switch (kind) {
    case ftCook:
        return std::make_unique<TRyouriFiles>(env, db);
    case ftMenu:
        return std::make_unique<TKoFiles>(env, db);
    case ftCallender:
        return std::make_unique<TDiFiles>(env, db);
    case ftParson:
        // A person's diary lives in the diary library.
        return std::make_unique<TPDataFiles>(env, db, dynamic_cast<TDiFiles*>(zz::Libraries::Library(ftCallender)));
    default:
        return nullptr;
    }
}

} // namespace

namespace zz {

TKTFiles* Libraries::Library(TKTFileType kind)
{
    Slot& s = librarySlots()[int(kind)];
    if (!s.lib) {
        try {
            s.owned = create(kind);
        } catch (const std::exception& e) {
            // A library that cannot be read opens no window; the reason is logged.
            zz::AppDocumentEnvironment::instance().Log(QStringLiteral("LibraryWindows-Library: ")
                                                       + QString::fromUtf8(e.what()));
            s.owned.reset();
        }
        s.lib = s.owned.get();
    }
    return s.lib;
}

TRyouriFiles* Libraries::Dishes()
{
    return dynamic_cast<TRyouriFiles*>(Library(ftCook));
}

void Libraries::SetLibrary(TKTFileType kind, TKTFiles* lib)
{
    Slot& s = librarySlots()[int(kind)];
    s.owned.reset();
    s.lib = lib;
}

namespace {
int g_loads = 0;
} // namespace

int Libraries::Loads()
{
    return g_loads;
}

void Libraries::LoadAll(const std::function<void()>& afterEach)
{
    const struct { TKTFileType kind; const char* what; } kinds[] = {
        {ftCook, "dishes"}, {ftMenu, "menus"}, {ftCallender, "diaries"}, {ftParson, "persons"}};
    for (const auto& k : kinds) {
        if (!Library(k.kind))
            throw std::runtime_error(std::string("library could not be loaded: ") + k.what);
        if (afterEach)
            afterEach();
    }
    ++g_loads;
}

void Libraries::MoveToThread(QThread* thread)
{
    for (auto& [kind, slot] : librarySlots()) {
        (void)kind;
        if (!slot.lib)
            continue;
        for (const TKTFileList* list : {static_cast<const TKTFileList*>(&slot.lib->Items()), &slot.lib->NewItems()})
            for (int i = 0; i < list->Count(); ++i)
                if (TKTFile* f = list->Get(i))
                    f->moveToThread(thread);
    }
}

void Libraries::FreeAll()
{
    for (TKTFileType kind : {ftCook, ftMenu, ftParson, ftCallender})
        SetLibrary(kind, nullptr);
    librarySlots().clear();
    retired().clear();
}

TKTFiles* Libraries::Rebuild(TKTFileType kind)
{
    Slot& s = librarySlots()[int(kind)];
    if (!s.lib)
        return nullptr;  // not loaded: the next use reads it anyway
    std::unique_ptr<TKTFiles> fresh;
    try {
        fresh = create(kind);
    } catch (const std::exception& e) {
        zz::AppDocumentEnvironment::instance().Log(QStringLiteral("LibraryWindows-Library: ")
                                                   + QString::fromUtf8(e.what()));
        return s.lib;  // the old library stays in use
    }
    if (!fresh)
        return s.lib;
    TKTFiles* old = s.lib;
    // Copied first: a window leaving the old library unregisters from it.
    std::vector<zz::LibraryView*> views;
    for (int i = 0; i < old->Forms().Count(); ++i)
        views.push_back(old->Forms().Get(i));
    for (zz::LibraryView* v : views)
        v->LibraryReplaced(fresh.get());
    bool open = false;
    for (int i = 0; i < old->Items().Count() && !open; ++i)
        if (TKTFile* f = old->Items().Get(i))
            open = f->Editing();
    if (s.owned.get() == old) {
        if (open)
            retired().push_back(std::move(s.owned));
        s.owned = std::move(fresh);
        s.lib = s.owned.get();
    } else {
        // Owned elsewhere: the owner frees it; this slot now owns the new one.
        s.owned = std::move(fresh);
        s.lib = s.owned.get();
    }
    return s.lib;
}

} // namespace zz

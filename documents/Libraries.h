#pragma once
// The one library of each kind the program works with (dishes, menus, diaries,
// persons), created on the main database when first needed and freed at exit
// or before a restore replaces the files under them.

#include "core/clipboard/TKTFileType.h"

#include <functional>

class QThread;
class TKTFiles;
class TRyouriFiles;

namespace zz {

class Libraries {
public:
    // The library of a kind (ftCook, ftMenu, ftCallender, ftParson); created
    // when missing unless another owner set one. Null for other kinds or when
    // the program has no main database yet (the reason is logged).
    static TKTFiles* Library(TKTFileType kind);
    static TRyouriFiles* Dishes();
    // Installs a library owned elsewhere (null: the next call creates one).
    static void SetLibrary(TKTFileType kind, TKTFiles* lib);
    // Loads the four libraries in start-up order; throws naming the one that
    // could not be read. afterEach runs after each library.
    static void LoadAll(const std::function<void()>& afterEach = {});
    // How many times LoadAll has completed (a restore reloads them).
    static int Loads();
    // Hands every document of the loaded libraries to thread; called on the
    // thread that loaded them.
    static void MoveToThread(QThread* thread);
    // Frees the libraries (persons before diaries: a person refers to its diary).
    static void FreeAll();
    // Reads a library anew after its tables changed underneath (an import).
    // The windows showing the old library are moved to the new one; the old
    // one is freed unless one of its documents is still open in an editor,
    // in which case it lives on (unlisted) until FreeAll. A library that
    // cannot be read again stays as it was (the reason is logged); one not
    // loaded yet is left to be read when first needed (null).
    static TKTFiles* Rebuild(TKTFileType kind);
};

} // namespace zz

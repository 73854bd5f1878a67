#pragma once
// The one library of each kind that the library windows show, created on
// the main database when first needed, and the window factories the main
// menu opens them through (one window per kind).

#include "core/TKTFileType.h"

class TKTFiles;
class TRyouriFiles;

namespace zz {

class LibraryWindows {
public:
    // The library of a kind (ftCook, ftMenu, ftCallender, ftParson); created
    // when missing unless another owner set one. Null for other kinds or
    // when the program has no main database yet.
    static TKTFiles* Library(TKTFileType kind);
    static TRyouriFiles* Dishes();
    // Installs a library owned elsewhere (null: the next call creates one).
    static void SetLibrary(TKTFileType kind, TKTFiles* lib);
    // Frees the libraries created here.
    static void FreeAll();
    // Registers the four library windows with the application's hooks.
    static void Register();
};

} // namespace zz

/*
 * Builds the library window for one file kind, pairing each kind with its own list window class
 * over the collection Libraries supplies for that kind.
 */
#include "ui/editors/LibraryWindows.h"

#include "documents/Libraries.h"
#include "documents/TKTFiles.h"
#include "documents/TRyouriFiles.h"
#include "ui/editors/TListDiary.h"
#include "ui/editors/TListKo.h"
#include "ui/editors/TListParsonal.h"
#include "ui/editors/TListRy.h"

namespace zz {

QWidget* LibraryWindows::Create(const WindowContext& context, TKTFileType kind, QWidget* owner)
{
    // A case returns null when Libraries yields no collection. Kinds without a case also give
    // null. The caller must check the result before showing it.
    switch (kind) {
    case ftCook:
        if (TRyouriFiles* lib = Libraries::Dishes())
            return new TListRy(context, owner, lib);
        return nullptr;
    case ftMenu:
        if (TKTFiles* lib = Libraries::Library(ftMenu))
            return new TListKo(context, owner, lib);
        return nullptr;
    case ftCallender:
        if (TKTFiles* lib = Libraries::Library(ftCallender))
            return new TListDiary(context, owner, lib);
        return nullptr;
    case ftParson:
        if (TKTFiles* lib = Libraries::Library(ftParson))
            return new TListParsonal(context, owner, lib);
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace zz

#include "ui/editors/LibraryWindows.h"

#include "documents/Libraries.h"
#include "documents/TKTFiles.h"
#include "documents/TRyouriFiles.h"
#include "ui/editors/TListDiary.h"
#include "ui/editors/TListKo.h"
#include "ui/editors/TListParsonal.h"
#include "ui/editors/TListRy.h"

namespace zz {

QWidget* LibraryWindows::Create(TKTFileType kind, QWidget* owner)
{
    switch (kind) {
    case ftCook:
        if (TRyouriFiles* lib = Libraries::Dishes())
            return new TListRy(owner, lib);
        return nullptr;
    case ftMenu:
        if (TKTFiles* lib = Libraries::Library(ftMenu))
            return new TListKo(owner, lib);
        return nullptr;
    case ftCallender:
        if (TKTFiles* lib = Libraries::Library(ftCallender))
            return new TListDiary(owner, lib);
        return nullptr;
    case ftParson:
        if (TKTFiles* lib = Libraries::Library(ftParson))
            return new TListParsonal(owner, lib);
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace zz

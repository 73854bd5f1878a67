#pragma once
// The library windows of the four kinds, each on the program's library of its kind.

#include "core/clipboard/TKTFileType.h"
#include "ui/shell/WindowContext.h"

class QWidget;

namespace zz {

class LibraryWindows {
public:
    // A new library window of a kind (ftCook, ftMenu, ftCallender, ftParson);
    // null for other kinds or when the library cannot be read.
    static QWidget* Create(const WindowContext& context, TKTFileType kind, QWidget* owner);
};

} // namespace zz

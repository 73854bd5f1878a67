#pragma once
// The window of a kind that the user sees, found as a user finds it: shown.

#include "ui/editors/TFrmZaiEdit.h"

#include <QApplication>
#include <QWidget>

namespace zztest {

// The visible window of kind W; nullptr when none is shown.
template <class W>
W* shownWindow()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* e = qobject_cast<W*>(w); e && e->isVisible())
            return e;
    return nullptr;
}

// The visible food editor, once the food master opened it.
inline TFrmZaiEdit* shownFoodEditor()
{
    return shownWindow<TFrmZaiEdit>();
}

} // namespace zztest

#pragma once
// The window of a kind that the user sees, found as a user finds it: shown.

#include "ui/editors/TFrmZaiEdit.h"

#include <QApplication>
#include <QWidget>

namespace zztest {

// The visible windows of kind W, in no particular order.
template <class W>
QList<W*> shownWindows()
{
    QList<W*> out;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* e = qobject_cast<W*>(w); e && e->isVisible())
            out << e;
    return out;
}

// The visible window of kind W; nullptr when none is shown, and when several
// are: which of them allWidgets() gives first changes from run to run.
template <class W>
W* shownWindow()
{
    const QList<W*> shown = shownWindows<W>();
    return shown.size() == 1 ? shown.first() : nullptr;
}

// The visible food editor, once the food master opened it.
inline TFrmZaiEdit* shownFoodEditor()
{
    return shownWindow<TFrmZaiEdit>();
}

} // namespace zztest

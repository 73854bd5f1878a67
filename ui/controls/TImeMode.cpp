/*
 * Maps an input-method mode onto Qt's single on/off attribute; a null widget is ignored.
 */
#include "ui/controls/TImeMode.h"

#include <QWidget>

namespace zz {

void applyImeMode(QWidget* widget, TImeMode mode)
{
    if (widget)
        widget->setAttribute(Qt::WA_InputMethodEnabled, mode != imDisable);
}

} // namespace zz

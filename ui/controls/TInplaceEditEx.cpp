/*
 * Grid in-place editor that keeps an input-method mode and applies it to itself at construction
 * and on each change.
 */
#include "ui/controls/TInplaceEditEx.h"

TInplaceEditEx::TInplaceEditEx(zz::StringGrid* grid)
    : zz::InplaceEdit(grid)
{
    zz::applyImeMode(this, FImeMode);
}

void TInplaceEditEx::setImeMode(TImeMode value)
{
    FImeMode = value;
    zz::applyImeMode(this, value);
}

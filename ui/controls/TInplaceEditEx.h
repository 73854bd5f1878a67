#pragma once
// The in-place editor of TStringGridEx: takes the current column's
// input-method mode, multi-line and word-wrap settings. It always scrolls
// vertically with the caret; it scrolls horizontally only without word wrap.

#include "ui/controls/InplaceEdit.h"
#include "ui/controls/TImeMode.h"

class TInplaceEditEx : public zz::InplaceEdit {
    Q_OBJECT
public:
    explicit TInplaceEditEx(zz::StringGrid* grid);

    TImeMode ImeMode() const { return FImeMode; }
    void setImeMode(TImeMode value);
    bool MultiLine() const { return multiLine(); }
    void setMultiLineEx(bool value) { setMultiLine(value); }
    bool WordWrap() const { return wordWrap(); }
    void setWordWrapEx(bool value) { setWordWrap(value); }

private:
    TImeMode FImeMode = imDisable;
};

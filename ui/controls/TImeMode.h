#pragma once
// Input-method modes of edit boxes. On this platform an edit either takes
// input-method text or does not: imDisable turns it off, every other mode
// leaves it on (the user switches the input method himself).

class QWidget;

enum TImeMode {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel,
};

namespace zz {
void applyImeMode(QWidget* widget, TImeMode mode);
}

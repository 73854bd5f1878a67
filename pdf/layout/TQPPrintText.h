#pragma once
// The text box print item: a rounded frame with the item's Value wrapped inside
// (lines are broken at CR, LF or CR LF; lines that do not fit are left out).

#include "pdf/layout/TQPPrintItem.h"

class TQPPrintText : public TQPPrintItem {
public:
    explicit TQPPrintText(TPDFContents* canvas);

    // Draws the frame and the text; a header box prints on every page, a main or footer
    // box finishes (PrintEnd) on its first page. False only on a page other than
    // PrintOutPage.
    bool Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage) override;
};

#pragma once
// The base of the print items of the print-item engine (TQRVPdfEx). An item owns a
// rectangle in per cent of the page's free area (the page below the header), computed
// into points (RealRect) at each print, so one page can hold a table beside or above
// text boxes and charts.

#include "pdf/layout/QRVPdfTypes.h"
#include "pdf/layout/TQPDrawDefaults.h"

#include <QString>

// gtDocHead: printed on every page; gtDocMain: printed until finished;
// gtDocFoot: printed once after every main item has finished.
enum TPrintItemType { gtDocHead, gtDocMain, gtDocFoot };

// An item's place in per cent of the free area.
struct TQPItemRect {
    int Left = 0;
    int Top = 0;
    int Width = 100;
    int Height = 100;
};

class TQPPrintItem : public TQPDrawDefaults {
public:
    explicit TQPPrintItem(TPDFContents* canvas);
    ~TQPPrintItem() override;

    // The place in per cent of the free area: top, left, width, height. A top below -20
    // becomes -20 (negative tops reach into the header), a left below 0 becomes 0, a width
    // or height above 100 becomes 100.
    void SetPrintItemRect(int top, int left, int width, int height);
    const TQPItemRect& ItemRect() const { return FPrintRect; }

    // The item's rectangle in points, as computed by the last print.
    TQPRect RealRect;
    TPrintItemType PrintType = gtDocMain;
    // When not 0, the item prints only on that page (1 is the first page).
    int PrintOutPage = 0;
    // Set once a main or footer item has finished.
    bool PrintEnd = false;
    // The text of a text box.
    QString Value;

    // Prints the item's share of one page into the free area (points, y upwards). Sets
    // hPage when the item needs a further page sideways and vPage when it needs one
    // downwards (the flags are only ever set, never cleared). printPage is the number of
    // the page being printed, from 1. True when the item has finished on this page.
    virtual bool Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage) = 0;

    // RealRect from the free area: the per-cent place rounded to whole points (halves to
    // even), ending at the area's right and lower edges when it would reach past them.
    void ComputeRealRect(const TQPRect& area);

protected:
    // A table that finished records the share of the free area it really used.
    void SetItemHeight(int percent) { FPrintRect.Height = percent; }

private:
    TQPItemRect FPrintRect;
};

#pragma once
// A row of the print-item engine's table (TQPGridEx). Its style setters copy the value
// into every cell of the row (a later write to a cell wins).

#include "pdf/QRVPdfTypes.h"

#include <functional>

class TQPGridEx;

namespace qrvex {

class TQPCell;

class TQPRow {
public:
    TQPRow(TQPGridEx* owner, int rowNo);

    TQPGridEx* Owner() const { return FOwner; }
    int RowNo() const { return FRowNo; }

    double Height() const { return FHeight; }
    void SetHeight(double value) { FHeight = value; }
    double FontSize() const { return FFontSize; }
    // Also sets the height to the table's GetFontWidth(size) + 3.
    void SetFontSize(double value);
    TPDFFontID Font() const { return FFont; }
    void SetFont(TPDFFontID value);
    TQPAlign Align() const { return FAlign; }
    void SetAlign(TQPAlign value);
    bool Fill() const { return FFill; }
    void SetFill(bool value);

    const TQPLine& TopLineStyle() const { return FTopLine; }
    const TQPLine& BottomLineStyle() const { return FBottomLine; }
    void SetTLineWrite(bool value);
    void SetTLineWidth(double value);
    void SetTLineJoinStyle(TLineJoinStyle value);
    void SetTLineCapStyle(TLineCapStyle value);
    void SetTLineColor(TColor value);
    void SetBLineWrite(bool value);
    void SetBLineWidth(double value);
    void SetBLineJoinStyle(TLineJoinStyle value);
    void SetBLineCapStyle(TLineCapStyle value);
    void SetBLineColor(TColor value);

private:
    void forCells(const std::function<void(TQPCell&)>& f);

    TQPGridEx* FOwner;
    int FRowNo;
    double FHeight;
    double FFontSize;
    TPDFFontID FFont;
    TQPAlign FAlign = alLeft;
    bool FFill = false;
    TQPLine FTopLine;
    TQPLine FBottomLine;
};

} // namespace qrvex

#pragma once
// A column of the print-item engine's table (TQPGridEx). Its style setters copy the
// value into every cell of the column (a later write to a cell wins).

#include "pdf/QRVPdfTypes.h"

#include <functional>

class TQPGridEx;

namespace qrvex {

class TQPCell;

class TQPColumn {
public:
    TQPColumn(TQPGridEx* owner, int colNo);

    TQPGridEx* Owner() const { return FOwner; }
    int ColNo() const { return FColNo; }

    double Width() const { return FWidth; }
    void SetWidth(double value) { FWidth = value; }
    double FontSize() const { return FFontSize; }
    void SetFontSize(double value);
    TPDFFontID Font() const { return FFont; }
    void SetFont(TPDFFontID value);
    TQPAlign Align() const { return FAlign; }
    void SetAlign(TQPAlign value);
    bool Fill() const { return FFill; }
    void SetFill(bool value);

    const TQPLine& LeftLineStyle() const { return FLeftLine; }
    const TQPLine& RightLineStyle() const { return FRightLine; }
    void SetLLineWrite(bool value);
    void SetLLineWidth(double value);
    void SetLLineJoinStyle(TLineJoinStyle value);
    void SetLLineCapStyle(TLineCapStyle value);
    void SetLLineColor(TColor value);
    void SetRLineWrite(bool value);
    void SetRLineWidth(double value);
    void SetRLineJoinStyle(TLineJoinStyle value);
    void SetRLineCapStyle(TLineCapStyle value);
    void SetRLineColor(TColor value);

    // Width from a number of "□" in the column's font, or from a share in per cent of the
    // table item's own width (the share wins when both are set); 0 leaves the width alone.
    int WidthOfStrLen() const { return FWofStrLen; }
    void SetWidthOfStrLen(int value) { FWofStrLen = value; }
    double WidthOfSizeRatio() const { return FWofSizeRatio; }
    void SetWidthOfSizeRatio(double value) { FWofSizeRatio = value; }

private:
    void forCells(const std::function<void(TQPCell&)>& f);

    TQPGridEx* FOwner;
    int FColNo;
    double FWidth;
    double FFontSize;
    TPDFFontID FFont;
    TQPAlign FAlign = alLeft;
    bool FFill = false;
    TQPLine FLeftLine;
    TQPLine FRightLine;
    int FWofStrLen = 0;
    double FWofSizeRatio = 0;
};

} // namespace qrvex

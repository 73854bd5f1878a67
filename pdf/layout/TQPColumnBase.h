#pragma once
// What a column of either table engine does: it keeps its own style and copies each
// style it is given into every cell of the column (a later write to a cell wins).
// The grid type supplies RowCount, CellAt and the defaults.

#include "pdf/layout/QRVPdfTypes.h"

#include <functional>

template <class Grid, class Cell>
class TQPColumnBase {
public:
    TQPColumnBase(Grid* owner, int colNo);

    Grid* Owner() const { return FOwner; }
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
    // width the table prints in (the share wins when both are set); 0 leaves the width alone.
    int WidthOfStrLen() const { return FWofStrLen; }
    void SetWidthOfStrLen(int value) { FWofStrLen = value; }
    double WidthOfSizeRatio() const { return FWofSizeRatio; }
    void SetWidthOfSizeRatio(double value) { FWofSizeRatio = value; }

private:
    void forCells(const std::function<void(Cell&)>& f);

    Grid* FOwner;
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

template <class Grid, class Cell>
TQPColumnBase<Grid, Cell>::TQPColumnBase(Grid* owner, int colNo)
    : FOwner(owner), FColNo(colNo)
{
    FFont = owner->DefaultFont();
    FFontSize = owner->DefaultFontSize();
    FWidth = owner->DefaultIndentWidth();
    FLeftLine.Write = true;
    FRightLine.Write = false;
}

template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::forCells(const std::function<void(Cell&)>& f)
{
    for (int r = 0; r < FOwner->RowCount(); ++r) {
        if (Cell* cell = FOwner->CellAt(FColNo, r))
            f(*cell);
    }
}

template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetFontSize(double value)
{
    FFontSize = value;
    forCells([&](Cell& c) { c.FontSize = value; });
}

template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetFont(TPDFFontID value)
{
    FFont = value;
    forCells([&](Cell& c) { c.Font = value; });
}

template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetAlign(TQPAlign value)
{
    FAlign = value;
    forCells([&](Cell& c) { c.Align = value; });
}

template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetFill(bool value)
{
    FFill = value;
    forCells([&](Cell& c) { c.Fill = value; });
}

template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetLLineWrite(bool v) { FLeftLine.Write = v; forCells([&](Cell& c) { c.LeftLine.Write = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetLLineWidth(double v) { FLeftLine.Width = v; forCells([&](Cell& c) { c.LeftLine.Width = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetLLineJoinStyle(TLineJoinStyle v) { FLeftLine.JoinStyle = v; forCells([&](Cell& c) { c.LeftLine.JoinStyle = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetLLineCapStyle(TLineCapStyle v) { FLeftLine.CapStyle = v; forCells([&](Cell& c) { c.LeftLine.CapStyle = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetLLineColor(TColor v) { FLeftLine.Color = v; forCells([&](Cell& c) { c.LeftLine.Color = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetRLineWrite(bool v) { FRightLine.Write = v; forCells([&](Cell& c) { c.RightLine.Write = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetRLineWidth(double v) { FRightLine.Width = v; forCells([&](Cell& c) { c.RightLine.Width = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetRLineJoinStyle(TLineJoinStyle v) { FRightLine.JoinStyle = v; forCells([&](Cell& c) { c.RightLine.JoinStyle = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetRLineCapStyle(TLineCapStyle v) { FRightLine.CapStyle = v; forCells([&](Cell& c) { c.RightLine.CapStyle = v; }); }
template <class Grid, class Cell>
void TQPColumnBase<Grid, Cell>::SetRLineColor(TColor v) { FRightLine.Color = v; forCells([&](Cell& c) { c.RightLine.Color = v; }); }

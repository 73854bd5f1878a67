#pragma once
// What a row of either table engine does: it keeps its own style and copies each style
// it is given into every cell of the row (a later write to a cell wins). The grid type
// supplies ColCount, CellAt, GetFontWidth and the defaults.

#include "pdf/layout/QRVPdfTypes.h"

#include <functional>

template <class Grid, class Cell>
class TQPRowBase {
public:
    TQPRowBase(Grid* owner, int rowNo);

    Grid* Owner() const { return FOwner; }
    int RowNo() const { return FRowNo; }

    double Height() const { return FHeight; }
    void SetHeight(double value) { FHeight = value; }
    double FontSize() const { return FFontSize; }
    // Also sets the height to the grid's GetFontWidth(size) + 3.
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
    void forCells(const std::function<void(Cell&)>& f);

    Grid* FOwner;
    int FRowNo;
    double FHeight;
    double FFontSize;
    TPDFFontID FFont;
    TQPAlign FAlign = alLeft;
    bool FFill = false;
    TQPLine FTopLine;
    TQPLine FBottomLine;
};

template <class Grid, class Cell>
TQPRowBase<Grid, Cell>::TQPRowBase(Grid* owner, int rowNo)
    : FOwner(owner), FRowNo(rowNo)
{
    FFont = owner->DefaultFont();
    FFontSize = owner->DefaultFontSize();
    FHeight = owner->GetFontWidth(FFontSize);
    FTopLine.Write = true;
    FBottomLine.Write = false;
}

template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::forCells(const std::function<void(Cell&)>& f)
{
    for (int c = 0; c < FOwner->ColCount(); ++c) {
        if (Cell* cell = FOwner->CellAt(c, FRowNo))
            f(*cell);
    }
}

template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetFontSize(double value)
{
    FFontSize = value;
    forCells([&](Cell& c) { c.FontSize = value; });
    FHeight = FOwner->GetFontWidth(value) + 3;
}

template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetFont(TPDFFontID value)
{
    FFont = value;
    forCells([&](Cell& c) { c.Font = value; });
}

template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetAlign(TQPAlign value)
{
    FAlign = value;
    forCells([&](Cell& c) { c.Align = value; });
}

template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetFill(bool value)
{
    FFill = value;
    forCells([&](Cell& c) { c.Fill = value; });
}

template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetTLineWrite(bool v) { FTopLine.Write = v; forCells([&](Cell& c) { c.TopLine.Write = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetTLineWidth(double v) { FTopLine.Width = v; forCells([&](Cell& c) { c.TopLine.Width = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetTLineJoinStyle(TLineJoinStyle v) { FTopLine.JoinStyle = v; forCells([&](Cell& c) { c.TopLine.JoinStyle = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetTLineCapStyle(TLineCapStyle v) { FTopLine.CapStyle = v; forCells([&](Cell& c) { c.TopLine.CapStyle = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetTLineColor(TColor v) { FTopLine.Color = v; forCells([&](Cell& c) { c.TopLine.Color = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetBLineWrite(bool v) { FBottomLine.Write = v; forCells([&](Cell& c) { c.BottomLine.Write = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetBLineWidth(double v) { FBottomLine.Width = v; forCells([&](Cell& c) { c.BottomLine.Width = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetBLineJoinStyle(TLineJoinStyle v) { FBottomLine.JoinStyle = v; forCells([&](Cell& c) { c.BottomLine.JoinStyle = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetBLineCapStyle(TLineCapStyle v) { FBottomLine.CapStyle = v; forCells([&](Cell& c) { c.BottomLine.CapStyle = v; }); }
template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetBLineColor(TColor v) { FBottomLine.Color = v; forCells([&](Cell& c) { c.BottomLine.Color = v; }); }

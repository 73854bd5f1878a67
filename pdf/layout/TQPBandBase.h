#pragma once
// What a row and a column of either table engine share: a style of its own
// (font, size, alignment, fill and its two lines) that it copies into every
// one of its cells as it is given (a later write to a cell wins). A column's
// two lines are its cells' left and right lines, a row's their top and bottom
// lines. The grid type supplies ColCount, RowCount, CellAt and the defaults.

#include "pdf/layout/QRVPdfTypes.h"

#include <functional>

template <class Grid, class Cell>
class TQPBandBase {
public:
    Grid* Owner() const { return FOwner; }

    double FontSize() const { return FFontSize; }
    TPDFFontID Font() const { return FFont; }
    void SetFont(TPDFFontID value);
    TQPAlign Align() const { return FAlign; }
    void SetAlign(TQPAlign value);
    bool Fill() const { return FFill; }
    void SetFill(bool value);

protected:
    enum Side { First = 0, Second = 1 };

    // isRow: the band is row no (its cells run along the columns), else column no.
    TQPBandBase(Grid* owner, int no, bool isRow);

    int No() const { return FNo; }
    // The cells' size; the band's own as well.
    void setCellsFontSize(double value);
    const TQPLine& line(Side side) const { return FLines[side]; }
    // One field of the band's first or second line, copied into that line of every cell.
    template <class T>
    void setLine(Side side, T TQPLine::*field, T value);

private:
    void forCells(const std::function<void(Cell&)>& f);
    TQPLine Cell::*cellLine(Side side) const;

    Grid* FOwner;
    int FNo;
    bool FIsRow;
    double FFontSize;
    TPDFFontID FFont;
    TQPAlign FAlign = alLeft;
    bool FFill = false;
    TQPLine FLines[2];
};

template <class Grid, class Cell>
TQPBandBase<Grid, Cell>::TQPBandBase(Grid* owner, int no, bool isRow)
    : FOwner(owner), FNo(no), FIsRow(isRow)
{
    FFont = owner->DefaultFont();
    FFontSize = owner->DefaultFontSize();
    FLines[First].Write = true;
    FLines[Second].Write = false;
}

template <class Grid, class Cell>
void TQPBandBase<Grid, Cell>::forCells(const std::function<void(Cell&)>& f)
{
    const int n = FIsRow ? FOwner->ColCount() : FOwner->RowCount();
    for (int i = 0; i < n; ++i) {
        if (Cell* cell = FIsRow ? FOwner->CellAt(i, FNo) : FOwner->CellAt(FNo, i))
            f(*cell);
    }
}

template <class Grid, class Cell>
TQPLine Cell::*TQPBandBase<Grid, Cell>::cellLine(Side side) const
{
    if (FIsRow)
        return side == First ? &Cell::TopLine : &Cell::BottomLine;
    return side == First ? &Cell::LeftLine : &Cell::RightLine;
}

template <class Grid, class Cell>
void TQPBandBase<Grid, Cell>::setCellsFontSize(double value)
{
    FFontSize = value;
    forCells([&](Cell& c) { c.FontSize = value; });
}

template <class Grid, class Cell>
void TQPBandBase<Grid, Cell>::SetFont(TPDFFontID value)
{
    FFont = value;
    forCells([&](Cell& c) { c.Font = value; });
}

template <class Grid, class Cell>
void TQPBandBase<Grid, Cell>::SetAlign(TQPAlign value)
{
    FAlign = value;
    forCells([&](Cell& c) { c.Align = value; });
}

template <class Grid, class Cell>
void TQPBandBase<Grid, Cell>::SetFill(bool value)
{
    FFill = value;
    forCells([&](Cell& c) { c.Fill = value; });
}

template <class Grid, class Cell>
template <class T>
void TQPBandBase<Grid, Cell>::setLine(Side side, T TQPLine::*field, T value)
{
    FLines[side].*field = value;
    TQPLine Cell::*member = cellLine(side);
    forCells([&](Cell& c) { (c.*member).*field = value; });
}

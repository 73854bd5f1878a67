#pragma once
// What a row of either table engine does: the shared band of cells (its lines
// are the cells' top and bottom lines) with a height of its own, which follows
// the font size. The grid type also supplies GetFontWidth.

#include "pdf/layout/TQPBandBase.h"

template <class Grid, class Cell>
class TQPRowBase : public TQPBandBase<Grid, Cell> {
    using Band = TQPBandBase<Grid, Cell>;

public:
    TQPRowBase(Grid* owner, int rowNo);

    int RowNo() const { return this->No(); }

    double Height() const { return FHeight; }
    void SetHeight(double value) { FHeight = value; }
    // Also sets the height to the grid's GetFontWidth(size) + 3.
    void SetFontSize(double value);

    const TQPLine& TopLineStyle() const { return this->line(Band::First); }
    const TQPLine& BottomLineStyle() const { return this->line(Band::Second); }
    void SetTLineWrite(bool v) { this->setLine(Band::First, &TQPLine::Write, v); }
    void SetTLineWidth(double v) { this->setLine(Band::First, &TQPLine::Width, v); }
    void SetTLineJoinStyle(TLineJoinStyle v) { this->setLine(Band::First, &TQPLine::JoinStyle, v); }
    void SetTLineCapStyle(TLineCapStyle v) { this->setLine(Band::First, &TQPLine::CapStyle, v); }
    void SetTLineColor(TColor v) { this->setLine(Band::First, &TQPLine::Color, v); }
    void SetBLineWrite(bool v) { this->setLine(Band::Second, &TQPLine::Write, v); }
    void SetBLineWidth(double v) { this->setLine(Band::Second, &TQPLine::Width, v); }
    void SetBLineJoinStyle(TLineJoinStyle v) { this->setLine(Band::Second, &TQPLine::JoinStyle, v); }
    void SetBLineCapStyle(TLineCapStyle v) { this->setLine(Band::Second, &TQPLine::CapStyle, v); }
    void SetBLineColor(TColor v) { this->setLine(Band::Second, &TQPLine::Color, v); }

private:
    double FHeight;
};

template <class Grid, class Cell>
TQPRowBase<Grid, Cell>::TQPRowBase(Grid* owner, int rowNo)
    : Band(owner, rowNo, true)
{
    FHeight = owner->GetFontWidth(this->FontSize());
}

template <class Grid, class Cell>
void TQPRowBase<Grid, Cell>::SetFontSize(double value)
{
    this->setCellsFontSize(value);
    FHeight = this->Owner()->GetFontWidth(value) + 3;
}

#pragma once
// What a column of either table engine does: the shared band of cells (its
// lines are the cells' left and right lines) with a width of its own.

#include "pdf/layout/TQPBandBase.h"

template <class Grid, class Cell>
class TQPColumnBase : public TQPBandBase<Grid, Cell> {
    using Band = TQPBandBase<Grid, Cell>;

public:
    TQPColumnBase(Grid* owner, int colNo);

    int ColNo() const { return this->No(); }

    double Width() const { return FWidth; }
    void SetWidth(double value) { FWidth = value; }
    void SetFontSize(double value) { this->setCellsFontSize(value); }

    const TQPLine& LeftLineStyle() const { return this->line(Band::First); }
    const TQPLine& RightLineStyle() const { return this->line(Band::Second); }
    void SetLLineWrite(bool v) { this->setLine(Band::First, &TQPLine::Write, v); }
    void SetLLineWidth(double v) { this->setLine(Band::First, &TQPLine::Width, v); }
    void SetLLineJoinStyle(TLineJoinStyle v) { this->setLine(Band::First, &TQPLine::JoinStyle, v); }
    void SetLLineCapStyle(TLineCapStyle v) { this->setLine(Band::First, &TQPLine::CapStyle, v); }
    void SetLLineColor(TColor v) { this->setLine(Band::First, &TQPLine::Color, v); }
    void SetRLineWrite(bool v) { this->setLine(Band::Second, &TQPLine::Write, v); }
    void SetRLineWidth(double v) { this->setLine(Band::Second, &TQPLine::Width, v); }
    void SetRLineJoinStyle(TLineJoinStyle v) { this->setLine(Band::Second, &TQPLine::JoinStyle, v); }
    void SetRLineCapStyle(TLineCapStyle v) { this->setLine(Band::Second, &TQPLine::CapStyle, v); }
    void SetRLineColor(TColor v) { this->setLine(Band::Second, &TQPLine::Color, v); }

    // Width from a number of "□" in the column's font, or from a share in per cent of the
    // width the table prints in (the share wins when both are set); 0 leaves the width alone.
    int WidthOfStrLen() const { return FWofStrLen; }
    void SetWidthOfStrLen(int value) { FWofStrLen = value; }
    double WidthOfSizeRatio() const { return FWofSizeRatio; }
    void SetWidthOfSizeRatio(double value) { FWofSizeRatio = value; }

private:
    double FWidth;
    int FWofStrLen = 0;
    double FWofSizeRatio = 0;
};

template <class Grid, class Cell>
TQPColumnBase<Grid, Cell>::TQPColumnBase(Grid* owner, int colNo)
    : Band(owner, colNo, false)
{
    FWidth = owner->DefaultIndentWidth();
}

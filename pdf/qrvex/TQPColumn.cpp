#include "pdf/qrvex/TQPColumn.h"

#include "pdf/qrvex/TQPCell.h"
#include "pdf/TQPGridEx.h"

namespace qrvex {

TQPColumn::TQPColumn(TQPGridEx* owner, int colNo)
    : FOwner(owner), FColNo(colNo)
{
    FFont = owner->DefaultFont();
    FFontSize = owner->DefaultFontSize();
    FWidth = owner->DefaultIndentWidth();
    FLeftLine.Write = true;
    FRightLine.Write = false;
}

void TQPColumn::forCells(const std::function<void(TQPCell&)>& f)
{
    for (int r = 0; r < FOwner->RowCount(); ++r) {
        if (TQPCell* cell = FOwner->CellAt(FColNo, r))
            f(*cell);
    }
}

void TQPColumn::SetFontSize(double value)
{
    FFontSize = value;
    forCells([&](TQPCell& c) { c.FontSize = value; });
}

void TQPColumn::SetFont(TPDFFontID value)
{
    FFont = value;
    forCells([&](TQPCell& c) { c.Font = value; });
}

void TQPColumn::SetAlign(TQPAlign value)
{
    FAlign = value;
    forCells([&](TQPCell& c) { c.Align = value; });
}

void TQPColumn::SetFill(bool value)
{
    FFill = value;
    forCells([&](TQPCell& c) { c.Fill = value; });
}

void TQPColumn::SetLLineWrite(bool v) { FLeftLine.Write = v; forCells([&](TQPCell& c) { c.LeftLine.Write = v; }); }
void TQPColumn::SetLLineWidth(double v) { FLeftLine.Width = v; forCells([&](TQPCell& c) { c.LeftLine.Width = v; }); }
void TQPColumn::SetLLineJoinStyle(TLineJoinStyle v) { FLeftLine.JoinStyle = v; forCells([&](TQPCell& c) { c.LeftLine.JoinStyle = v; }); }
void TQPColumn::SetLLineCapStyle(TLineCapStyle v) { FLeftLine.CapStyle = v; forCells([&](TQPCell& c) { c.LeftLine.CapStyle = v; }); }
void TQPColumn::SetLLineColor(TColor v) { FLeftLine.Color = v; forCells([&](TQPCell& c) { c.LeftLine.Color = v; }); }
void TQPColumn::SetRLineWrite(bool v) { FRightLine.Write = v; forCells([&](TQPCell& c) { c.RightLine.Write = v; }); }
void TQPColumn::SetRLineWidth(double v) { FRightLine.Width = v; forCells([&](TQPCell& c) { c.RightLine.Width = v; }); }
void TQPColumn::SetRLineJoinStyle(TLineJoinStyle v) { FRightLine.JoinStyle = v; forCells([&](TQPCell& c) { c.RightLine.JoinStyle = v; }); }
void TQPColumn::SetRLineCapStyle(TLineCapStyle v) { FRightLine.CapStyle = v; forCells([&](TQPCell& c) { c.RightLine.CapStyle = v; }); }
void TQPColumn::SetRLineColor(TColor v) { FRightLine.Color = v; forCells([&](TQPCell& c) { c.RightLine.Color = v; }); }

} // namespace qrvex

#include "pdf/qrvex/TQPRow.h"

#include "pdf/qrvex/TQPCell.h"
#include "pdf/TQPGridEx.h"

namespace qrvex {

TQPRow::TQPRow(TQPGridEx* owner, int rowNo)
    : FOwner(owner), FRowNo(rowNo)
{
    FFont = owner->DefaultFont();
    FFontSize = owner->DefaultFontSize();
    FHeight = owner->GetFontWidth(FFontSize);
    FTopLine.Write = true;
    FBottomLine.Write = false;
}

void TQPRow::forCells(const std::function<void(TQPCell&)>& f)
{
    for (int c = 0; c < FOwner->ColCount(); ++c) {
        if (TQPCell* cell = FOwner->CellAt(c, FRowNo))
            f(*cell);
    }
}

void TQPRow::SetFontSize(double value)
{
    FFontSize = value;
    forCells([&](TQPCell& c) { c.FontSize = value; });
    FHeight = FOwner->GetFontWidth(value) + 3;
}

void TQPRow::SetFont(TPDFFontID value)
{
    FFont = value;
    forCells([&](TQPCell& c) { c.Font = value; });
}

void TQPRow::SetAlign(TQPAlign value)
{
    FAlign = value;
    forCells([&](TQPCell& c) { c.Align = value; });
}

void TQPRow::SetFill(bool value)
{
    FFill = value;
    forCells([&](TQPCell& c) { c.Fill = value; });
}

void TQPRow::SetTLineWrite(bool v) { FTopLine.Write = v; forCells([&](TQPCell& c) { c.TopLine.Write = v; }); }
void TQPRow::SetTLineWidth(double v) { FTopLine.Width = v; forCells([&](TQPCell& c) { c.TopLine.Width = v; }); }
void TQPRow::SetTLineJoinStyle(TLineJoinStyle v) { FTopLine.JoinStyle = v; forCells([&](TQPCell& c) { c.TopLine.JoinStyle = v; }); }
void TQPRow::SetTLineCapStyle(TLineCapStyle v) { FTopLine.CapStyle = v; forCells([&](TQPCell& c) { c.TopLine.CapStyle = v; }); }
void TQPRow::SetTLineColor(TColor v) { FTopLine.Color = v; forCells([&](TQPCell& c) { c.TopLine.Color = v; }); }
void TQPRow::SetBLineWrite(bool v) { FBottomLine.Write = v; forCells([&](TQPCell& c) { c.BottomLine.Write = v; }); }
void TQPRow::SetBLineWidth(double v) { FBottomLine.Width = v; forCells([&](TQPCell& c) { c.BottomLine.Width = v; }); }
void TQPRow::SetBLineJoinStyle(TLineJoinStyle v) { FBottomLine.JoinStyle = v; forCells([&](TQPCell& c) { c.BottomLine.JoinStyle = v; }); }
void TQPRow::SetBLineCapStyle(TLineCapStyle v) { FBottomLine.CapStyle = v; forCells([&](TQPCell& c) { c.BottomLine.CapStyle = v; }); }
void TQPRow::SetBLineColor(TColor v) { FBottomLine.Color = v; forCells([&](TQPCell& c) { c.BottomLine.Color = v; }); }

} // namespace qrvex

#include "pdf/layout/TQPCell.h"

#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"

namespace {

void drawLine(TPDFContents* canvas, const TQPLine& line, double x1, double y1, double x2, double y2)
{
    canvas->LineWidth = line.Width;
    canvas->LineJoinStyle = line.JoinStyle;
    canvas->LineCapStyle = line.CapStyle;
    canvas->StrokeColor = line.Color;
    canvas->LineTo(x1, y1, x2, y2);
}

// The text without its last n characters (a surrogate pair counts as one).
QString leftChars(const QString& s, qsizetype chars)
{
    qsizetype pos = 0;
    for (qsizetype n = 0; n < chars && pos < s.size(); ++n)
        pos += (s.at(pos).isHighSurrogate() && pos + 1 < s.size()) ? 2 : 1;
    return s.left(pos);
}

qsizetype charCount(const QString& s)
{
    qsizetype n = 0;
    for (qsizetype pos = 0; pos < s.size(); ++n)
        pos += (s.at(pos).isHighSurrogate() && pos + 1 < s.size()) ? 2 : 1;
    return n;
}

} // namespace

TQPCell::TQPCell(TQPColumn* col, TQPRow* row, int colNo, int rowNo)
    : ColumnNo(colNo), RowNo(rowNo), Column(col), Row(row)
{
    FontSize = col->FontSize();
    Font = col->Font();
    Align = col->Align();
    TopLine = row->TopLineStyle();
    BottomLine = row->BottomLineStyle();
    LeftLine = col->LeftLineStyle();
    RightLine = col->RightLineStyle();
}

TQPGrid* TQPCell::grid() const
{
    return Column->Owner();
}

double TQPCell::Width() const
{
    return Column->Width();
}

double TQPCell::Height() const
{
    return Row->Height();
}

void TQPCell::Print(TPDFContents* canvas, double cellLeft, double cellTop)
{
    CTop = cellTop;
    CLeft = cellLeft;
    const double w = Width();
    const double h = Height();
    const double unit = grid()->DefaultIndentWidth();
    const double indent = Indent * unit;

    if (Fill) {
        canvas->FillColor = 0xBEBEBE;
        canvas->FillRect(cellLeft + indent, cellTop - 1, cellLeft + w, cellTop - h);
        canvas->FillColor = 0;
    }
    if (TopLine.Write)
        drawLine(canvas, TopLine, cellLeft + indent, cellTop, cellLeft + w, cellTop);
    if (LeftLine.Write) {
        drawLine(canvas, LeftLine, cellLeft, cellTop, cellLeft, cellTop - h);
        for (int k = 1; k <= Indent; ++k)
            drawLine(canvas, LeftLine, cellLeft + k * unit, cellTop, cellLeft + k * unit, cellTop - h);
    }
    if (RightLine.Write)
        drawLine(canvas, RightLine, cellLeft + w, cellTop, cellLeft + w, cellTop - h);
    if (BottomLine.Write) {
        const double from = RowNo == grid()->TitleRows - 1 ? cellLeft : cellLeft + indent;
        drawLine(canvas, BottomLine, from, cellTop - h, cellLeft + w, cellTop - h);
    }

    canvas->FillColor = FontColor;
    canvas->Font = Font;
    canvas->FontSize = FontSize;
    const double room = w - indent;
    if (room > 0 && canvas->TextWidth(Value) > room) {
        // Longest prefix that fits (widths only grow with the text), as dropping the last
        // character one at a time would find.
        qsizetype lo = 0;
        qsizetype hi = charCount(Value) - 1;
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (canvas->TextWidth(leftChars(Value, mid)) > room)
                hi = mid - 1;
            else
                lo = mid;
        }
        Value = leftChars(Value, lo);
    }
    const double textWidth = canvas->TextWidth(Value);
    const double baseline = (cellTop - h) + (h - FontSize + 1) / 2;
    double x;
    if (Align == alRight)
        x = cellLeft + w - textWidth - 2;
    else if (Align == alCenter)
        x = cellLeft + indent + (w - indent - textWidth) / 2;
    else
        x = cellLeft + indent + 2;
    canvas->TextOut(x, baseline, Value);
}

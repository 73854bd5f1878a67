/*
 * Draws one cell: Print places the fill and rules, then printText sizes and places the text in the
 * room between the indent and the rules. Text that is too wide is shrunk by FittedFontSize, held
 * at MinFontSize if it is figures, or cut by fittingStart's search. NeededWidth and FittedFontSize
 * put the canvas's font and size back as they found them, while printText leaves the cell's own
 * font and size on it.
 */
#include "pdf/layout/TQPCellBase.h"

#include <algorithm>
#include <cmath>

namespace {

// All four stroke properties are set before every segment, so one rule's style never carries into
// the next.
void drawLine(TPDFContents* canvas, const TQPLine& line, double x1, double y1, double x2, double y2)
{
    canvas->LineWidth = line.Width;
    canvas->LineJoinStyle = line.JoinStyle;
    canvas->LineCapStyle = line.CapStyle;
    canvas->StrokeColor = line.Color;
    canvas->LineTo(x1, y1, x2, y2);
}

// The first n characters of the text (a surrogate pair counts as one).
QString leftChars(const QString& s, qsizetype chars)
{
    // A high surrogate followed by another unit counts as one character, e.g. "a😀b" with chars 2
    // gives pos 3 and "a😀"; a lone high surrogate at the end counts as one.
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

// The longest start of the text no wider than room (widths only grow with the text).
QString fittingStart(TPDFContents* canvas, const QString& text, double room)
{
    // Binary search over character counts: lo always fits (0 characters fit trivially) and mid
    // rounds up, so lo = mid always makes progress; for 5 characters the first try is 3.
    qsizetype lo = 0;
    qsizetype hi = charCount(text);
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (canvas->TextWidth(leftChars(text, mid)) > room)
            hi = mid - 1;
        else
            lo = mid;
    }
    return leftChars(text, lo);
}

} // namespace

TQPCellBase::TQPCellBase(int colNo, int rowNo)
    : ColumnNo(colNo), RowNo(rowNo)
{
}

TQPCellBase::~TQPCellBase() = default;

double TQPCellBase::MinFontSize(double fontSize)
{
    // For example 11 gives 5.5, 6 gives 4, and 3 stays 3.
    return std::min(fontSize, std::max(4.0, fontSize / 2));
}

bool TQPCellBase::IsFigures(const QString& text)
{
    // Empty text, or text of separators only, gives false because no digit was seen; "12:30" is
    // true, "1a" is false.
    bool digit = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (!QStringView(u"+-.,:/%() ").contains(ch))
            return false;
    }
    return digit;
}

double TQPCellBase::TextHeight(TPDFContents* canvas) const
{
    // Reads the canvas, so it must be called after the text's font and size are set there.
    return canvas->FontSize;
}

double TQPCellBase::NeededWidth(TPDFContents* canvas) const
{
    // The width is measured at MinFontSize, the size at which printText stops shrinking figures;
    // indent and both margins are added as in printText's room, e.g. text 30, Indent 1 and unit 14
    // give 48.
    if (!IsFigures(Value))
        return 0;
    const TPDFFontID font = canvas->Font;
    const double size = canvas->FontSize;
    canvas->Font = Font;
    canvas->FontSize = MinFontSize(FontSize);
    const double width = canvas->TextWidth(Value);
    canvas->Font = font;
    canvas->FontSize = size;
    return width + Indent * IndentUnit() + 2 * kTextMargin;
}

void TQPCellBase::Print(TPDFContents* canvas, double cellLeft, double cellTop)
{
    CTop = cellTop;
    CLeft = cellLeft;
    const double w = Width();
    const double h = Height();
    const double unit = IndentUnit();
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
        // Every indent step gets its own vertical rule in the left line's style, at cellLeft + k ×
        // unit.
        for (int k = 1; k <= Indent; ++k)
            drawLine(canvas, LeftLine, cellLeft + k * unit, cellTop, cellLeft + k * unit, cellTop - h);
    }
    if (RightLine.Write)
        drawLine(canvas, RightLine, cellLeft + w, cellTop, cellLeft + w, cellTop - h);
    if (BottomLine.Write) {
        // The last title row's bottom rule runs under the indent as well; every other row's starts
        // after it.
        const double from = RowNo == TitleRows() - 1 ? cellLeft : cellLeft + indent;
        drawLine(canvas, BottomLine, from, cellTop - h, cellLeft + w, cellTop - h);
    }
    printText(canvas, cellLeft, cellTop, w, h, indent);
}

double TQPCellBase::FittedFontSize(TPDFContents* canvas, double width) const
{
    const TPDFFontID font = canvas->Font;
    const double fontSize = canvas->FontSize;
    canvas->Font = Font;
    canvas->FontSize = FontSize;
    const double room = width - Indent * IndentUnit() - 2 * kTextMargin;
    double textWidth = canvas->TextWidth(Value);
    double size = FontSize;
    if (textWidth > room && !Value.isEmpty()) {
        const double smallest = MinFontSize(FontSize);
        // Sizes in tenths of a point, rounded down so the text stays inside.
        size = room > 0 ? std::max(smallest, std::floor(FontSize * room / textWidth * 10) / 10) : smallest;
        canvas->FontSize = size;
        textWidth = canvas->TextWidth(Value);
        while (textWidth > room && size - 0.1 >= smallest - 1e-9) {
            size = std::round((size - 0.1) * 10) / 10;
            canvas->FontSize = size;
            textWidth = canvas->TextWidth(Value);
        }
    }
    canvas->Font = font;
    canvas->FontSize = fontSize;
    return size;
}

void TQPCellBase::printText(TPDFContents* canvas, double cellLeft, double cellTop, double w, double h, double indent)
{
    canvas->FillColor = FontColor;
    canvas->Font = Font;
    canvas->FontSize = FontSize;
    const double room = w - indent - 2 * kTextMargin;
    double textWidth = canvas->TextWidth(Value);
    bool overflow = false;
    // A room of 0 or less gives size 0, so that case never takes the fitted size. The cut keeps
    // only the left margin, which leaves it more room than the shrinking had.
    if (textWidth > room && !Value.isEmpty()) {
        const double smallest = MinFontSize(FontSize);
        const double size = room > 0 ? std::floor(FontSize * room / textWidth * 10) / 10 : 0;
        if (size >= smallest) {
            canvas->FontSize = FittedFontSize(canvas, w);
            canvas->Font = Font;
            textWidth = canvas->TextWidth(Value);
        } else if (IsFigures(Value)) {
            canvas->FontSize = smallest;
            textWidth = canvas->TextWidth(Value);
        } else if (w - indent - kTextMargin > 0) {
            Value = fittingStart(canvas, Value, w - indent - kTextMargin);
            textWidth = canvas->TextWidth(Value);
        }
        // Still true when even the result is wider than room, e.g. figures at the smallest size;
        // only then is clipping considered.
        overflow = textWidth > room;
    }

    // Centres the text height in the cell, e.g. top 700, h 20 and size 10 give 680 + 11 / 2 =
    // 685.5.
    const double baseline = (cellTop - h) + (h - TextHeight(canvas) + 1) / 2;
    double x;
    // alRight measures from the right edge, ignoring the indent; alCenter centres in the part to
    // the right of the indent.
    if (Align == alRight)
        x = cellLeft + w - textWidth - kTextMargin;
    else if (Align == alCenter)
        x = cellLeft + indent + (w - indent - textWidth) / 2;
    else
        x = cellLeft + indent + kTextMargin;

    // Inside the rules: nothing is drawn over them or the neighbours.
    const double clipRight = cellLeft + w - (RightLine.Write ? RightLine.Width / 2 : 0);
    // An indent wider than the cell leaves an empty clip, never one beside the cell.
    const double clipLeft = std::min(clipRight, cellLeft + indent + (LeftLine.Write ? LeftLine.Width / 2 : 0));
    // The clip is set only when needed and is always cancelled after the one TextOut.
    const bool clip = overflow && (x < clipLeft || x + textWidth > clipRight);
    if (clip)
        canvas->ClipRect(clipLeft, cellTop, clipRight, cellTop - h);
    canvas->TextOut(x, baseline, Value);
    if (clip)
        canvas->CancelClip();
}

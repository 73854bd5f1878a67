/*
 * Builds one page content stream: each operator is appended as text to FBuf, and GetObjectBody
 * wraps the buffer as a stream whose Length is its size. The p-prefixed methods write one operator
 * each. The drawing and text methods combine them and read the public state fields at every call,
 * so a field changed between calls applies to the next one. A clip saves the graphics state once,
 * tracked by FStateSaved, and stays in force until CancelClip. Text is code-page bytes, where a
 * lead byte and its follower form one character.
 */
#include "pdf/writer/TPDFContents.h"

#include "pdf/writer/PdfFormat.h"
#include "pdf/writer/TPDFFont.h"
#include "pdf/writer/TPDFMaker.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>

using zz::pdf::formatColor;
using zz::pdf::formatNumber;

namespace {

// A lead byte counts only when another byte follows it, so a lone lead byte at the end is treated
// as a single-byte character.
bool isLead(const QByteArray& s, qsizetype i)
{
    return i + 1 < s.size() && zz::codepage::isLeadByte(static_cast<unsigned char>(s.at(i)));
}

// Puts a backslash before each parenthesis and backslash, so a(b) becomes a\(b\); every other byte
// passes unchanged.
QByteArray escapeLiteral(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char ch : text) {
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch;
    }
    return out;
}

} // namespace

TPDFContents::TPDFContents(TPDFMaker* owner)
    : TPDFObject(owner)
{
}

QByteArray TPDFContents::ToAnsi(const QString& text)
{
    return zz::codepage::encodeEscaped(text, false);
}

// Length counts only FBuf; the LF before endstream is the end-of-line marker ahead of the keyword,
// not stream data.
QByteArray TPDFContents::GetObjectBody()
{
    return "<<\r\n/Length " + QByteArray::number(FBuf.size()) + "\r\n>>\r\nstream\r\n" + FBuf
        + "\nendstream\r\n";
}

void TPDFContents::put(const QByteArray& line)
{
    FBuf += line;
    FBuf += '\r';
}

// ---- operator emitters ----

void TPDFContents::pMoveTo(double x, double y) { put(formatNumber(x) + ' ' + formatNumber(y) + " m"); }
void TPDFContents::pLineTo(double x, double y) { put(formatNumber(x) + ' ' + formatNumber(y) + " l"); }

void TPDFContents::pCurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    put(formatNumber(x1) + ' ' + formatNumber(y1) + ' ' + formatNumber(x2) + ' ' + formatNumber(y2) + ' '
         + formatNumber(x3) + ' ' + formatNumber(y3) + " c");
}

void TPDFContents::pClosePath() { put("h"); }
void TPDFContents::pStroke() { put("S"); }
void TPDFContents::pClosePathStroke() { put("s"); }
void TPDFContents::pFillPath() { put("f"); }
void TPDFContents::pEofillPath() { put("f*"); }
void TPDFContents::pFillStroke() { put("B"); }
void TPDFContents::pEofillStroke() { put("B*"); }
void TPDFContents::pCFillStroke() { put("b"); }
void TPDFContents::pCEofillStroke() { put("b*"); }
void TPDFContents::pEndPath() { put("n"); }
void TPDFContents::pClip() { put("W"); }
void TPDFContents::pEoclip() { put("W*"); }
void TPDFContents::pSaveGState() { put("q"); }
void TPDFContents::pRestoreGState() { put("Q"); }
void TPDFContents::pSetLineWidth(double value) { put(formatNumber(value) + " w"); }
void TPDFContents::pSetLineJoin(TLineJoinStyle value) { put(QByteArray::number(static_cast<int>(value)) + " j"); }
void TPDFContents::pSetLineCap(TLineCapStyle value) { put(QByteArray::number(static_cast<int>(value)) + " J"); }
void TPDFContents::pSetMitterLimit(double value) { put(formatNumber(value) + " M"); }
void TPDFContents::pSetFlatness(double value) { put(formatNumber(value) + " i"); }

// A zero length is left out of the array: (3, 2, 0) writes "[3 2]0 d", and (0, 0, 0) writes "[]0
// d", a solid line.
void TPDFContents::pSetDash(quint8 length1, quint8 length2, quint8 phase)
{
    QByteArray s = "[";
    if (length1 != 0)
        s += QByteArray::number(length1) + ' ';
    if (length2 != 0)
        s += QByteArray::number(length2);
    s += ']' + QByteArray::number(phase) + " d";
    put(s);
}

void TPDFContents::pSetRGBFillColor(TColor value) { put(formatColor(value) + " rg "); }
void TPDFContents::pSetRGBStrokeColor(TColor value) { put(formatColor(value) + " RG "); }
void TPDFContents::pBeginText() { put("BT"); }
void TPDFContents::pEndText() { put("ET"); }

// The resource name is /F with the number the font's FontName gives; a font the owner lacks writes
// /F0.
void TPDFContents::pSetFontAndSize(TPDFFontID font, double size)
{
    TPDFFont* f = FOwner->GetFont(font);
    put("/F" + QByteArray::number(f ? f->FontName() : 0) + ' ' + formatNumber(size) + " Tf");
}

void TPDFContents::pSetCharSpace(double value) { put(formatNumber(value) + " Tc"); }
void TPDFContents::pSetWordSpace(double value) { put(formatNumber(value) + " Tw"); }
void TPDFContents::pSetLeading(double value) { put(formatNumber(value) + " TL"); }
void TPDFContents::pSetHolizontalScaling(quint8 value) { put(QByteArray::number(value) + " Tz"); }
void TPDFContents::pSetTextRendering(quint8 value) { put(QByteArray::number(value) + " Tr"); }
void TPDFContents::pMoveTextPoint(double x, double y) { put(formatNumber(x) + ' ' + formatNumber(y) + " Td"); }
void TPDFContents::pMoveToNextLine() { put("T*"); }
void TPDFContents::pShowText(const QByteArray& value) { put('(' + escapeLiteral(value) + ") Tj"); }
// Double-byte text goes as a hex string, e.g. bytes 0x81 0xA1 as <81A1>, so no byte needs
// escaping.
void TPDFContents::pShowJText(const QByteArray& value) { put('<' + zz::pdf::toHex(value) + "> Tj"); }
// Escaped like Tj: an unbalanced parenthesis would otherwise break the stream's syntax.
void TPDFContents::pTextShowNextLine(const QByteArray& value) { put('(' + escapeLiteral(value) + ") '"); }
void TPDFContents::pJTextShowNextLine(const QByteArray& value) { put('<' + zz::pdf::toHex(value) + "> '"); }

// ---- compound operations ----

void TPDFContents::LineTo(double x1, double y1, double x2, double y2)
{
    // A whole stroked segment: cap, stroke colour and width are written again on every call from
    // the current fields.
    pMoveTo(x1, y1);
    pSetLineCap(LineCapStyle);
    pSetRGBStrokeColor(StrokeColor);
    pSetLineWidth(LineWidth);
    pLineTo(x2, y2);
    pStroke();
    pEndPath();
}

// Saves the state on the first clip only, then marks the current path as a clip, which takes
// effect after the painting operator that follows.
void TPDFContents::clipStep()
{
    if (!FStateSaved) {
        pSaveGState();
        FStateSaved = true;
    }
    pClip();
}

// Further calls before CancelClip reuse the one saved state: each rectangle intersects the clip
// already in force, and a single CancelClip removes them all.
void TPDFContents::ClipRect(double x1, double y1, double x2, double y2)
{
    // The state is saved before the path: no state operator stands inside it.
    if (!FStateSaved) {
        pSaveGState();
        FStateSaved = true;
    }
    pMoveTo(x1, y1);
    pLineTo(x1, y2);
    pLineTo(x2, y2);
    pLineTo(x2, y1);
    pClosePath();
    pClip();
    pEndPath();
}

void TPDFContents::CancelClip()
{
    if (FStateSaved) {
        pRestoreGState();
        FStateSaved = false;
    }
}

void TPDFContents::DrawRect(double x1, double y1, double x2, double y2, bool clip)
{
    pMoveTo(x1, y1);
    pSetLineWidth(LineWidth);
    pSetLineJoin(LineJoinStyle);
    pSetRGBStrokeColor(StrokeColor);
    pLineTo(x1, y2);
    pLineTo(x2, y2);
    pLineTo(x2, y1);
    if (clip)
        clipStep();
    pClosePathStroke();
}

void TPDFContents::DrawSoftRect(double x1, double y1, double x2, double y2, bool clip)
{
    // Corners are rounded with a 5-point radius; the path starts r below (x1, y1) and goes down,
    // so y1 is the top edge and y2 the bottom.
    constexpr double r = 5;
    pMoveTo(x1, y1 - r);
    pSetLineWidth(LineWidth);
    pSetLineJoin(LineJoinStyle);
    pSetRGBStrokeColor(StrokeColor);
    pLineTo(x1, y2 + r);
    pCurveTo(x1, y2 + r, x1, y2, x1 + r, y2);
    pLineTo(x2 - r, y2);
    pCurveTo(x2 - r, y2, x2, y2, x2, y2 + r);
    pLineTo(x2, y1 - r);
    pCurveTo(x2, y1 - r, x2, y1, x2 - r, y1);
    pLineTo(x1 + r, y1);
    pCurveTo(x1 + r, y1, x1, y1, x1, y1 - r);
    if (clip)
        clipStep();
    pClosePathStroke();
}

void TPDFContents::FillRect(double x1, double y1, double x2, double y2, bool clip)
{
    pMoveTo(x1, y1);
    pSetLineWidth(LineWidth);
    pSetLineJoin(LineJoinStyle);
    pSetRGBFillColor(FillColor);
    pLineTo(x1, y2);
    pLineTo(x2, y2);
    pLineTo(x2, y1);
    // With clip the path stays open before W f; filling closes open subpaths itself, so the filled
    // area is the same.
    if (clip)
        clipStep();
    else
        pClosePath();
    pFillPath();
}

void TPDFContents::DrawAndFillRect(double x1, double y1, double x2, double y2, bool clip)
{
    pMoveTo(x1, y1);
    pSetLineWidth(LineWidth);
    pSetLineJoin(LineJoinStyle);
    pSetRGBFillColor(FillColor);
    pSetRGBStrokeColor(StrokeColor);
    pLineTo(x1, y2);
    pLineTo(x2, y2);
    pLineTo(x2, y1);
    if (clip)
        clipStep();
    else
        pClosePath();
    pFillStroke();
}

void TPDFContents::FillPoliygon(std::span<const TPDFPoint> points)
{
    // An empty span writes nothing; otherwise the outline is closed back to the first point before
    // filling.
    if (points.empty())
        return;
    pMoveTo(points[0].x, points[0].y);
    pSetLineWidth(LineWidth);
    pSetLineJoin(LineJoinStyle);
    pSetRGBFillColor(FillColor);
    for (size_t i = 1; i < points.size(); ++i)
        pLineTo(points[i].x, points[i].y);
    pClosePath();
    pFillPath();
}

void TPDFContents::DrawPolygon(std::span<const TPDFPoint> points, bool closed)
{
    if (points.empty())
        return;
    pMoveTo(points[0].x, points[0].y);
    pSetLineWidth(LineWidth);
    pSetLineJoin(LineJoinStyle);
    pSetLineCap(LineCapStyle);
    pSetRGBStrokeColor(StrokeColor);
    for (size_t i = 1; i < points.size(); ++i)
        pLineTo(points[i].x, points[i].y);
    if (closed)
        pClosePathStroke();
    else
        pStroke();
}

bool TPDFContents::isDoubleByteText(const QByteArray& text) const
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isLead(text, i))
            return true;
    }
    return false;
}

// Each call opens and closes its own text object and writes the whole text state, with FillColor
// as the text colour, so nothing carries over from earlier text.
void TPDFContents::TextOut(double x, double y, const QByteArray& text)
{
    pBeginText();
    pSetFontAndSize(Font, FontSize);
    pSetRGBFillColor(FillColor);
    pSetLeading(Leading);
    pSetCharSpace(CharSpace);
    pSetWordSpace(WordSpace);
    pMoveTextPoint(x, y);
    // Only the first line: text from Qt's editors ends lines with LF, older text with CR.
    qsizetype end = 0;
    // Lead bytes are stepped over with their trail byte, so only a single-byte CR or LF ends the
    // line.
    while (end < text.size()) {
        if (isLead(text, end)) {
            end += 2;
            continue;
        }
        if (text.at(end) == '\r' || text.at(end) == '\n')
            break;
        ++end;
    }
    const QByteArray line = text.left(end);
    // An empty first line writes a text object with no show operator; one double-byte character
    // sends the whole line as hex.
    if (!line.isEmpty()) {
        if (isDoubleByteText(line))
            pShowJText(line);
        else
            pShowText(line);
    }
    pEndText();
}

// ---- measuring ----

double TPDFContents::TextWidth(const QByteArray& s)
{
    // Sums in single precision. Each single-byte code adds its font width times FontSize / 1000,
    // and each double-byte character adds twice half the width of code 0. CharSpace comes before
    // every character but the first, and WordSpace after each space. E.g. at size 10 with widths
    // of 500, no CharSpace and WordSpace 2: "a b" is 5 + 5 + 2 + 5 = 17. A missing font gives
    // widths of 0.
    TPDFFont* font = FOwner->GetFont(Font);
    const float size = static_cast<float>(FontSize);
    const float half = font ? font->GetCharWidth(0) / 2.0f * size / 1000.0f : 0.0f;
    const float charSpace = static_cast<float>(CharSpace);
    float w = 0;
    for (qsizetype k = 0; k < s.size();) {
        const qsizetype i = k + 1; // 1-based position
        if (isLead(s, k)) {
            w += half;
            w += half;
            if (i + 1 >= 3)
                w += charSpace;
            k += 2;
            continue;
        }
        const auto c = static_cast<unsigned char>(s.at(k));
        if (i != 1)
            w += charSpace;
        w += (font ? font->GetCharWidth(c) : 0) * size / 1000.0f;
        if (c == ' ')
            w += static_cast<float>(WordSpace);
        ++k;
    }
    return w;
}

// Returns how many bytes of s make the next line within width. The count ends at the last break:
// after a space, after a double-byte character, at a line end or at the text's end. Past the width
// it stops at the latest break, but with no break yet it goes on, so a word wider than the line is
// never split. E.g. widths 5, no spacing, width 12: "ab cd" passes 12 at the space and gives 3.
int TPDFContents::MeasureText(const QByteArray& s, double width)
{
    TPDFFont* font = FOwner->GetFont(Font);
    const float size = static_cast<float>(FontSize);
    const float half = font ? font->GetCharWidth(0) / 2.0f * size / 1000.0f : 0.0f;
    const float limit = static_cast<float>(width);
    const qsizetype n = s.size();
    float w = 0;
    qsizetype r = 0;
    for (qsizetype k = 0; k < n;) {
        const qsizetype i = k + 1;
        if (isLead(s, k)) {
            // Lead byte: the first half of the character.
            w += half;
            // A double-byte character whose first half still fits is taken whole, even when its
            // second half passes the limit.
            if (w > limit && r > 0)
                break;
            // Trail byte: the character is a break position.
            w += half;
            if (i + 1 > 2)
                w += static_cast<float>(CharSpace);
            r = i + 1;
            k += 2;
            if (w > limit && r > 0)
                break;
            continue;
        }
        const auto c = static_cast<unsigned char>(s.at(k));
        if (i > 1)
            w += static_cast<float>(CharSpace);
        w += (font ? font->GetCharWidth(c) : 0) * size / 1000.0f;
        // The last byte is always a break, so a short remainder is returned whole.
        if (i == n) {
            r = i;
        } else if (c == ' ') {
            w += static_cast<float>(WordSpace);
            r = i;
        }
        if (c == '\r' || c == '\n') {
            // A line end ends the line here; CR LF stays together, and nothing runs past the text.
            w = limit + 1;
            // The line end is counted in the result, e.g. "ab" CR LF "cd" gives 4.
            r = (c == '\r' && i < n && s.at(k + 1) == '\n') ? i + 1 : i;
            break;
        }
        if (w > limit && r > 0)
            break;
        ++k;
    }
    return static_cast<int>(r);
}

// Turns CR, LF and CR LF alike into CR LF and copies double-byte pairs untouched; e.g. a LF b CR c
// becomes a CR LF b CR LF c.
QByteArray TPDFContents::NormalizeLineEnds(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char ch = text.at(i);
        if (isLead(text, i)) {
            out += ch;
            out += text.at(++i);
        } else if (ch == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text.at(i + 1) == '\n')
                ++i;
        } else if (ch == '\n') {
            out += "\r\n";
        } else {
            out += ch;
        }
    }
    return out;
}

// Wraps src into dst as lines ending with CR LF and returns their count; an empty src leaves dst
// empty and returns 0. A part that already ends with its own line end gets no second one, so a
// blank line stays one blank line.
int TPDFContents::ArrangeText(const QByteArray& src, QByteArray& dst, double width)
{
    const QByteArray text = NormalizeLineEnds(src);
    dst.clear();
    int lines = 0;
    qsizetype p = 0;
    while (p < text.size()) {
        // max keeps each pass consuming at least one byte, so the loop always ends.
        const qsizetype n = std::max<qsizetype>(1, MeasureText(text.mid(p), width));
        const QByteArray part = text.mid(p, n);
        dst += part;
        const bool endsWithLineEnd = part.endsWith('\n') || (part.size() >= 2 && part.at(part.size() - 2) == '\r');
        if (!endsWithLineEnd)
            dst += "\r\n";
        ++lines;
        p += n;
    }
    return lines;
}

// Writes the wrapped text downwards from top at left, as many lines as fit between top and bottom.
// Nothing is clipped: bottom only bounds the count, and a word wider than right - left still runs
// past right.
void TPDFContents::TextOutRect(double top, double left, double right, double bottom, const QByteArray& text)
{
    QByteArray wrapped;
    ArrangeText(text, wrapped, right - left);

    static const QByteArray squares = [] {
        QByteArray s;
        for (int i = 0; i < 75; ++i)
            s += "\x81\xA1"; // "■"
        return s;
    }();
    // The number of squares that fit across the box height, halved because each is two bytes,
    // gives the line count. E.g. a 10-point square and a 40-point height give 8 bytes, so 4 lines.
    // It is at least 1; with no width for code 0 all 75 fit, capping the text at 75 lines.
    const int limit = MeasureText(squares, top - bottom) / 2;
    double step = TextWidth(QByteArray("\x81\xA1"));
    if (step <= 0)
        step = FontSize; // a Latin font has no width for "■": keep lines apart all the same

    double y = top;
    int written = 0;
    qsizetype p = 0;
    while (p < wrapped.size()) {
        qsizetype e = wrapped.indexOf("\r\n", p);
        // A CR LF inside a double-byte character cannot occur: trail bytes are 0x40 or more.
        const QByteArray line = e < 0 ? wrapped.mid(p) : wrapped.mid(p, e - p);
        TextOut(left, y, line);
        ++written;
        // Each line is one square lower, the same step the line count assumed.
        y -= step;
        if (written == limit)
            break;
        if (e < 0)
            break;
        p = e + 2;
    }
}

#pragma once
// One page's content stream: the drawing surface of the layout engines.
// Text is code-page text (CP932 bytes); the QString overloads convert with ToAnsi.

#include "pdf/writer/PdfTypes.h"
#include "pdf/writer/TPDFObject.h"

#include <QByteArray>
#include <QString>

#include <span>

class TPDFContents : public TPDFObject {
public:
    explicit TPDFContents(TPDFMaker* owner);

    // Page text to the code page: characters it cannot hold become "$" and four hex digits.
    static QByteArray ToAnsi(const QString& text);

    // Drawing state (setting a property writes nothing).
    TPDFFontID Font = fiCentury;
    double FontSize = 10;
    double LineWidth = 1;
    TLineJoinStyle LineJoinStyle = ljMiterJoin;
    TLineCapStyle LineCapStyle = lcButtEnd;
    TColor FillColor = 0;
    TColor StrokeColor = 0;
    double Leading = 0;
    double CharSpace = 0;
    double WordSpace = 0;

    const QByteArray& Buffer() const { return FBuf; }
    QByteArray GetObjectBody() override;

    // Operator emitters: each appends its text and one CR.
    void pMoveTo(double x, double y);
    void pLineTo(double x, double y);
    void pCurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void pClosePath();
    void pStroke();
    void pClosePathStroke();
    void pFillPath();
    void pEofillPath();
    void pFillStroke();
    void pEofillStroke();
    void pCFillStroke();
    void pCEofillStroke();
    void pEndPath();
    void pClip();
    void pEoclip();
    void pSaveGState();
    void pRestoreGState();
    void pSetLineWidth(double value);
    void pSetLineJoin(TLineJoinStyle value);
    void pSetLineCap(TLineCapStyle value);
    void pSetMitterLimit(double value);
    void pSetFlatness(double value);
    void pSetDash(quint8 length1, quint8 length2, quint8 phase);
    void pSetRGBFillColor(TColor value);
    void pSetRGBStrokeColor(TColor value);
    void pBeginText();
    void pEndText();
    void pSetFontAndSize(TPDFFontID font, double size);
    void pSetCharSpace(double value);
    void pSetWordSpace(double value);
    void pSetLeading(double value);
    void pSetHolizontalScaling(quint8 value);
    void pSetTextRendering(quint8 value);
    void pMoveTextPoint(double x, double y);
    void pMoveToNextLine();
    void pShowText(const QByteArray& value);
    void pShowJText(const QByteArray& value);
    void pTextShowNextLine(const QByteArray& value);
    void pJTextShowNextLine(const QByteArray& value);

    // Compound operations. In the rectangles (x1, y1) is the upper-left corner.
    void LineTo(double x1, double y1, double x2, double y2);
    void DrawRect(double x1, double y1, double x2, double y2, bool clip = false);
    void DrawSoftRect(double x1, double y1, double x2, double y2, bool clip = false);
    void FillRect(double x1, double y1, double x2, double y2, bool clip = false);
    void DrawAndFillRect(double x1, double y1, double x2, double y2, bool clip = false);
    void FillPoliygon(std::span<const TPDFPoint> points);
    // The line through the points in the stroke settings; closed back to the first point
    // when `closed`.
    void DrawPolygon(std::span<const TPDFPoint> points, bool closed);
    // Limits what follows to the rectangle until CancelClip.
    void ClipRect(double x1, double y1, double x2, double y2);
    void CancelClip();

    // One line of text with its baseline starting at (x, y); nothing after a line end is written.
    void TextOut(double x, double y, const QByteArray& text);
    void TextOut(double x, double y, const QString& text) { TextOut(x, y, ToAnsi(text)); }
    void TextOut(double x, double y, const char* text) { TextOut(x, y, QString::fromUtf8(text)); }
    // Text wrapped into the rectangle, one line below the other from the baseline Top.
    void TextOutRect(double top, double left, double right, double bottom, const QByteArray& text);
    void TextOutRect(double top, double left, double right, double bottom, const QString& text)
    {
        TextOutRect(top, left, right, bottom, ToAnsi(text));
    }

    // Width in points in the current font and size, with character and word spacing.
    double TextWidth(const QByteArray& s);
    double TextWidth(const QString& s) { return TextWidth(ToAnsi(s)); }
    double TextWidth(const char* s) { return TextWidth(QString::fromUtf8(s)); }
    // How many leading bytes of s go on a line of the given width (at least 1 for a non-empty s).
    int MeasureText(const QByteArray& s, double width);
    // Breaks src into lines of the given width, each ended by CR LF; returns the line count.
    int ArrangeText(const QByteArray& src, QByteArray& dst, double width);

    // CR LF, a lone CR and a lone LF all become CR LF.
    static QByteArray NormalizeLineEnds(const QByteArray& text);

private:
    void put(const QByteArray& line);
    void clipStep();
    bool isDoubleByteText(const QByteArray& text) const;

    QByteArray FBuf;
    bool FStateSaved = false;
};

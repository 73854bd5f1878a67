// Content-stream drawing: operator text, numbers and colours, text output and measuring.

#include "pdf/writer/PdfFormat.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"

#include <QBuffer>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// A writer with an open document on a buffer; the canvas is page 1's stream.
struct Page {
    // The buffer is opened before BeginDoc, and the canvas is taken after it. Each Page starts
    // empty, so a test can compare Buffer() with an exact string.
    Page()
    {
        buffer.open(QIODevice::ReadWrite);
        maker.BeginDoc(&buffer);
        c = maker.Canvas();
    }
    QBuffer buffer;
    TPDFMaker maker;
    TPDFContents* c = nullptr;
};

// Encodes text the same way the canvas does, so expected bytes match what it writes.
QByteArray sjis(const QString& s)
{
    return TPDFContents::ToAnsi(s);
}

} // namespace

TEST(TPDFContents, NumbersAreRoundedAndNeverFollowTheLocale)
{
    const QLocale previous;
    // German uses a decimal comma. The cases show a point regardless, at most two decimals with
    // trailing zeros dropped, and -0.001 as "0", not "-0".
    QLocale::setDefault(QLocale(QLocale::German));
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {10, "10"},     {0.5, "0.5"},     {12.345, "12.35"}, {1.0 / 3, "0.33"}, {596, "596"},
        {-5, "-5"},     {-0.6, "-0.6"},   {-0.001, "0"},     {0.004, "0"},      {0.006, "0.01"},
        {842.5, "842.5"}, {-12.345, "-12.35"}, {0, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zz::pdf::formatNumber(c.value), QByteArray(c.text)) << c.value;
    // The locale is restored here; failed EXPECTs do not return early, so this line always runs.
    QLocale::setDefault(previous);
}

TEST(TPDFContents, ColoursHaveRedInTheLowByte)
{
    struct Case {
        TColor color;
        const char* text;
    };
    const Case cases[] = {
        {zz::color::clBlack, "0 0 0"}, {zz::color::clWhite, "1 1 1"},       {zz::color::clSilver, "0.75 0.75 0.75"},
        {zz::color::clRed, "1 0 0"},   {zz::color::clBlue, "0 0 1"},        {0x0080FF, "1 0.5 0"},
        {0xBEBEBE, "0.75 0.75 0.75"},  {zz::color::clBtnFace, "0.94 0.94 0.94"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zz::pdf::formatColor(c.color), QByteArray(c.text)) << std::hex << c.color;
    Page p;
    p.c->pSetRGBFillColor(zz::color::clSilver);
    p.c->pSetRGBStrokeColor(zz::color::clRed);
    // "rg" sets the fill colour and "RG" the stroke colour. Each operator line ends in CR.
    EXPECT_EQ(p.c->Buffer(), QByteArray("0.75 0.75 0.75 rg \r1 0 0 RG \r"));
}

TEST(TPDFContents, CompoundOperationsWriteTheirSteps)
{
    Page p;
    p.c->LineWidth = 0.5;
    p.c->LineCapStyle = lcProjectingSquareEnd;
    // The expected string fixes the order: move, line cap, stroke colour, width, line, stroke.
    // 30.333 is written as 30.33.
    p.c->LineTo(10, 20, 30.333, 20);
    EXPECT_EQ(p.c->Buffer(), QByteArray("10 20 m\r2 J\r0 0 0 RG \r0.5 w\r30.33 20 l\rS\rn\r"));

    Page r;
    // Corners go (10,50), (10,20), (40,20), (40,50), and "s" closes and strokes the path.
    r.c->DrawRect(10, 50, 40, 20);
    EXPECT_EQ(r.c->Buffer(), QByteArray("10 50 m\r1 w\r0 j\r0 0 0 RG \r10 20 l\r40 20 l\r40 50 l\rs\r"));

    Page s;
    // Each corner is cut 5 points in and drawn as a Bézier curve, so the path starts at 10 45, not
    // 10 50.
    s.c->DrawSoftRect(10, 50, 40, 20);
    EXPECT_EQ(s.c->Buffer(), QByteArray("10 45 m\r1 w\r0 j\r0 0 0 RG \r"
                                        "10 25 l\r10 25 10 20 15 20 c\r35 20 l\r35 20 40 20 40 25 c\r"
                                        "40 45 l\r40 45 40 50 35 50 c\r15 50 l\r15 50 10 50 10 45 c\rs\r"));

    Page f;
    f.c->FillColor = zz::color::clSilver;
    // Clipping twice saves the graphics state only once ("q") but adds a clip ("W") each time. The
    // third fill does not clip. CancelClip then restores the state with "Q".
    f.c->FillRect(0, 10, 10, 0, true);
    f.c->FillRect(0, 5, 5, 0, true);
    f.c->FillRect(0, 5, 5, 0);
    const QByteArray buf = f.c->Buffer();
    EXPECT_EQ(buf.count("q\r"), 1);
    EXPECT_EQ(buf.count("W\r"), 2);
    EXPECT_TRUE(buf.endsWith("5 0 l\r5 5 l\rh\rf\r"));
    f.c->CancelClip();
    EXPECT_TRUE(f.c->Buffer().endsWith("Q\r"));

    Page d;
    d.c->StrokeColor = zz::color::clBlue;
    // The fill colour stays black while the stroke colour is blue. "B" fills and strokes in one
    // step.
    d.c->DrawAndFillRect(0, 10, 10, 0);
    EXPECT_EQ(d.c->Buffer(), QByteArray("0 10 m\r1 w\r0 j\r0 0 0 rg \r0 0 1 RG \r0 0 l\r10 0 l\r10 10 l\rh\rB\r"));

    Page g;
    const TPDFPoint points[] = {{0, 0}, {10, 0}, {5, 8.667}};
    g.c->FillPoliygon(points);
    EXPECT_EQ(g.c->Buffer(), QByteArray("0 0 m\r1 w\r0 j\r0 0 0 rg \r10 0 l\r5 8.67 l\rh\rf\r"));

    Page e;
    // A zero dash and gap give an empty array, that is a solid line, with phase 1.
    e.c->pSetDash(3, 2, 0);
    e.c->pSetDash(0, 0, 1);
    EXPECT_EQ(e.c->Buffer(), QByteArray("[3 2]0 d\r[]1 d\r"));
}

TEST(TPDFContents, TextOutChoosesLiteralOrHexadecimal)
{
    struct Case {
        QString text;
        QByteArray shown; // the show operator line, empty when nothing is shown
    };
    const Case cases[] = {
        {QStringLiteral("a(b)"), "(a\\(b\\)) Tj"},
        {QStringLiteral("back\\slash"), "(back\\\\slash) Tj"},
        {QStringLiteral("ｶﾅ abc"), "(" + sjis(QStringLiteral("ｶﾅ abc")) + ") Tj"},
        {QStringLiteral("abc日"), "<61626393FA> Tj"},
        {QStringLiteral("\r\nrest"), ""},
        {QStringLiteral("first\r\nsecond"), "(first) Tj"},
        {QStringLiteral("first\nsecond"), "(first) Tj"},
        {QStringLiteral("first\rsecond"), "(first) Tj"},
        {QStringLiteral(""), ""},
    };
    for (const Case& c : cases) {
        Page p;
        p.c->Font = fiGothic;
        p.c->FontSize = 11;
        p.c->TextOut(42, 800.5, c.text);
        // The BT to ET block and its settings are written even when no text is shown.
        QByteArray expected = "BT\r/F0 11 Tf\r0 0 0 rg \r0 TL\r0 Tc\r0 Tw\r42 800.5 Td\r";
        if (!c.shown.isEmpty())
            expected += c.shown + '\r';
        expected += "ET\r";
        EXPECT_EQ(p.c->Buffer(), expected) << c.text.toStdString();
    }
}

TEST(TPDFContents, TextWidthMatchesTheFontTables)
{
    Page p;
    p.c->Font = fiGothic;
    p.c->FontSize = 11;
    // Three full-width characters, eleven half-width ones.
    EXPECT_NEAR(p.c->TextWidth(QStringLiteral("作成日:2024/01/15")), 3 * 11 + 11 * 5.269, 1e-4);
    EXPECT_NEAR(p.c->TextWidth(QStringLiteral("ｱ")), 5.269, 1e-4);
    EXPECT_NEAR(p.c->TextWidth(QStringLiteral("~")), 11, 1e-4); // viewers advance "~" by the default width
    p.c->CharSpace = 1;
    p.c->WordSpace = 2;
    // Character space falls between characters, not after the last one. "a b" gets 2 × 1 plus one
    // word space of 2, and "日本" gets 1.
    EXPECT_NEAR(p.c->TextWidth(QStringLiteral("a b")), 3 * 5.269 + 2 + 2, 1e-4);
    EXPECT_NEAR(p.c->TextWidth(QStringLiteral("日本")), 22 + 1, 1e-4);
    p.c->Font = fiCentury;
    p.c->CharSpace = 0;
    p.c->WordSpace = 0;
    p.c->FontSize = 10;
    EXPECT_NEAR(p.c->TextWidth(QStringLiteral("A a")), 6.92 + 2.66 + 5.33, 1e-4);
    EXPECT_EQ(p.c->TextWidth(QStringLiteral("日")), 0); // a Latin font has no double-byte glyphs
}

TEST(TPDFContents, MeasureTextFindsBreakPositions)
{
    Page p;
    p.c->Font = fiCourier; // every character 5.75 points at size 10
    const double ch = 5.75;
    struct Case {
        QString text;
        double room;
        int bytes;
    };
    const Case cases[] = {
        {QStringLiteral("abc def"), 5 * ch, 4},         // after the blank
        {QStringLiteral("abcdef"), 3 * ch, 6},          // no break position: the word stays whole
        {QStringLiteral("abc"), 100, 3},                // the last byte ends a line
        {QStringLiteral("ab\r\ncd"), 100, 4},           // CR LF stays together
        {QStringLiteral("ab\rcd"), 100, 3},             // a lone CR
        {QStringLiteral("ab\ncd"), 100, 3},             // a lone LF
        {QStringLiteral("ab\r"), 100, 3},               // a final CR never runs past the text
        {QStringLiteral(""), 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.c->MeasureText(sjis(c.text), c.room), c.bytes) << c.text.toStdString();

    p.c->Font = fiGothic; // double-byte characters are 10 wide and are break positions
    // Each character is 2 bytes and 10 points wide. With 25 points, two characters (20) fit and
    // the third's first half (5) fits, giving 6 bytes. With 24 points the result is 4.
    EXPECT_EQ(p.c->MeasureText(sjis(QStringLiteral("日本語です")), 25), 6); // the third's first half fits
    EXPECT_EQ(p.c->MeasureText(sjis(QStringLiteral("日本語です")), 24), 4);
    EXPECT_EQ(p.c->MeasureText(sjis(QStringLiteral("日本")), 1), 2);          // at least one character
}

TEST(TPDFContents, ArrangeTextBreaksEveryKindOfLineEnd)
{
    Page p;
    p.c->Font = fiCourier;
    const QByteArray expected = "one\r\ntwo\r\nthree\r\n";
    // All line-end forms come out as CR LF, each line ends in one, and a trailing line end adds no
    // empty line.
    for (const char* text : {"one\r\ntwo\r\nthree", "one\rtwo\rthree", "one\ntwo\nthree", "one\r\ntwo\nthree\r\n"}) {
        QByteArray dst;
        EXPECT_EQ(p.c->ArrangeText(text, dst, 1000), 3) << text;
        EXPECT_EQ(dst, expected) << text;
    }
    QByteArray dst;
    EXPECT_EQ(p.c->ArrangeText("abc def ghi", dst, 5 * 5.75), 3);
    EXPECT_EQ(dst, QByteArray("abc \r\ndef \r\nghi\r\n"));
    // The result replaces dst rather than appending: the earlier content is gone.
    EXPECT_EQ(p.c->ArrangeText("", dst, 10), 0);
    EXPECT_TRUE(dst.isEmpty());
    // An empty line between two breaks is kept, giving 3 lines.
    EXPECT_EQ(p.c->ArrangeText("x\r\n\r\ny", dst, 10), 3);
    EXPECT_EQ(dst, QByteArray("x\r\n\r\ny\r\n"));
}

TEST(TPDFContents, TextOutRectWrapsAndStopsAtTheLineLimit)
{
    Page p;
    p.c->Font = fiGothic;
    p.c->FontSize = 10;
    // Room for two lines: 15 points high takes the first two "■" (the second's first half fits).
    p.c->TextOutRect(100, 0, 1000, 85, QStringLiteral("一行目\n二行目\n三行目"));
    const QByteArray buf = p.c->Buffer();
    EXPECT_TRUE(buf.contains("0 100 Td\r<" + zz::pdf::toHex(sjis(QStringLiteral("一行目"))) + "> Tj\r"));
    EXPECT_TRUE(buf.contains("0 90 Td\r<" + zz::pdf::toHex(sjis(QStringLiteral("二行目"))) + "> Tj\r"));
    EXPECT_FALSE(buf.contains("0 80 Td"));

    Page low; // lower than one character: the first "■" always counts, so one line is written
    low.c->Font = fiGothic;
    // The box is 25 wide, so the text wraps into several lines, but only 1 point high, so only the
    // first line is written.
    low.c->TextOutRect(100, 0, 25, 99, QStringLiteral("あいうえお"));
    EXPECT_EQ(low.c->Buffer().count(" Tj\r"), 1);
    EXPECT_FALSE(low.c->Buffer().contains("0 90 Td"));

    Page latin; // "■" has no width in a Latin font: lines still step by the font size
    latin.c->Font = fiArial;
    latin.c->FontSize = 12;
    latin.c->TextOutRect(100, 0, 1000, 0, QStringLiteral("a\nb"));
    EXPECT_TRUE(latin.c->Buffer().contains("0 100 Td\r(a) Tj"));
    EXPECT_TRUE(latin.c->Buffer().contains("0 88 Td\r(b) Tj"));
}

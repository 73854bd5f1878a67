// The PDF writer: file layout byte for byte, object numbering, fonts, and real readers.

#include "PdfTools.h"

#include "pdf/writer/PdfError.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFFont.h"
#include "pdf/writer/TPDFFontDef.h"
#include "pdf/writer/TPDFMaker.h"
#include "pdf/writer/TPDFObjectList.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixed moment every generated document reads as its clock, so the creation date, and with it
// every byte offset behind the info object, is the same on every run.
const QDateTime kFixedTime(QDate(2024, 1, 15), QTime(9, 8, 7));

// Runs a document on a buffer with the fixed clock and returns the file bytes.
template <class Draw>
QByteArray makeDocument(Draw draw, int width = 596, int height = 842)
{
    // The clock and the page size are set before BeginDoc because the size setters raise a
    // PdfError while a document is open (see PageSizeRules).
    TPDFMaker maker;
    maker.SetClock([] { return kFixedTime; });
    maker.SetPageWidth(width);
    maker.SetPageHeight(height);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // BeginDoc already opens page 1, so a draw lambda that does nothing still yields a one-page
    // file.
    maker.BeginDoc(&buffer);
    draw(maker);
    maker.EndDoc(true);
    return buffer.data();
}

// Returns the body of object `number`, between its "N 0 obj\r\n" header and "endobj\r\n", or an
// empty array when either is missing. Searching for "\n" plus the header anchors the match at a
// line start, so "1 0 obj" is not found inside "11 0 obj". A miss makes indexOf return -1, start
// becomes 0, and the start <= 0 test catches it. For number 5 the header is 9 bytes, and the
// result starts right after them.
QByteArray objectText(const QByteArray& file, int number)
{
    const QByteArray head = QByteArray::number(number) + " 0 obj\r\n";
    const qsizetype start = file.indexOf("\n" + head) + 1;
    const qsizetype end = file.indexOf("endobj\r\n", start);
    if (start <= 0 || end < 0)
        return {};
    return file.mid(start + head.size(), end - start - head.size());
}

// Runs f and returns the message of a zz::PdfError it throws, or an empty string when it returns
// normally. Other exception types pass through to the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const zz::PdfError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST(TPDFMaker, EmptyPageDocumentIsExactBytes)
{
    // With nothing drawn the file holds five objects: catalog, page tree, info, the single page
    // and its empty content stream.
    const QByteArray file = makeDocument([](TPDFMaker&) {});

    const QList<QByteArray> objects = {
        "1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Pages 2 0 R\r\n>>\r\nendobj\r\n",
        "2 0 obj\r\n<<\r\n/Kids [4 0 R ]\r\n/Count 1\r\n/Type /Pages\r\n/MediaBox [ 0 0 596 842 ]\r\n>>\r\nendobj\r\n",
        "3 0 obj\r\n<<\r\n/CreationDate (D:20240115090807)\r\n/Creator <>\r\n/Producer (QuorelPDF10)\r\n"
        "/Author <>\r\n/Title <>\r\n/Subject <>\r\n>>\r\nendobj\r\n",
        "4 0 obj\r\n<<\r\n/Type /Page\r\n/Parent 2 0 R\r\n/Resources <<\r\n/Font <<\r\n>>\r\n"
        "/ProcSet [ /PDF /Text ]\r\n>>\r\n/Contents 5 0 R\r\n>>\r\nendobj\r\n",
        "5 0 obj\r\n<<\r\n/Length 0\r\n>>\r\nstream\r\n\nendstream\r\nendobj\r\n",
    };
    // The expected file is built in write order, so its running size before each append is that
    // object's offset.
    QByteArray expected = "%PDF-1.2 \r\n";
    // The subsection starts at object 0 with 6 entries: entry 0 is the free-list head and entries
    // 1 to 5 are the objects.
    QByteArray xref = "xref\r\n0 6\r\n0000000000 65535 f\r\n";
    for (const QByteArray& o : objects) {
        // Each entry is exactly 20 bytes: a 10-digit zero-padded offset, a space, a 5-digit
        // generation, " n" and CRLF. The offset is taken before the object is appended.
        xref += QByteArray::number(expected.size()).rightJustified(10, '0') + " 00000 n\r\n";
        expected += o;
    }
    // startxref must hold the offset of the "xref" keyword, which is everything written before the
    // table.
    const qsizetype xrefAt = expected.size();
    expected += xref;
    expected += "trailer\r\n<<\r\n/Size 6\r\n/Root 1 0 R\r\n/Info 3 0 R\r\n>>\r\nstartxref\r\n"
        + QByteArray::number(xrefAt) + "\r\n%%EOF\r\n";

    // The comparison covers the whole file, so any change in spacing, line endings or key order
    // fails here.
    EXPECT_EQ(file, expected);
    EXPECT_TRUE(file.contains("\r\n0000000011 00000 n\r\n")); // the first object follows the 11-byte header
}

TEST(TPDFMaker, CrossReferenceEntriesPointAtEveryObject)
{
    const QByteArray file = makeDocument([](TPDFMaker& m) {
        m.Canvas()->Font = fiGothic;
        m.Canvas()->TextOut(50, 700, QStringLiteral("日本語 text"));
        m.NewPage();
        m.Canvas()->Font = fiArialBold;
        m.Canvas()->TextOut(50, 700, QStringLiteral("second (page)"));
        m.NewPage();
    });
    // The 11 characters skipped are "startxref\r\n", and the offset runs up to the next CR.
    const qsizetype startxref = file.lastIndexOf("startxref\r\n");
    const qsizetype x = file.mid(startxref + 11).split('\r').first().toLongLong();
    ASSERT_EQ(file.mid(x, 6), QByteArray("xref\r\n"));
    // lines[1] is the subsection header "0 N", still carrying its trailing '\r', which trimmed()
    // removes before the count is read.
    const QList<QByteArray> lines = file.mid(x).split('\n');
    ASSERT_TRUE(lines[1].startsWith("0 "));
    const int count = lines[1].mid(2).trimmed().toInt();
    // 3 + 6 + 3 + 2 + 1 = 15. Each of the three pages is a page object plus its content stream.
    // The last NewPage leaves a third, empty page. Gothic takes three objects and Arial Bold two.
    EXPECT_EQ(count, 3 + 2 * 3 + 3 + 2 + 1); // catalog, tree, info, 3 pages, Gothic, Arial Bold, free entry
    for (int n = 1; n < count; ++n) {
        // Entry n lies at x + 6 for "xref\r\n", plus the header line and its '\n', plus 20 bytes
        // per earlier entry. Entry 0 is the free one, so the loop starts at 1.
        const QByteArray entry = file.mid(x + 6 + lines[1].size() + 1 + 20 * n, 20);
        ASSERT_TRUE(entry.endsWith(" 00000 n\r\n")) << entry.constData();
        const qsizetype offset = entry.left(10).toLongLong();
        // The header "N 0 obj\r\n" is the digit count of N plus 8 bytes long.
        EXPECT_EQ(file.mid(offset, QByteArray::number(n).size() + 8), QByteArray::number(n) + " 0 obj\r\n");
    }
    EXPECT_TRUE(file.contains("/Size " + QByteArray::number(count) + "\r\n"));
}

TEST(TPDFMaker, GothicThenCenturyNumbersObjectsInCreationOrder)
{
    const QByteArray file = makeDocument([](TPDFMaker& m) {
        // GetFont takes object numbers when it is called. Page 1 already holds 4 and 5, so Gothic
        // takes 6 to 8 (font, descendant, descriptor) and Century takes 9 and 10.
        EXPECT_EQ(m.GetFont(fiGothic)->ObjectID(), 6);
        EXPECT_EQ(m.GetFont(fiCentury)->ObjectID(), 9);
    });
    // 10 objects plus the free entry.
    EXPECT_TRUE(file.contains("/Size 11\r\n"));
    // The Type0 font points at its descendant by the next object number and uses the 90msp-RKSJ-H
    // encoding.
    EXPECT_EQ(objectText(file, 6),
              QByteArray("<<\r\n/Type /Font\r\n/Name /F0\r\n/Subtype /Type0\r\n"
                         "/BaseFont /#82#6C#82#72#20#83#53#83#56#83#62#83#4E\r\n/Encoding /90msp-RKSJ-H\r\n"
                         "/DescendantFonts [7 0 R]\r\n>>\r\n"));

    // The W array uses both PDF forms. "1 [ ... ]" lists 94 widths for CIDs 1 to 94 (five lines of
    // 16, then 13 plus the last). "326 [ ... ]" lists 64 widths. "631 631 479" is the range form,
    // one width for CIDs 631 through 631.
    QByteArray w = "[\r\n1 [ ";
    for (int line = 0; line < 5; ++line)
        w += QByteArray("479 ").repeated(16) + "\r\n";
    w += QByteArray("479 ").repeated(13) + "479]\r\n";
    w += "326 [ 958 " + QByteArray("479 ").repeated(15) + "\r\n";
    for (int line = 0; line < 3; ++line)
        w += QByteArray("479 ").repeated(16) + "\r\n";
    w += "]\r\n631 631 479\r\n]\r\n";
    EXPECT_EQ(objectText(file, 7),
              "<<\r\n/Type /Font\r\n/Name /F0\r\n/Subtype /CIDFontType2\r\n"
              "/BaseFont /#82#6C#82#72#20#83#53#83#56#83#62#83#4E\r\n/WinCharSet /128\r\n"
              "/CIDSystemInfo <<\r\n/Registry(Adobe)\r\n/Ordering(Japan1)\r\n/Supplement 2\r\n>>\r\n"
              "/DW 1000\r\n/W " + w + "\r\n/FontDescriptor 8 0 R\r\n>>\r\n");
    EXPECT_EQ(objectText(file, 8),
              QByteArray("<<\r\n/Type /FontDescriptor\r\n/FontName /#82#6C#82#72#20#83#53#83#56#83#62#83#4E\r\n"
                         "/Flags 4\r\n/FontBBox [ -143 -143 1015 872 ]\r\n/StemV 78\r\n/Ascent 872\r\n"
                         "/CapHeight 872\r\n/Descent -143\r\n/ItalicAngle 0\r\n>>\r\n"));
    const QByteArray century = objectText(file, 9);
    // Widths run from code 31 to 255, which is 225 entries.
    EXPECT_TRUE(century.startsWith("<<\r\n/Type /Font\r\n/Name /F1\r\n/Subtype /TrueType\r\n/BaseFont /Century\r\n"
                                   "/FirstChar 31\r\n/LastChar 255\r\n/Widths [ 719 266 "));
    EXPECT_TRUE(century.endsWith("\r\n515 ]\r\n/Encoding /WinAnsiEncoding\r\n/FontDescriptor 10 0 R\r\n>>\r\n"));
    EXPECT_EQ(century.count("\r\n"), 11 + 14); // 14 width lines end inside the array
    EXPECT_EQ(objectText(file, 10),
              QByteArray("<<\r\n/Type /FontDescriptor\r\n/FontName /Century\r\n/Flags 34\r\n"
                         "/FontBBox [ -219 -219 1188 1001 ]\r\n/StemV 78\r\n/Ascent 1001\r\n/CapHeight 1001\r\n"
                         "/Descent -219\r\n/ItalicAngle 0\r\n>>\r\n"));
    // Every page lists both fonts in registration order.
    EXPECT_TRUE(objectText(file, 4).contains("/Font <<\r\n/F0 6 0 R\r\n/F1 9 0 R\r\n>>\r\n"));
}

TEST(TPDFMaker, FontCreatedOnceAndListedOnEarlierPages)
{
    const QByteArray file = makeDocument([](TPDFMaker& m) {
        // Pages 1 and 2 take objects 4 to 7.
        m.NewPage();
        m.NewPage(); // page 3: objects 8 and 9
        TPDFFont* first = m.GetFont(fiGothic);
        TPDFFont* again = m.GetFont(fiGothic);
        // A repeated GetFont for the same ID returns the existing object and takes no new numbers.
        EXPECT_EQ(first, again);
        // FontName is the registration index, written as the /F0 resource name.
        EXPECT_EQ(first->FontName(), 0);
        m.Canvas()->Font = fiMincyo;
        m.Canvas()->TextWidth(QStringLiteral("測るだけ")); // measuring registers the font
        EXPECT_EQ(m.Fonts().Count(), 2);
    });
    EXPECT_EQ(file.count("/Subtype /Type0"), 2);
    // Pages opened before either font was registered still list both fonts, by their Type0 objects
    // 10 and 13.
    for (int page : {4, 6, 8})
        EXPECT_TRUE(objectText(file, page).contains("/F0 10 0 R\r\n/F1 13 0 R\r\n")) << page;
}

TEST(TPDFMaker, DescendantFontAlwaysNamesItselfF0)
{
    const QByteArray file = makeDocument([](TPDFMaker& m) {
        m.GetFont(fiCentury);
        m.GetFont(fiArial);
        m.GetFont(fiCourier);
        TPDFFont* mincho = m.GetFont(fiMincyo);
        // Mincyo is registered fourth, so its Type0 font is /F3, while its descendant still
        // carries /F0.
        EXPECT_EQ(mincho->FontName(), 3);
        EXPECT_EQ(mincho->DescendantFont()->FontName(), 0);
    });
    const qsizetype type0 = file.indexOf("/Name /F3\r\n/Subtype /Type0");
    ASSERT_GT(type0, 0);
    // The descendant's dictionary comes after the /F3 Type0 entry in the file.
    EXPECT_TRUE(file.indexOf("/Name /F0\r\n/Subtype /CIDFontType2", type0) > type0);
    EXPECT_TRUE(file.contains("/BaseFont /#82#6C#82#72#20#96#BE#92#A9\r\n/Encoding /90msp-RKSJ-H"));
    EXPECT_TRUE(file.contains("/Flags 6\r\n"));
}

TEST(TPDFMaker, CharacterWidthTables)
{
    struct Case {
        TPDFFontID font;
        int code;
        int width;
    };
    // The cases hit the table edges. Gothic at 224, Century at 0 and Courier at 0 give 0, while
    // Courier gives 575 both at 31 and at 200. Bold and regular faces are compared at the same
    // codes.
    const Case cases[] = {
        {fiGothic, 65, 479},   {fiGothic, 0, 1000},   {fiGothic, 32, 479},      {fiGothic, 125, 479},
        {fiGothic, 160, 958},  {fiGothic, 177, 479},  {fiGothic, 223, 479},     {fiGothic, 224, 0},
        {fiGothic, 126, 1000}, {fiMincyo, 200, 479},  {fiCentury, 0, 0},        {fiCentury, 31, 719},
        {fiCentury, 32, 266},  {fiCenturyBold, 32, 267}, {fiArial, 32, 266},    {fiArialBold, 32, 266},
        {fiCentury, 48, 533},  {fiArialBold, 48, 533}, {fiCentury, 65, 692},    {fiCenturyBold, 65, 693},
        {fiArial, 65, 639},    {fiArialBold, 65, 692}, {fiCentury, 77, 904},    {fiCenturyBold, 77, 905},
        {fiArial, 77, 798},    {fiArialBold, 77, 798}, {fiArial, 97, 533},      {fiCenturyBold, 97, 533},
        {fiCentury, 255, 515}, {fiCenturyBold, 255, 515}, {fiArial, 255, 479},  {fiArialBold, 255, 533},
        {fiCourier, 31, 575},  {fiCourierBold, 200, 575}, {fiArial, 31, 719},   {fiCourier, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh definition per case, built without any document.
        auto def = CreatePDFFontDef(c.font);
        EXPECT_EQ(def->GetCharWidth(static_cast<unsigned char>(c.code)), c.width)
            << "font " << c.font << " code " << c.code;
    }
    // An ID outside the known fonts raises a PdfError whose message ends with the ID in
    // parentheses.
    EXPECT_EQ(errorOf([] { CreatePDFFontDef(static_cast<TPDFFontID>(9)); }),
              QStringLiteral("このフォントは現在サポートされていません (9)"));
}

TEST(TPDFMaker, DollarSignIsWrittenAsItselfAndCounted)
{
    QByteArray stream;
    const QByteArray file = makeDocument([&](TPDFMaker& m) {
        m.Canvas()->Font = fiGothic;
        m.Canvas()->TextOut(50, 700, QStringLiteral("$5 and 5$"));
        // The page's content text is captured inside the lambda, before EndDoc runs.
        stream = m.Canvas()->Buffer();
    });
    // "$" goes into the string operand as a plain byte, and the Tj operator is followed by a bare
    // CR.
    EXPECT_TRUE(stream.contains("($5 and 5$) Tj\r"));
    EXPECT_FALSE(file.contains("$0024"));
    // The content stream's /Length equals the byte count of what was drawn.
    EXPECT_TRUE(objectText(file, 5).startsWith("<<\r\n/Length " + QByteArray::number(stream.size()) + "\r\n"));
    QTemporaryDir dir;
    const QString path = pdftest::writeTemp(dir.path(), "dollar.pdf", file);
    EXPECT_TRUE(pdftest::qpdfCheck(path));
    EXPECT_TRUE(pdftest::pdfText(path).contains(QStringLiteral("$5 and 5$")));
}

TEST(TPDFMaker, PageSizeRules)
{
    TPDFMaker maker;
    // Sizes of zero or below are ignored, leaving the defaults 596 and 842.
    maker.SetPageWidth(0);
    maker.SetPageHeight(-5);
    EXPECT_EQ(maker.PageWidth(), 596);
    EXPECT_EQ(maker.PageHeight(), 842);
    maker.SetPageWidth(842);
    maker.SetPageHeight(1192);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    maker.BeginDoc(&buffer);
    // Once BeginDoc has run, the size setter throws instead of changing the page.
    EXPECT_EQ(errorOf([&] { maker.SetPageWidth(500); }), QStringLiteral("出力中はサイズ変更はできません。"));
    maker.EndDoc(false);
    // Sizes set before BeginDoc appear in the page tree's MediaBox.
    EXPECT_TRUE(buffer.data().contains("/MediaBox [ 0 0 842 1192 ]"));
    // After EndDoc the setter works again.
    maker.SetPageWidth(500); // idle again
    EXPECT_EQ(maker.PageWidth(), 500);
}

TEST(TPDFMaker, FailuresRaiseTheirMessages)
{
    TPDFMaker maker;
    // A null stream is rejected by BeginDoc itself.
    EXPECT_EQ(errorOf([&] { maker.BeginDoc(nullptr); }), QStringLiteral("Invarid Stream"));
    // Canvas and NewPage both need an open document and throw the same message.
    EXPECT_EQ(errorOf([&] { maker.Canvas(); }), QStringLiteral("BeginDocが呼び出されていません"));
    EXPECT_EQ(errorOf([&] { maker.NewPage(); }), QStringLiteral("BeginDocが呼び出されていません"));
    TPDFObjectList list;
    // Adding null yields -1 instead of an index.
    EXPECT_EQ(list.AddItem(nullptr), -1);
    // An index on an empty list throws, and the message carries the index.
    EXPECT_EQ(errorOf([&] { list.GetItem(0); }), QStringLiteral("Internel Error Invalid Index 0"));
    // A stream that refuses the write is reported, not taken for success.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // BeginDoc accepts a read-only buffer; the failure surfaces only when EndDoc writes.
    maker.BeginDoc(&readOnly);
    EXPECT_FALSE(errorOf([&] { maker.EndDoc(false); }).isEmpty());
}

TEST(TPDFMaker, OneWriterServesDocumentsInTurn)
{
    TPDFMaker maker;
    maker.SetClock([] { return kFixedTime; });
    QBuffer first;
    first.open(QIODevice::ReadWrite);
    maker.BeginDoc(&first);
    maker.GetFont(fiGothic);
    maker.NewPage();
    maker.EndDoc(false);
    QBuffer second;
    second.open(QIODevice::ReadWrite);
    maker.BeginDoc(&second);
    maker.EndDoc(false);
    // The page count is back to 1, and the second file equals a fresh empty document byte for
    // byte. Gothic from the first document therefore leaves no objects or numbering behind.
    EXPECT_EQ(maker.Page(), 1);
    EXPECT_EQ(second.data(), makeDocument([](TPDFMaker&) {}));
}

TEST(TPDFMaker, RealReadersAcceptJapaneseLatinAndKatakana)
{
    // Kanji, a Greek letter, a circled digit and box symbols on one line; the katakana line uses
    // half-width forms.
    const QString japanese = QStringLiteral("栄養計算 μg ① ■□▲◆●");
    const QString katakana = QStringLiteral("ｶﾀｶﾅ ﾃｽﾄ 123");
    const QByteArray file = makeDocument([&](TPDFMaker& m) {
        TPDFContents* c = m.Canvas();
        c->Font = fiGothic;
        c->FontSize = 14;
        c->TextOut(50, 780, japanese);
        c->TextOut(50, 750, katakana);
        c->Font = fiMincyo;
        // Parentheses and the backslash must be escaped inside a PDF string operand to survive
        // extraction.
        c->TextOut(50, 720, QStringLiteral("明朝 (paren) back\\slash"));
        c->Font = fiCentury;
        c->TextOut(50, 690, QStringLiteral("Century Latin line"));
        // Filled rectangles, lines and the soft rectangle give the renderer below graphics
        // operators to parse as well as text.
        c->FillColor = zz::color::clSilver;
        c->FillRect(50, 680, 300, 650);
        c->LineTo(50, 640, 300, 640);
        c->DrawSoftRect(50, 630, 300, 580);
        m.NewPage();
        m.Canvas()->Font = fiGothic;
        m.Canvas()->TextOut(50, 780, QStringLiteral("二ページ目"));
    });
    QTemporaryDir dir;
    const QString path = pdftest::writeTemp(dir.path(), "demo.pdf", file);
    QString report;
    EXPECT_TRUE(pdftest::qpdfCheck(path, &report)) << report.toStdString();
    const QString page1 = pdftest::pdfText(path, 1);
    EXPECT_TRUE(page1.contains(japanese)) << page1.toStdString();
    EXPECT_TRUE(page1.contains(katakana)) << page1.toStdString();
    EXPECT_TRUE(page1.contains(QStringLiteral("明朝 (paren) back¥slash"))) << page1.toStdString(); // 5C is the yen sign in CP932
    EXPECT_TRUE(page1.contains(QStringLiteral("Century Latin line")));
    EXPECT_TRUE(pdftest::pdfText(path, 2).contains(QStringLiteral("二ページ目")));

    // pdffonts prints two header lines before one row per font, hence mid(2).
    const pdftest::ToolResult fonts = pdftest::run("pdffonts", {path});
    const QStringList rows = QString::fromUtf8(fonts.out).split('\n', Qt::SkipEmptyParts).mid(2);
    // Three fonts: the two Japanese ones as CID TrueType with the 90msp-RKSJ-H encoding, and
    // Century as WinAnsi TrueType, all with "no" in the embedded column.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.filter(QRegularExpression("CID TrueType\\s+90msp-RKSJ-H\\s+no")).size(), 2);
    EXPECT_EQ(rows.filter(QRegularExpression("TrueType\\s+WinAnsi\\s+no")).size(), 1);

    // Page 1 is rendered in gray at 40 dpi. A content stream the renderer cannot parse would show
    // as a nonzero exit or as text on stderr.
    const pdftest::ToolResult render =
        pdftest::run("pdftoppm", {"-r", "40", "-gray", "-f", "1", "-l", "1", path, dir.path() + "/page"});
    EXPECT_EQ(render.exitCode, 0);
    EXPECT_TRUE(render.err.isEmpty()) << render.err.constData();
}

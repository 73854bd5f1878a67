// Cell texts too wide for their cell, in both table engines: smaller type, never lost
// digits, a margin to the rules, and clipping for what fits in no way.

#include "QRVPdfExFixture.h"

#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPGridEx.h"
#include "pdf/writer/TPDFContents.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

class CellFitTest : public exfx::QRVPdfExTestBase {};

struct FitCase {
    const char* value;
    TQPAlign align;
};

// One column each, 20.48 pt wide at 8 pt: the kidney exchange table's value columns on
// A4 portrait. The day total and the header that used to lose characters, a weight of
// more than a kilogram, a number too long even for the smallest type, a value that fits.
const FitCase kCases[] = {
    {"132.00", alRight}, {"正味量", alCenter}, {"1850.25", alRight}, {"-123456789.50", alRight}, {"0.8", alRight},
};
constexpr double kWidth = 20.48;

template <class Grid>
void fillCases(Grid& g)
{
    const int n = static_cast<int>(std::size(kCases));
    g.SetColCount(n);
    g.SetRowCount(1);
    g.SetDefaultFontSize(8);
    for (int c = 0; c < n; ++c) {
        g.GetColumn(c)->SetWidth(kWidth);
        g.GetCell(c, 0)->Value = QString::fromUtf8(kCases[c].value);
        g.GetCell(c, 0)->Align = kCases[c].align;
    }
    g.GetColumn(n - 1)->SetRLineWrite(true);
}

// Every value stands whole, as one word, inside its cell and at least the margin away
// from its rules (pdftotext measures with the file's own widths).
template <class Grid>
void expectWholeInsideTheCells(const QString& path, Grid& g)
{
    const std::vector<pdftest::Word> words = pdftest::pdfWords(path);
    for (int c = 0; c < static_cast<int>(std::size(kCases)); ++c) {
        const auto* cell = g.GetCell(c, 0);
        const QString value = QString::fromUtf8(kCases[c].value);
        EXPECT_EQ(cell->Value, value);
        const auto w = std::find_if(words.begin(), words.end(), [&](const pdftest::Word& x) { return x.text == value; });
        ASSERT_NE(w, words.end()) << kCases[c].value;
        EXPECT_GE(w->xMin, cell->CLeft + 2 - 0.01) << kCases[c].value;
        EXPECT_LE(w->xMax, cell->CLeft + cell->Width() - 2 + 0.01) << kCases[c].value;
    }
    // The number no smaller type can hold got a wider column; the others kept theirs.
    EXPECT_GT(g.GetColumn(3)->Width(), kWidth);
    EXPECT_DOUBLE_EQ(g.GetColumn(0)->Width(), kWidth);
}

bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

} // namespace

TEST_F(CellFitTest, SingleTableEngineShowsEveryCharacterInsideItsCell)
{
    if (!havePoppler())
        GTEST_SKIP() << "pdftotext not installed";
    TQRVPdf pdf(psA4tate);
    fillCases(*pdf.Grid());
    pdf.Print();
    // The value that fits keeps its size.
    EXPECT_TRUE(pdf.Canvas()->Buffer().contains("/F0 8 Tf\r"));
    pdf.ShowPDF();
    expectWholeInsideTheCells(pdf.FilePath(), *pdf.Grid());
}

TEST_F(CellFitTest, PrintItemEngineShowsEveryCharacterInsideItsCell)
{
    if (!havePoppler())
        GTEST_SKIP() << "pdftotext not installed";
    TQRVPdfEx pdf(psA4tate);
    TQPGridEx* g = pdf.Grid(pdf.AddGrid());
    fillCases(*g);
    pdf.Print();
    pdf.ShowPDF();
    expectWholeInsideTheCells(pdf.FilePath(), *g);
}

TEST_F(CellFitTest, SmallerTypeIsTheLargestThatFitsAndNotBelowHalfTheSize)
{
    TQRVPdf pdf(psA4tate);
    TQPGrid& g = *pdf.Grid();
    fillCases(g);
    pdf.Print();
    const QByteArray stream = pdf.Canvas()->Buffer();
    TPDFContents* canvas = pdf.Canvas();
    canvas->Font = fiGothic;
    const double room = kWidth - 4;
    for (const char* value : {"132.00", "正味量", "1850.25"}) {
        // The tenth of a point below the size where the text would outgrow the room.
        canvas->FontSize = 1;
        const double exact = room / canvas->TextWidth(QString::fromUtf8(value));
        const double size = std::floor(exact * 10) / 10;
        EXPECT_GE(size, TQPCellBase::MinFontSize(8)) << value;
        EXPECT_TRUE(stream.contains("/F0 " + QByteArray::number(size) + " Tf")) << value << " " << size;
    }
    EXPECT_DOUBLE_EQ(TQPCellBase::MinFontSize(8), 4);
    EXPECT_DOUBLE_EQ(TQPCellBase::MinFontSize(11), 5.5);
    EXPECT_DOUBLE_EQ(TQPCellBase::MinFontSize(3), 3);
}

TEST_F(CellFitTest, FiguresAreNumbersDatesAndTimesOnly)
{
    const struct {
        const char* text;
        bool figures;
    } cases[] = {{"132.00", true},     {"-1,234.5", true}, {"2024/01/15", true}, {"12:30", true},
                 {"(12%)", true},      {"", false},        {"-", false},         {"正味量", false},
                 {"1単位", false},     {"r001c02", false}, {"12.5g", false}};
    for (const auto& c : cases)
        EXPECT_EQ(TQPCellBase::IsFigures(QString::fromUtf8(c.text)), c.figures) << c.text;
}

TEST_F(CellFitTest, TextThatFitsInNoWayIsClippedToItsCell)
{
    // Indents wider than their column leave no room at all: the text is drawn inside a
    // clip that lies within the cell (empty here), not over the next column.
    TQRVPdf pdf(psA4tate);
    TQPGrid& g = *pdf.Grid();
    g.SetColCount(2);
    g.SetRowCount(1);
    g.GetColumn(0)->SetWidth(10);
    g.GetColumn(1)->SetWidth(60);
    g.GetCell(0, 0)->Value = QStringLiteral("栄養素");
    g.GetCell(0, 0)->Indent = 1;
    g.GetCell(1, 0)->Value = QStringLiteral("隣");
    pdf.Print();
    const QByteArray stream = pdf.Canvas()->Buffer();
    const qsizetype save = stream.indexOf("q\r");
    const qsizetype clip = stream.indexOf("W\rn\r");
    const qsizetype drawn = stream.indexOf(TPDFContents::ToAnsi(QStringLiteral("栄養素")).toHex().toUpper());
    const qsizetype restore = stream.indexOf("Q\r");
    ASSERT_GE(save, 0);
    EXPECT_LT(save, clip);
    EXPECT_LT(clip, drawn);
    EXPECT_LT(drawn, restore);
    // Every corner of the clip path stands within the cell.
    const double left = g.GetCell(0, 0)->CLeft;
    const QList<QByteArray> path = stream.mid(save, clip - save).split('\r');
    int corners = 0;
    for (const QByteArray& line : path) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && (parts[2] == "m" || parts[2] == "l")) {
            ++corners;
            EXPECT_GE(parts[0].toDouble(), left) << line.toStdString();
            EXPECT_LE(parts[0].toDouble(), left + 10) << line.toStdString();
        }
    }
    EXPECT_EQ(corners, 4);
    EXPECT_EQ(g.GetCell(0, 0)->Value, QStringLiteral("栄養素")); // no room to cut to
    // The neighbour is drawn after the clip has ended.
    EXPECT_GT(stream.indexOf(TPDFContents::ToAnsi(QStringLiteral("隣")).toHex().toUpper()), restore);
}

TEST_F(CellFitTest, FiguresInAMergedCellWidenTheLastColumnTheySpan)
{
    TQRVPdfEx pdf(psA4tate);
    TQPGridEx* g = pdf.Grid(pdf.AddGrid());
    g->SetColCount(3);
    g->SetRowCount(1);
    g->SetDefaultFontSize(8);
    for (int c = 0; c < 3; ++c)
        g->GetColumn(c)->SetWidth(10);
    g->GetCell(0, 0)->Value = QStringLiteral("-123456789.50");
    g->GetCell(0, 0)->SetMarge(1, 0);
    pdf.Print();
    TPDFContents* canvas = pdf.Canvas();
    canvas->Font = fiGothic;
    canvas->FontSize = TQPCellBase::MinFontSize(8);
    const double needed = canvas->TextWidth(QStringLiteral("-123456789.50")) + 4;
    EXPECT_DOUBLE_EQ(g->GetColumn(0)->Width(), 10);
    EXPECT_NEAR(g->GetColumn(1)->Width(), needed - 10, 1e-9);
    EXPECT_DOUBLE_EQ(g->GetColumn(2)->Width(), 10);
}

// The single-table layout engine: pages, titles, numbering, progress and the output file.

#include "PdfTools.h"
#include "QRVPdfExFixture.h"

#include "pdf/writer/PdfError.h"
#include "pdf/layout/PdfOutput.h"
#include "pdf/writer/TPDFContents.h"
#include "pdf/writer/TPDFMaker.h"
#include "pdf/layout/TQPCell.h"
#include "pdf/layout/TQPColumn.h"
#include "pdf/layout/TQPGrid.h"
#include "pdf/layout/TQPRow.h"
#include "pdf/layout/TQRVPdf.h"

#include "core/messages/KTErr.h"
#include "core/messages/MsgDialogs.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The clock installed for TQRVPdf, so file names and the creation-date line are the same on every
// run.
const QDateTime kTime(QDate(2024, 1, 15), QTime(9, 8, 7));

class TQRVPdfTest : public ::testing::Test {
protected:
    // TMPDIR points at the test folder so output files land there. The open pause is zeroed, and
    // the viewer, message-dialog and open-failure hooks record into opened and warnings instead of
    // showing anything. The viewer hook answers with viewerAnswer and the dialog hook with 1.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // ZZ_KEEP_PDF=1 keeps the files for a look (the folder is printed).
        if (qEnvironmentVariableIsSet("ZZ_KEEP_PDF")) {
            tmp.setAutoRemove(false);
            std::printf("PDF folder: %s\n", qPrintable(tmp.path()));
        }
        oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
        TQRVPdf::SetClock([] { return kTime; });
        oldPause = zz::setPdfOpenPause(0);
        zz::setViewerHandler([this](const QString& path) {
            opened << path;
            return viewerAnswer;
        });
        zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            warnings << r.text;
            return 1;
        });
        // The windows show the failure; here it is recorded.
        zz::setPdfOpenFailedHandler([this](const QString& path) { warnings << path; });
        // An empty log file is made before KTErr is built and installed, so logText sees only
        // lines from this test.
        QFile logFile(tmp.filePath("log/KTErrLog.txt"));
        QDir(tmp.path()).mkdir("log");
        ASSERT_TRUE(logFile.open(QIODevice::WriteOnly));
        logFile.close();
        log = std::make_unique<KTErr>(tmp.filePath("log"));
        KTErr::SetInstance(log.get());
    }
    // Restores everything SetUp changed. The KTErr instance is cleared before the logger it points
    // at is destroyed.
    void TearDown() override
    {
        // Let the opener's pending tries run out while this test's handlers are installed.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        KTErr::SetInstance(nullptr);
        log.reset();
        zz::setMsgDialogHook({});
        zz::setPdfOpenFailedHandler({});
        zz::setViewerHandler({});
        zz::setPdfOpenPause(oldPause);
        TQRVPdf::SetClock({});
        qputenv("TMPDIR", oldTmp);
    }

    // Pumps events until the viewer was asked `count` times (the tries run on timers).
    void waitForOpens(int count)
    {
        QElapsedTimer t;
        t.start();
        // Polls for up to 10 seconds; the final processEvents delivers anything queued just after
        // the last try.
        while (opened.size() < count && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }

    // Prints, shows and checks the file; returns its path.
    QString finish(TQRVPdf& pdf)
    {
        // Print lays out the grid, then ShowPDF finishes the file and hands its path to the viewer
        // hook.
        pdf.Print();
        pdf.ShowPDF();
        QString report;
        EXPECT_TRUE(pdftest::qpdfCheck(pdf.FilePath(), &report)) << report.toStdString();
        return pdf.FilePath();
    }

    // Reads the log as Latin-1; an unreadable file yields an empty string.
    QString logText() const { return QString::fromLatin1(zztest_read(tmp.filePath("log/KTErrLog.txt"))); }
    static QByteArray zztest_read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    QByteArray oldTmp;
    int oldPause = 0;
    QStringList opened;
    QStringList warnings;
    // Returned by the viewer hook; a test sets it false to have the viewer refuse every try.
    bool viewerAnswer = true;
    std::unique_ptr<KTErr> log;
};

// Fills a grid with unique cell labels "rNNNcNN".
void fill(TQPGrid* g, int cols, int rows, double width = 60)
{
    // Rows are padded to 3 digits and columns to 2 (row 7, column 2 gives "r007c02"), so no label
    // is a substring of another and countLabel counts stay exact.
    g->SetColCount(cols);
    g->SetRowCount(rows);
    for (int c = 0; c < cols; ++c) {
        g->GetColumn(c)->SetWidth(width);
        for (int r = 0; r < rows; ++r)
            g->GetCell(c, r)->Value = QStringLiteral("r%1c%2").arg(r, 3, 10, QChar('0')).arg(c, 2, 10, QChar('0'));
    }
}

using exfx::countLabel;
using exfx::pageNumber;

} // namespace

TEST_F(TQRVPdfTest, TableThatFitsIsOnePageNumberedOne)
{
    TQRVPdf pdf(psA4tate);
    pdf.Title.Value = QStringLiteral("食品群別摂取量");
    pdf.SubTitle[0].Value = QStringLiteral("期間: 2024/01/01 - 2024/01/07");
    fill(pdf.Grid(), 3, 5);
    pdf.Grid()->GetCell(1, 2)->Value = QStringLiteral("ｶﾀｶﾅ $5");
    const QString path = finish(pdf);

    // The name comes from the fixed clock, in the folder TMPDIR points at.
    EXPECT_EQ(path, tmp.path() + "/15012024090807.pdf");
    EXPECT_EQ(pdftest::pageCount(path), 1);
    const QString text = pdftest::pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("作成日:2024/01/15")));
    EXPECT_TRUE(text.contains(QStringLiteral("食品群別摂取量")));
    EXPECT_TRUE(text.contains(QStringLiteral("期間: 2024/01/01 - 2024/01/07")));
    EXPECT_TRUE(text.contains(QStringLiteral("ｶﾀｶﾅ $5")));
    // The last cell of a 3 × 5 table appears exactly once.
    EXPECT_EQ(countLabel(text, "r004c02"), 1);
    EXPECT_EQ(pageNumber(text), "1");
    const pdftest::ToolResult info = pdftest::run("pdfinfo", {path});
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(QRegularExpression("PDF version: +1\\.2\\n")));
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(QRegularExpression("Page size: +596 x 842 pts \\(A4\\)")));
    EXPECT_TRUE(QString::fromUtf8(info.out).contains(QRegularExpression("Producer: +QuorelPDF10")));

    // Opening runs on timers, so the test pumps events before checking the viewer call.
    waitForOpens(1);
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(TQRVPdfTest, LongTableRepeatsTitleRowsOnEveryPage)
{
    TQRVPdf pdf(psA4tate);
    pdf.Title.Value = QStringLiteral("Title");
    TQPGrid* g = pdf.Grid();
    fill(g, 3, 103);
    // Rows 0 to 2 are repeated at the top of each page.
    g->TitleRows = 3;
    const QString path = finish(pdf);

    // Grid top 750 (title 20, one subtitle 12), bottom 32, rows of 15: 47 rows a page,
    // 44 of them data rows, so 100 data rows take 3 pages.
    ASSERT_EQ(pdftest::pageCount(path), 3);
    QString all;
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdftest::pdfText(path, page);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(countLabel(text, QStringLiteral("r%1c00").arg(r, 3, 10, QChar('0'))), 1) << page;
        EXPECT_EQ(pageNumber(text), QString::number(page));
        all += text;
    }
    // The break falls between rows 46 and 47: page 1 holds rows 0 to 46, page 2 the titles plus
    // rows 47 to 90, and page 3 the titles plus 91 to 102.
    EXPECT_EQ(countLabel(pdftest::pdfText(path, 1), "r046c00"), 1);
    EXPECT_EQ(countLabel(pdftest::pdfText(path, 2), "r047c00"), 1);
    // Every data row appears once across all pages, so nothing is doubled or dropped at a page
    // break.
    for (int r = 3; r < 103; ++r)
        EXPECT_EQ(countLabel(all, QStringLiteral("r%1c01").arg(r, 3, 10, QChar('0'))), 1) << r;
}

TEST_F(TQRVPdfTest, TableLargerBothWaysPaginatesAcrossThenDown)
{
    TQRVPdf pdf(psA4tate);
    TQPGrid* g = pdf.Grid();
    fill(g, 21, 60);
    g->TitleRows = 1;
    g->TitleCols = 1;
    const QString path = finish(pdf);

    // Print width 512: the title column (60) and 7 data columns a page, so 20 data columns
    // take 3 pages across; 47 rows a page (1 title + 46 data), so 59 data rows take 2 bands.
    ASSERT_EQ(pdftest::pageCount(path), 6);
    // Numbers read band, then page across, and all pages across are printed before the next band.
    const QStringList numbers = {"1 - 1", "1 - 2", "1 - 3", "2 - 1", "2 - 2", "2 - 3"};
    QString all;
    for (int page = 1; page <= 6; ++page) {
        const QString text = pdftest::pdfText(path, page);
        EXPECT_EQ(pageNumber(text), numbers[page - 1]);
        EXPECT_EQ(countLabel(text, "r000c00"), 1) << page; // the corner on every page
        // The second band starts at row 47, after the title row and 46 data rows.
        const int firstRow = page <= 3 ? 1 : 47;
        EXPECT_EQ(countLabel(text, QStringLiteral("r%1c00").arg(firstRow, 3, 10, QChar('0'))), 1) << page;
        all += text;
    }
    // Each non-title cell appears exactly once in the whole file.
    for (int c = 1; c < 21; ++c)
        for (int r = 1; r < 60; ++r)
            ASSERT_EQ(countLabel(all, QStringLiteral("r%1c%2").arg(r, 3, 10, QChar('0')).arg(c, 2, 10, QChar('0'))), 1)
                << r << " " << c;
}

TEST_F(TQRVPdfTest, NothingIsLostWhenOnlyTheFirstRowOrColumnFits)
{
    struct Case {
        QList<double> heights;
        QList<double> widths;
        QStringList numbers;
    };
    const Case cases[] = {
        {{700, 700}, {100}, {"1", "2"}},                        // only row 0 fits a page
        {{20}, {500, 100, 100}, {"1 - 1", "1 - 2"}},            // only column 0 fits a page
        {{2000, 20}, {100}, {"1", "2"}},                        // a row taller than the page
        {{20}, {3000, 50}, {"1 - 1", "1 - 2"}},                 // a column wider than the page
        {{2000}, {3000}, {"1"}},                                // both
    };
    for (const Case& c : cases) {
        // A fresh TQRVPdf per case, so no layout state carries between cases.
        TQRVPdf pdf(psA4tate);
        TQPGrid* g = pdf.Grid();
        fill(g, static_cast<int>(c.widths.size()), static_cast<int>(c.heights.size()));
        for (int i = 0; i < c.widths.size(); ++i)
            g->GetColumn(i)->SetWidth(c.widths[i]);
        for (int i = 0; i < c.heights.size(); ++i)
            g->GetRow(i)->SetHeight(c.heights[i]);
        const QString path = finish(pdf);
        ASSERT_EQ(pdftest::pageCount(path), c.numbers.size());
        const QString all = pdftest::pdfText(path);
        for (int p = 1; p <= c.numbers.size(); ++p)
            EXPECT_EQ(pageNumber(pdftest::pdfText(path, p)), c.numbers[p - 1]);
        // After Print both cursors report -1.
        EXPECT_TRUE(g->NextRow() == -1 && g->NextCol() == -1);
        for (int col = 0; col < c.widths.size(); ++col)
            for (int row = 0; row < c.heights.size(); ++row)
                if (c.widths[col] < 550 && c.heights[row] < 750) { // text beyond the page edge is not extracted
                    EXPECT_EQ(countLabel(all, QStringLiteral("r%1c%2").arg(row, 3, 10, QChar('0')).arg(col, 2, 10, QChar('0'))), 1);
                }
    }
}

TEST_F(TQRVPdfTest, EmptyAndTitleOnlyTablesEndAfterOnePage)
{
    // Variant 0 is an empty grid on psA3yoko. Variants 1 and 2 fill 3 columns and 4 rows on
    // psB4tate, with title rows and columns equal to the grid and then beyond it.
    for (int variant = 0; variant < 3; ++variant) {
        TQRVPdf pdf(variant == 0 ? psA3yoko : psB4tate);
        TQPGrid* g = pdf.Grid();
        if (variant == 0) {
            g->SetColCount(0);
            g->SetRowCount(0);
        } else {
            fill(g, 3, 4);
            g->TitleRows = variant == 1 ? 4 : 9;
            g->TitleCols = variant == 1 ? 3 : 7;
        }
        const QString path = finish(pdf);
        EXPECT_EQ(pdftest::pageCount(path), 1);
        EXPECT_EQ(pageNumber(pdftest::pdfText(path)), "1");
    }
}

TEST_F(TQRVPdfTest, PageCapStopsWithALogLine)
{
    TQRVPdf pdf(psA4tate);
    TQPGrid* g = pdf.Grid();
    // Each 900-high row is taller than the page and takes a page of its own, so the grid asks for
    // kMaxPages + 5 pages.
    g->SetRowCount(TQRVPdf::kMaxPages + 5);
    for (int r = 0; r < g->RowCount(); ++r)
        g->GetRow(r)->SetHeight(900);
    pdf.Print();
    // Print stops at the cap and writes the limit line to the log. ShowPDF still finishes a
    // readable file of that many pages.
    EXPECT_EQ(pdf.Maker()->Page(), TQRVPdf::kMaxPages);
    EXPECT_TRUE(logText().contains("TQRVPdf.Print-PageLimit(2000) ERR!"));
    pdf.ShowPDF();
    EXPECT_EQ(pdftest::pageCount(pdf.FilePath()), TQRVPdf::kMaxPages);
}

TEST_F(TQRVPdfTest, FilesAreCreatedExclusively)
{
    // A link planted at the name is neither followed nor replaced.
    QFile target(tmp.filePath("target.txt"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("keep");
    target.close();
    // The link takes the first candidate name before either writer is built.
    ASSERT_TRUE(QFile::link(tmp.filePath("target.txt"), tmp.filePath("15012024090807.pdf")));

    TQRVPdf first(psA4tate);
    TQRVPdf second(psA4yoko);
    // Names are tried in turn with _2, _3 suffixes, and a name already taken, even by a link, is
    // skipped.
    EXPECT_EQ(first.FilePath(), tmp.path() + "/15012024090807_2.pdf");
    EXPECT_EQ(second.FilePath(), tmp.path() + "/15012024090807_3.pdf");
    // The file exists from construction and is not readable by group or others.
    EXPECT_EQ(QFile(first.FilePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    finish(first);
    finish(second);
    // The link target keeps its content.
    EXPECT_EQ(zztest_read(tmp.filePath("target.txt")), QByteArray("keep"));
    EXPECT_TRUE(pdftest::run("pdfinfo", {second.FilePath()}).out.contains("842 x 596 pts"));
}

TEST_F(TQRVPdfTest, UnfinishedFileIsRemoved)
{
    QString path;
    {
        TQRVPdf pdf(psA4tate);
        path = pdf.FilePath();
        EXPECT_TRUE(QFile::exists(path));
        // Printed but never shown: the destructor removes the file.
        pdf.Print();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// Tries after a pause only for a viewer the desktop names; with none named no try
// and the warning at once; when the desktop cannot tell, one try at once.
TEST_F(TQRVPdfTest, ViewerRefusalIsRetriedOnlyForANamedViewerThenReported)
{
    struct Case {
        const char* what;
        std::optional<QString> viewer;
        int tries;
    };
    // std::nullopt means the desktop could not tell; an empty QString means it named no viewer.
    const Case cases[] = {{"named viewer", QStringLiteral("org.gnome.Evince.desktop"), zz::kPdfOpenTries},
                          {"none named", QString(), 0},
                          {"cannot tell", std::nullopt, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        warnings.clear();
        // The query is swapped for this case and restored after the waits.
        const zz::DefaultApplicationQuery oldQuery = zz::setDefaultApplicationQuery(
            [&c](const QString& mime) -> std::optional<QString> {
                EXPECT_EQ(mime, QStringLiteral("application/pdf"));
                return c.viewer;
            });
        viewerAnswer = false;
        TQRVPdf pdf(psA4tate);
        const QString path = finish(pdf);
        waitForOpens(c.tries);
        // After the last try the warning can still be pending; up to 20 rounds of 20 ms are pumped
        // for it.
        for (int i = 0; i < 20 && warnings.isEmpty(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        zz::setDefaultApplicationQuery(oldQuery);
        EXPECT_EQ(opened.size(), c.tries);
        EXPECT_EQ(opened.count(path), c.tries);
        // One warning naming the file and one log line, and the file is kept for the user.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(path));
        EXPECT_TRUE(logText().contains("TQRVPdf.ShowPDF-Open(" + path + ") ERR!"));
        EXPECT_TRUE(QFile::exists(path));
    }
}

TEST_F(TQRVPdfTest, HeaderWithoutDateKeepsTheTitleHeight)
{
    for (bool printDate : {true, false}) {
        TQRVPdf pdf(psA4tate);
        pdf.PrintDate = printDate;
        pdf.Title.Value = QStringLiteral("T");
        pdf.Print();
        // The stream is read after Print, before ShowPDF.
        const QByteArray stream = pdf.Canvas()->Buffer();
        // The date text appears in the stream as uppercase hex of its ToAnsi bytes, so it is
        // matched in that form.
        EXPECT_EQ(stream.contains(TPDFContents::ToAnsi(QStringLiteral("作成日:2024/01/15")).toHex().toUpper()), printDate);
        // Title 20 centred: baseline 800 - 20; x 42 + (512 - 20 * 0.479) / 2.
        EXPECT_TRUE(stream.contains("293.21 780 Td\r(T) Tj")) << printDate;
    }
}

TEST_F(TQRVPdfTest, CellTextIsCutAndAligned)
{
    TQRVPdf pdf(psA4tate);
    TQPGrid* g = pdf.Grid();
    g->SetColCount(2);
    g->SetRowCount(1);
    g->GetColumn(0)->SetWidth(50);
    g->GetColumn(1)->SetWidth(100);
    TQPCell* cut = g->GetCell(0, 0);
    cut->Value = QStringLiteral("栄養素の名前がとても長い");
    cut->Indent = 1;
    TQPCell* right = g->GetCell(1, 0);
    right->Value = QStringLiteral("12.5");
    right->Align = alRight;
    // Print rewrites cut->Value in place to the text that fits. For the right cell below: 42 + 50
    // + 100 = 192, minus 4 × 5.269 = 21.076, minus 2 gives 168.924, written as 168.92. The
    // baseline is 735 + 2.5 = 737.5.
    pdf.Print();
    // 50 - indent 15 (□ at 11 + 4) leaves 35: three full-width characters of 11.
    EXPECT_EQ(cut->Value, QStringLiteral("栄養素"));
    // Right: 42 + 50 + 100 - 4 * 5.269 - 2; baseline 750 - 15 + (15 - 11 + 1) / 2.
    EXPECT_TRUE(pdf.Canvas()->Buffer().contains("168.92 737.5 Td\r(12.5) Tj"));
    // An out-of-range column in GetCell and a negative row in GetRow throw PdfError.
    EXPECT_THROW(g->GetCell(2, 0), zz::PdfError);
    EXPECT_THROW(g->GetRow(-1), zz::PdfError);
}

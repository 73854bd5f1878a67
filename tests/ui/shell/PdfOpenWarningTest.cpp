// The shell's services (ShellServices) show the warning when the viewer cannot
// open a report file; the report side of the retries is tested in tests/pdf.

#include "core/MsgDialogs.h"
#include "pdf/layout/PdfOutput.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

TEST(PdfOpenWarning, ARefusedFileIsNamedInAWarningAfterTheLastTry)
{
    int tries = 0;
    const zz::ViewerHandler oldViewer = zz::setViewerHandler([&](const QString&) {
        ++tries;
        return false;
    });
    const int oldPause = zz::setPdfOpenPause(0);
    std::vector<zz::MsgRequest> shown;
    const zz::MsgDialogHook oldHook = zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        shown.push_back(r);
        return int(zz::mrOk);
    });

    const QString path = QStringLiteral("/tmp/15012024090807.pdf");
    zz::openPdfDeferred(path, QStringLiteral("TQRVPdf"));
    QElapsedTimer t;
    t.start();
    while (shown.empty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    zz::setMsgDialogHook(oldHook);
    zz::setPdfOpenPause(oldPause);
    zz::setViewerHandler(oldViewer);
    EXPECT_EQ(tries, zz::kPdfOpenTries);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, zz::MsgKind::Warning);
    EXPECT_EQ(shown[0].text, QStringLiteral("PDFファイルを開けませんでした。\r") + path);
}

// The shell's services (ShellServices) show the warning when the viewer cannot
// open a report file; the report side of the retries is tested in tests/pdf.

#include "core/messages/MsgDialogs.h"
#include "pdf/layout/PdfOutput.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

// A viewer the desktop names is tried again after each pause, and the file is named
// after the last try. With no application for PDF files the warning comes at once:
// no try, no pause waited (the pause there is far longer than the wait).
TEST(PdfOpenWarning, ARefusedFileIsNamedInAWarningAfterTheLastTryOrAtOnceWithoutAViewer)
{
    struct Case {
        const char* what;
        QString viewer;
        int pause, tries;
    };
    const Case cases[] = {{"named viewer", QStringLiteral("viewer.desktop"), 0, zz::kPdfOpenTries},
                          {"no application", QString(), 600000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int tries = 0;
        const zz::ViewerHandler oldViewer = zz::setViewerHandler([&](const QString&) {
            ++tries;
            return false;
        });
        const zz::DefaultApplicationQuery oldQuery =
            zz::setDefaultApplicationQuery([&c](const QString&) { return std::optional<QString>(c.viewer); });
        const int oldPause = zz::setPdfOpenPause(c.pause);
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
        zz::setDefaultApplicationQuery(oldQuery);
        zz::setViewerHandler(oldViewer);
        EXPECT_EQ(tries, c.tries);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, zz::MsgKind::Warning);
        EXPECT_EQ(shown[0].text, QStringLiteral("PDFファイルを開けませんでした。\r") + path);
    }
}

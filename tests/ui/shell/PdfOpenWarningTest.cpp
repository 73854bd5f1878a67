// The shell shows the warning when the viewer cannot open a report file.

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
    // A viewer the desktop names is tried again after each pause.
    const zz::DefaultApplicationQuery oldQuery =
        zz::setDefaultApplicationQuery([](const QString&) { return std::optional<QString>(QStringLiteral("viewer.desktop")); });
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
    zz::setDefaultApplicationQuery(oldQuery);
    zz::setPdfOpenPause(oldPause);
    zz::setViewerHandler(oldViewer);
    EXPECT_EQ(tries, zz::kPdfOpenTries);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, zz::MsgKind::Warning);
    EXPECT_EQ(shown[0].text, QStringLiteral("PDFファイルを開けませんでした。\r") + path);
}

// With no application for PDF files the warning comes at once: no pause is waited
// (the pause here is far longer than the wait), one try is made.
TEST(PdfOpenWarning, WithNoApplicationForPdfTheFileIsNamedAtOnce)
{
    int tries = 0;
    const zz::ViewerHandler oldViewer = zz::setViewerHandler([&](const QString&) {
        ++tries;
        return false;
    });
    const zz::DefaultApplicationQuery oldQuery =
        zz::setDefaultApplicationQuery([](const QString&) { return std::optional<QString>(QString()); });
    const int oldPause = zz::setPdfOpenPause(600000);
    std::vector<zz::MsgRequest> shown;
    const zz::MsgDialogHook oldHook = zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        shown.push_back(r);
        return int(zz::mrOk);
    });

    const QString path = QStringLiteral("/tmp/15012024090808.pdf");
    zz::openPdfDeferred(path, QStringLiteral("TQRVPdf"));
    QElapsedTimer t;
    t.start();
    while (shown.empty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    zz::setMsgDialogHook(oldHook);
    zz::setPdfOpenPause(oldPause);
    zz::setDefaultApplicationQuery(oldQuery);
    zz::setViewerHandler(oldViewer);
    EXPECT_EQ(tries, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, zz::MsgKind::Warning);
    EXPECT_EQ(shown[0].text, QStringLiteral("PDFファイルを開けませんでした。\r") + path);
}

#pragma once
// A print-item engine test: report files go to a temporary folder at a fixed time, the
// viewer is a recorder, the log a file of its own.

#include "PdfTools.h"

#include "core/messages/KTErr.h"
#include "core/messages/MsgDialogs.h"
#include "pdf/layout/PdfOutput.h"
#include "pdf/layout/TQRVPdf.h"
#include "pdf/layout/TQRVPdfEx.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace exfx {

inline const QDateTime kTime(QDate(2024, 1, 15), QTime(9, 8, 7));

class QRVPdfExTestBase : public ::testing::Test {
protected:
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
            return true;
        });
        zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            warnings << r.text;
            return 1;
        });
        QDir(tmp.path()).mkdir("log");
        QFile logFile(tmp.filePath("log/KTErrLog.txt"));
        ASSERT_TRUE(logFile.open(QIODevice::WriteOnly));
        logFile.close();
        log = std::make_unique<KTErr>(tmp.filePath("log"));
        KTErr::SetInstance(log.get());
    }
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
        zz::setViewerHandler({});
        zz::setPdfOpenPause(oldPause);
        TQRVPdf::SetClock({});
        qputenv("TMPDIR", oldTmp);
    }

    // Prints, shows and checks the file with qpdf; returns its path.
    QString finish(TQRVPdfEx& pdf)
    {
        pdf.Print();
        pdf.ShowPDF();
        QString report;
        EXPECT_TRUE(pdftest::qpdfCheck(pdf.FilePath(), &report)) << report.toStdString();
        return pdf.FilePath();
    }

    QString logText() const
    {
        QFile f(tmp.filePath("log/KTErrLog.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    QTemporaryDir tmp;
    QByteArray oldTmp;
    int oldPause = 0;
    QStringList opened;
    QStringList warnings;
    std::unique_ptr<KTErr> log;
};

// How often a label stands in the text (not as the start of a longer number).
inline int countLabel(const QString& text, const QString& label)
{
    return static_cast<int>(text.count(QRegularExpression(QRegularExpression::escape(label) + QStringLiteral("(?!\\d)"))));
}

// The page number of a page: it shares its baseline with the footer text.
inline QString pageNumber(const QString& pageText)
{
    const auto m = QRegularExpression(QStringLiteral("(\\d+(?: - \\d+)?) +Zezozida")).match(pageText);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace exfx

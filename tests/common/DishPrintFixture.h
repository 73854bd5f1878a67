#pragma once
// The dish prints' tests: report files go to a temporary folder at a fixed time, the
// viewer is a recorder, the log a file of its own; the real PDF readers check the files.

#include "core/messages/KTErr.h"
#include "common/ViewerCatcher.h"
#include "core/messages/MsgDialogs.h"
#include "pdf/layout/PdfOutput.h"
#include "pdf/layout/TQRVPdf.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace dishprint {

class DishPrintTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        if (qEnvironmentVariableIsSet("ZZ_KEEP_PDF")) {
            tmp.setAutoRemove(false);
            std::printf("PDF folder: %s\n", qPrintable(tmp.path()));
        }
        viewer = std::make_unique<zztest::ViewerCatcher>(tmp.path());
        TQRVPdf::SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)); });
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
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        KTErr::SetInstance(nullptr);
        log.reset();
        zz::setMsgDialogHook({});
        viewer.reset();
        TQRVPdf::SetClock({});
    }

    // Pumps events until the viewer was asked once; its path, or empty.
    QString waitForOpen() { return viewer->waitForOpen(10000); }

    // The PDF files written into the temporary folder.
    QStringList pdfFiles() const
    {
        QStringList out;
        for (const QString& f : QDir(tmp.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files))
            out << tmp.filePath(f);
        return out;
    }

    QString logText() const
    {
        QFile f(tmp.filePath("log/KTErrLog.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

public:
    // The PDF tools, also for window tests that check what they printed.
    static QByteArray runTool(const QString& program, const QStringList& args, int* exitCode = nullptr)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
            if (exitCode)
                *exitCode = -1;
            return {};
        }
        if (exitCode)
            *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return p.readAllStandardOutput();
    }
    // `qpdf --check` passes.
    static bool qpdfCheck(const QString& path)
    {
        int code = -1;
        const QByteArray out = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, &code);
        return code == 0 && out.contains("No syntax or stream encoding errors found");
    }
    // `pdftotext -layout` of one page (0: all).
    static QString pdfText(const QString& path, int page = 0)
    {
        QStringList args{QStringLiteral("-layout")};
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
        args << path << QStringLiteral("-");
        return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args));
    }
    static int pageCount(const QString& path)
    {
        const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path}));
        for (const QString& line : info.split('\n'))
            if (line.startsWith(QStringLiteral("Pages:")))
                return line.mid(6).trimmed().toInt();
        return -1;
    }

protected:
    QTemporaryDir tmp;
    std::unique_ptr<zztest::ViewerCatcher> viewer;
    QStringList warnings;
    std::unique_ptr<KTErr> log;
};

} // namespace dishprint

#pragma once
// Catches the PDF files the reports hand to the desktop's viewer (there is no
// viewer offscreen) and lets them open without the usual pause; with a folder,
// the reports write their files there. Everything is put back when it goes.

#include "pdf/layout/PdfOutput.h"
#include "platform/Shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

namespace zztest {

class ViewerCatcher {
public:
    ViewerCatcher() { install(); }
    explicit ViewerCatcher(const QString& folder)
        : m_folder(folder)
    {
        m_oldTmp = qgetenv("TMPDIR");
        m_setTmp = true;
        qputenv("TMPDIR", folder.toUtf8());
        install();
    }
    ~ViewerCatcher()
    {
        zz::setViewerHandler(m_oldViewer);
        zz::setPdfOpenPause(m_oldPause);
        if (m_setTmp) {
            if (m_oldTmp.isEmpty())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", m_oldTmp);
        }
    }
    ViewerCatcher(const ViewerCatcher&) = delete;
    ViewerCatcher& operator=(const ViewerCatcher&) = delete;

    // The next file the viewer is asked for, in order (the open is deferred to
    // the event loop); empty after the time-out.
    QString next(int timeoutMs = 5000)
    {
        if (!waitUntil([this] { return opened.size() > m_taken; }, timeoutMs))
            return {};
        return opened[m_taken++];
    }

    // The first file of the folder the viewer was asked for; empty after the time-out.
    QString waitForOpen(int timeoutMs = 5000)
    {
        QString found;
        waitUntil(
            [&] {
                for (const QString& p : opened)
                    if (p.startsWith(m_folder)) {
                        found = p;
                        return true;
                    }
                return false;
            },
            timeoutMs);
        return found;
    }

    QStringList opened;
    bool accept = true;   // what the viewer answers

private:
    void install()
    {
        m_oldPause = zz::setPdfOpenPause(0);
        m_oldViewer = zz::setViewerHandler([this](const QString& path) {
            opened << path;
            return accept;
        });
    }
    template <typename Pred>
    static bool waitUntil(Pred done, int timeoutMs)
    {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    QString m_folder;
    QByteArray m_oldTmp;
    bool m_setTmp = false;
    int m_taken = 0;
    int m_oldPause = 0;
    zz::ViewerHandler m_oldViewer;
};

} // namespace zztest

#include "pdf/layout/PdfOutput.h"

#include "pdf/writer/PdfError.h"

#include "core/messages/KTErr.h"
#include "platform/Shell.h"

#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <atomic>

namespace zz {
namespace {

std::atomic<int> g_pause{3000};

// Used on the event loop's thread only.
PdfOpenFailedHandler& openFailedHandler()
{
    static PdfOpenFailedHandler handler;
    return handler;
}

struct OpenState {
    QString path;
    QString who;
    int tries = 0;
    int maxTries = kPdfOpenTries;
};

void scheduleTry(std::shared_ptr<OpenState> state);

void logFailure(const OpenState& state)
{
    KTErr_Write(state.who + QStringLiteral(".ShowPDF-Open(") + state.path + QStringLiteral(") ERR!"));
}

// No viewer shows the file: logged, and the user is told where it is.
void reportFailure(const OpenState& state)
{
    logFailure(state);
    if (const PdfOpenFailedHandler handler = openFailedHandler())
        handler(state.path);
}

void tryOpen(const std::shared_ptr<OpenState>& state)
{
    try {
        ++state->tries;
        // An opener that ran and ended with a failure found no way to show the
        // file: trying it again would only find none again.
        const bool started = openInViewer(state->path, [state](bool opened) {
            try {
                if (!opened)
                    reportFailure(*state);
            } catch (...) {
                logFailure(*state);
            }
        });
        if (started)
            return;
        if (state->tries < state->maxTries) {
            scheduleTry(state);
            return;
        }
        reportFailure(*state);
    } catch (...) {
        // Nothing may cross the event loop; the file stays for the user to open.
        logFailure(*state);
    }
}

void scheduleTry(std::shared_ptr<OpenState> state)
{
    QTimer::singleShot(g_pause.load(), [state] { tryOpen(state); });
}

} // namespace

std::unique_ptr<QFile> createPdfOutputFile(const QString& folder, const QDateTime& time)
{
    const QString stem = folder + time.toString(QStringLiteral("ddMMyyyyHHmmss"));
    for (int n = 1; n <= 1000; ++n) {
        const QString path = n == 1 ? stem + QStringLiteral(".pdf") : stem + QStringLiteral("_%1.pdf").arg(n);
        auto file = std::make_unique<QFile>(path);
        // NewOnly is O_CREAT | O_EXCL: it also refuses a symbolic link planted at the name.
        if (file->open(QIODevice::ReadWrite | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return file;
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            throw PdfError(QStringLiteral("PDFファイルを作成できません: %1 (%2)").arg(path, file->errorString()));
    }
    throw PdfError(QStringLiteral("PDFファイルを作成できません: %1").arg(stem + QStringLiteral(".pdf")));
}

void openPdfDeferred(const QString& path, const QString& who)
{
    auto state = std::make_shared<OpenState>();
    state->path = path;
    state->who = who;
    // Asked without waiting: the desktop may take seconds to answer.
    queryDefaultApplication(QStringLiteral("application/pdf"), [state](const DefaultApplication& viewer) {
        try {
            // Waiting and trying again helps only a viewer that starts.
            if (viewer && !viewer->isEmpty()) {
                scheduleTry(state);
                return;
            }
            // None named: no opener could show it; the user is told where it is.
            if (viewer) {
                reportFailure(*state);
                return;
            }
            // The desktop cannot tell: one try at once.
            state->maxTries = 1;
            tryOpen(state);
        } catch (...) {
            logFailure(*state);
        }
    });
}

PdfOpenFailedHandler setPdfOpenFailedHandler(PdfOpenFailedHandler handler)
{
    PdfOpenFailedHandler previous = std::move(openFailedHandler());
    openFailedHandler() = std::move(handler);
    return previous;
}

int setPdfOpenPause(int milliseconds)
{
    return g_pause.exchange(std::max(0, milliseconds));
}

} // namespace zz

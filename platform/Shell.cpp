#include "platform/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <mutex>

namespace zz {
namespace {

std::mutex g_mutex;
ViewerHandler g_handler;
DefaultApplicationQuery g_query;
QString g_command;

const QString kOpener = QStringLiteral("xdg-open");

// The opener's one argument: a URL as given, a file by its absolute path (so
// that it never reads as an option).
QString openerArgument(const QString& fileOrUrl)
{
    // A scheme of two letters or more ("C:" is not one; file names have none).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(fileOrUrl).hasMatch())
        return fileOrUrl;
    return QFileInfo(fileOrUrl).absoluteFilePath();
}

} // namespace

bool openInViewer(const QString& fileOrUrl, ViewerExited exited)
{
    if (fileOrUrl.isEmpty())
        return false;
    ViewerHandler handler;
    QString command;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
        command = g_command.isEmpty() ? kOpener : g_command;
    }
    if (handler) {
        const bool opened = handler(fileOrUrl);
        if (opened && exited)
            exited(true);
        return opened;
    }
    // Owned by the application: an opener still waiting for its viewer when the
    // program ends is stopped then (the viewer itself goes on).
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(command);
    opener->setArguments({openerArgument(fileOrUrl)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, exited](int code, QProcess::ExitStatus status) {
                         opener->deleteLater();
                         // Nobody is left to tell while the program ends.
                         if (exited && !QCoreApplication::closingDown())
                             exited(status == QProcess::NormalExit && code == 0);
                     });
    opener->start();
    // Waits for the program to be started only, not for what it does.
    if (!opener->waitForStarted(5000)) {
        delete opener;
        return false;
    }
    return true;
}

QString setViewerCommand(const QString& program)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    QString previous = g_command;
    g_command = program;
    return previous;
}

ViewerHandler setViewerHandler(ViewerHandler handler)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    ViewerHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

std::optional<QString> defaultApplicationFor(const QString& mimeType)
{
    DefaultApplicationQuery query;
    bool standIn = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        query = g_query;
        standIn = bool(g_handler);
    }
    if (query)
        return query(mimeType);
    if (standIn)
        return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!p.waitForStarted(2000))
        return std::nullopt;
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

DefaultApplicationQuery setDefaultApplicationQuery(DefaultApplicationQuery query)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    DefaultApplicationQuery previous = std::move(g_query);
    g_query = std::move(query);
    return previous;
}

} // namespace zz

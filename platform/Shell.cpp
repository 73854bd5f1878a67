#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <mutex>

namespace zz {
namespace {

std::mutex g_mutex;
ViewerHandler g_handler;
DefaultApplicationQuery g_query;

QUrl toUrl(const QString& fileOrUrl)
{
    // A scheme of two letters or more ("C:" is not one; file names have none).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(fileOrUrl).hasMatch())
        return QUrl(fileOrUrl);
    return QUrl::fromLocalFile(fileOrUrl);
}

} // namespace

bool openInViewer(const QString& fileOrUrl)
{
    if (fileOrUrl.isEmpty())
        return false;
    ViewerHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    if (handler)
        return handler(fileOrUrl);
    return QDesktopServices::openUrl(toUrl(fileOrUrl));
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

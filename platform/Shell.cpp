#include "platform/Shell.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

#include <mutex>

namespace zz {
namespace {

std::mutex g_mutex;
ViewerHandler g_handler;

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

} // namespace zz

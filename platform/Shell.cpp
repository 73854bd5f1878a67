#include "platform/Shell.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

#include <memory>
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

void queryDefaultApplication(const QString& mimeType, DefaultApplicationAnswer answered)
{
    DefaultApplicationQuery query;
    bool standIn = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        query = g_query;
        standIn = bool(g_handler);
    }
    auto* app = QCoreApplication::instance();
    if (query || standIn) {
        const DefaultApplication answer = query ? query(mimeType) : std::nullopt;
        QTimer::singleShot(0, app, [answered, answer] { answered(answer); });
        return;
    }
    // Owned by the application, like the opener; answers once, whichever ends first.
    auto* p = new QProcess(app);
    auto told = std::make_shared<bool>(false);
    const auto tell = [p, told, answered](const DefaultApplication& answer) {
        if (*told)
            return;
        *told = true;
        p->deleteLater();
        if (!QCoreApplication::closingDown())
            answered(answer);
    };
    QObject::connect(p, &QProcess::finished, p, [p, tell](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            tell(std::nullopt);
        else
            tell(QString::fromUtf8(p->readAllStandardOutput()).trimmed());
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [tell](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            tell(std::nullopt);
    });
    // A desktop that has not answered in 5 s cannot tell.
    QTimer::singleShot(5000, p, [p, tell] {
        tell(std::nullopt);
        p->kill();
    });
    p->setStandardInputFile(QProcess::nullDevice());
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
}

DefaultApplicationQuery setDefaultApplicationQuery(DefaultApplicationQuery query)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    DefaultApplicationQuery previous = std::move(g_query);
    g_query = std::move(query);
    return previous;
}

} // namespace zz

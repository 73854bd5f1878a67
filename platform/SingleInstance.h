#pragma once
// One running program per user: a lock file in the runtime directory named
// after the mutex "Zezozida2015", and a local socket of the same name through
// which a second start asks the first to bring its main window forward.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace zz {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Result { First, AlreadyRunning, NoLock };

    // runtimeDir: where the lock and the socket live (default: the user's
    // runtime directory).
    explicit SingleInstance(const QString& name = QStringLiteral("Zezozida2015"),
                            const QString& runtimeDir = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock. First: this process runs (and listens for raise
    // requests); AlreadyRunning: another one holds it; NoLock: the lock could
    // not be created for another reason and the program starts without it.
    Result acquire();
    // Asks the running program to bring its main window forward; true when
    // the request was delivered.
    bool requestRaise(int timeoutMs = 2000);

    QString lockPath() const;
    QString serverName() const;

signals:
    void raiseRequested();

private:
    QString m_name;
    QString m_dir;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace zz

// Takes the single-instance locks the way the program's start does (before
// the application object), prints what it found and, when it may run, holds
// them until it is killed and prints "raised" at each later start's request;
// a start that may not run asks the running one to come forward.
//
//   zz_instance_probe <runtime dir> <data dir> [program to start]
//
// The optional program is started detached (as the program starts a PDF
// viewer) and its process id printed, so that a test can see that it does
// not keep the lock once the probe is gone.

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    // As the program: the locks before the application object.
    zz::SingleInstance instance(QStringLiteral("Zezozida2015"), QString::fromLocal8Bit(argv[1]));
    const zz::SingleInstance::Result r = instance.acquire(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    instance.listen();
    std::printf("%s\n", r == zz::SingleInstance::Result::First            ? "First"
                        : r == zz::SingleInstance::Result::AlreadyRunning ? "AlreadyRunning"
                                                                          : "NoLock");
    if (r != zz::SingleInstance::Result::First) {
        // As the program: the running one is asked to come forward.
        if (r == zz::SingleInstance::Result::AlreadyRunning)
            std::printf("%s\n", instance.requestRaise(2000) ? "raise delivered" : "raise not delivered");
        std::fflush(stdout);
        return 0;
    }
    QObject::connect(&instance, &zz::SingleInstance::raiseRequested, [] {
        std::printf("raised\n");
        std::fflush(stdout);
    });
    if (argc > 3) {
        qint64 pid = 0;
        if (QProcess::startDetached(QString::fromLocal8Bit(argv[3]), {QStringLiteral("300")}, QString(), &pid))
            std::printf("child %lld\n", static_cast<long long>(pid));
    }
    std::printf("%s\n", instance.holdsFolder() ? "holding" : "not holding");
    std::fflush(stdout);
    return app.exec();
}

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#ifdef ZZ_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <QDir>

#include <sys/vfs.h>

#include <cstdlib>
#include <string>

namespace {

constexpr long TmpfsMagic = 0x01021994;

// The tests' scratch folders (QTemporaryDir, the data folders of the crash
// tests) go to a folder of this run on a tmpfs when TMPDIR does not name one:
// the crash tests sync and rewrite their folders hundreds of times, and a
// sync on a disk shared with other builds costs more than the work around it.
// Nothing a test checks depends on the disk: its stops are made by ending a
// child, not by losing power.
QString scratchOnTmpfs()
{
    if (!qEnvironmentVariableIsEmpty("TMPDIR"))
        return {};
    struct statfs fs {};
    if (::statfs("/dev/shm", &fs) != 0 || long(fs.f_type) != TmpfsMagic)
        return {};
    std::string dir = "/dev/shm/zztest-XXXXXX";
    if (!::mkdtemp(dir.data()))
        return {};
    ::setenv("TMPDIR", dir.c_str(), 1);
    return QString::fromStdString(dir);
}

} // namespace

// Every test program gets an application object so that code using Qt's event
// loop runs alike; the window program gets a QApplication, the model programs
// a QGuiApplication (fonts and images, no widgets). Tests run with
// QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString scratch = scratchOnTmpfs();
    int rc = 0;
    {
        // What the program stores for the user (the last backup's folder) goes
        // to a folder of the run, never into the settings of whoever runs it.
        QTemporaryDir userConfig;
        if (userConfig.isValid())
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig.path()));
        TestApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        rc = RUN_ALL_TESTS();
    }
    if (!scratch.isEmpty())
        QDir(scratch).removeRecursively();
    return rc;
}

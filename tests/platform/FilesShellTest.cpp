#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "platform/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

TEST(Files, TempFolderEndsWithSeparator)
{
    const QString t = zz::tempFolder();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.endsWith('/'));
    EXPECT_TRUE(QDir(t).exists());
}

// A fake sysfs tree: sdb is a removable disk with partition sdb1; sda is fixed.
TEST(Files, RemovableDevicesAreFoundThroughSysfs)
{
    QTemporaryDir sys;
    ASSERT_TRUE(sys.isValid());
    QDir root(sys.path());
    ASSERT_TRUE(root.mkpath("devices/pci0/sda/sda1"));
    ASSERT_TRUE(root.mkpath("devices/pci0/sdb/sdb1"));
    ASSERT_TRUE(root.mkpath("devices/pci0/usb1/sdc"));
    ASSERT_TRUE(root.mkpath("class/block"));
    zztest::writeFile(root.filePath("devices/pci0/sda/removable"), "0\n");
    zztest::writeFile(root.filePath("devices/pci0/sdb/removable"), "1\n");
    zztest::writeFile(root.filePath("devices/pci0/usb1/sdc/removable"), "0\n");
    zztest::writeFile(root.filePath("devices/pci0/sda/sda1/partition"), "1\n");
    zztest::writeFile(root.filePath("devices/pci0/sdb/sdb1/partition"), "1\n");
    for (auto [link, target] : {std::pair{"sda1", "sda/sda1"}, {"sdb1", "sdb/sdb1"}, {"sda", "sda"}}) {
        ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("devices/pci0/") + target),
                                root.filePath(QStringLiteral("class/block/") + link)));
    }
    ASSERT_TRUE(QFile::link(root.filePath("devices/pci0/usb1/sdc"), root.filePath("class/block/sdc")));

    EXPECT_FALSE(zz::isRemovableBlockDevice("/dev/sda1", sys.path()));
    EXPECT_FALSE(zz::isRemovableBlockDevice("/dev/sda", sys.path()));
    EXPECT_TRUE(zz::isRemovableBlockDevice("/dev/sdb1", sys.path()));
    EXPECT_TRUE(zz::isRemovableBlockDevice("/dev/sdc", sys.path()));
    EXPECT_FALSE(zz::isRemovableBlockDevice("/dev/nothere", sys.path()));
    EXPECT_FALSE(zz::isRemovableBlockDevice("tmpfs", sys.path()));
}

TEST(Shell, ViewerHandlerReplacesTheDesktopAndCanBeRestored)
{
    QStringList opened;
    zz::ViewerHandler previous = zz::setViewerHandler([&](const QString& what) {
        opened << what;
        return what.endsWith(".pdf");
    });
    EXPECT_TRUE(zz::openInViewer("/tmp/report.pdf"));
    EXPECT_FALSE(zz::openInViewer("https://example.invalid/"));
    EXPECT_FALSE(zz::openInViewer(QString()));
    EXPECT_EQ(opened, (QStringList{"/tmp/report.pdf", "https://example.invalid/"}));
    zz::setViewerHandler(previous);
}

namespace {

// A stand-in opener: a shell script that records its arguments, one a line,
// then runs `then`.
QString writeOpener(const QTemporaryDir& dir, const QString& name, const QByteArray& then)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\necho \"$#\" > \"$0.args\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.args\"; done\n" + then);
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

// The opener gets the file as its one argument, unchanged by any shell, and is
// watched until it ends, however late: its exit status tells whether it opened
// the file. One that cannot be started is refused at once and never heard of.
TEST(Shell, TheOpenerGetsTheFileAlonePassedUnchangedAndIsHeardWhenItEnds)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString file = bin.filePath(QStringLiteral("a b;$(touch pwned)'\"`x`.pdf"));
    struct Case {
        const char* what;
        QByteArray then;
        std::optional<bool> opened;  // nullopt: not started
        int atLeastMs;
    };
    const Case cases[] = {
        {"opens", "exit 0\n", true, 0},
        {"no method available", "echo 'xdg-open: no method available' >&2\nexit 3\n", false, 0},
        {"a viewer that keeps it running", "sleep 1\nexit 0\n", true, 900},
        {"a viewer that fails late", "sleep 1\nexit 4\n", false, 900},
        {"cannot be started", QByteArray(), std::nullopt, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString opener = c.then.isNull() ? bin.filePath(QStringLiteral("missing-opener"))
                                               : writeOpener(bin, QStringLiteral("opener%1").arg(++n), c.then);
        const QString old = zz::setViewerCommand(opener);
        std::vector<bool> heard;
        QElapsedTimer t;
        t.start();
        const bool started = zz::openInViewer(file, [&](bool opened) { heard.push_back(opened); });
        const qint64 startMs = t.elapsed();
        while (started && heard.empty() && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        zz::setViewerCommand(old);

        // Starting does not wait for what the opener does.
        EXPECT_LT(startMs, 800);
        if (!c.opened) {
            EXPECT_FALSE(started);
            EXPECT_TRUE(heard.empty());
            continue;
        }
        EXPECT_TRUE(started);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], *c.opened);
        EXPECT_GE(t.elapsed(), c.atLeastMs);
        QFile args(opener + QStringLiteral(".args"));
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(args.readAll()), QStringLiteral("1\n") + file + QStringLiteral("\n"));
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(QFile::exists(bin.filePath(QStringLiteral("pwned"))));
}

namespace {
// The desktop's answer for PDF files, asked without waiting; nullopt when none came.
std::optional<zz::DefaultApplication> askDesktop()
{
    std::optional<zz::DefaultApplication> answer;
    int answers = 0;
    zz::queryDefaultApplication(QStringLiteral("application/pdf"), [&](const zz::DefaultApplication& a) {
        answer = a;
        ++answers;
    });
    QElapsedTimer t;
    t.start();
    while (answers == 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Told once only.
    QCoreApplication::processEvents();
    EXPECT_LE(answers, 1);
    return answer;
}
} // namespace

// The desktop's answer comes from xdg-mime: a named application, none, or no answer
// (no xdg-mime, or one that fails). A stand-in xdg-mime on the search path answers here.
TEST(Shell, DefaultApplicationIsAskedOfXdgMime)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QByteArray oldPath = qgetenv("PATH");
    struct Case {
        const char* script;   // null: no xdg-mime at all
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"[ \"$1 $2 $3\" = 'query default application/pdf' ] && echo org.gnome.Evince.desktop\n",
         QStringLiteral("org.gnome.Evince.desktop")},
        {"exit 0\n", QString()},
        {"exit 5\n", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "none");
        QFile::remove(bin.filePath("xdg-mime"));
        if (c.script) {
            QFile f(bin.filePath("xdg-mime"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("#!/bin/sh\n") + c.script);
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", bin.path().toLocal8Bit());
        const std::optional<zz::DefaultApplication> got = askDesktop();
        qputenv("PATH", oldPath);
        ASSERT_TRUE(got.has_value()) << "answered";
        EXPECT_EQ(*got, c.expected);
    }
    // A stand-in viewer without a query of its own: the desktop is not asked.
    const zz::ViewerHandler old = zz::setViewerHandler([](const QString&) { return true; });
    EXPECT_EQ(askDesktop(), std::optional<zz::DefaultApplication>(std::in_place, std::nullopt));
    zz::setViewerHandler(old);
}

TEST(Version, EditionAndVersionText)
{
    EXPECT_STREQ(zz::kEditionCode, "KTA");
    EXPECT_EQ(zz::versionString(), QStringLiteral("2.0.6.19"));
    EXPECT_EQ(zz::kVersionBuild, 19);
}

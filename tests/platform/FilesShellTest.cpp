#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/Files.h"
#include "platform/Shell.h"
#include "platform/Version.h"

#include <QDir>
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
        const std::optional<QString> got = zz::defaultApplicationFor(QStringLiteral("application/pdf"));
        qputenv("PATH", oldPath);
        EXPECT_EQ(got, c.expected);
    }
    // A stand-in viewer without a query of its own: the desktop is not asked.
    const zz::ViewerHandler old = zz::setViewerHandler([](const QString&) { return true; });
    EXPECT_EQ(zz::defaultApplicationFor(QStringLiteral("application/pdf")), std::nullopt);
    zz::setViewerHandler(old);
}

TEST(Version, EditionAndVersionText)
{
    EXPECT_STREQ(zz::kEditionCode, "KTA");
    EXPECT_EQ(zz::versionString(), QStringLiteral("2.0.6.19"));
    EXPECT_EQ(zz::kVersionBuild, 19);
}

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

TEST(Version, EditionAndVersionText)
{
    EXPECT_STREQ(zz::kEditionCode, "KTA");
    EXPECT_EQ(zz::versionString(), QStringLiteral("2.0.6.19"));
    EXPECT_EQ(zz::kVersionBuild, 19);
}

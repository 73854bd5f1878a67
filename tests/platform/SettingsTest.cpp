/*
 * Checks where install and user settings are read from and what they yield. The fixture points
 * ZEZOZIDA_CONF and XDG_CONFIG_HOME into a fresh temporary folder before each test and restores
 * both afterwards, so each test starts with neither settings file present. Install settings come
 * from the ini file named by ZEZOZIDA_CONF; user settings live under XDG_CONFIG_HOME.
 */
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "platform/Settings.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
// Points the settings at a scratch folder for one test.
class SettingsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        oldConf = qgetenv("ZEZOZIDA_CONF");
        oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("ZEZOZIDA_CONF", QFile::encodeName(dir.filePath("zezozida.ini")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("config")));
    }
    void TearDown() override
    {
        restore("ZEZOZIDA_CONF", oldConf);
        restore("XDG_CONFIG_HOME", oldXdg);
    }
    // qgetenv gives a null array when the variable was unset, so it is unset again rather than set
    // to an empty value.
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QTemporaryDir dir;
    QByteArray oldConf, oldXdg;
};
}

TEST_F(SettingsFixture, InstallSettingsComeFromTheFileNamedByTheEnvironment)
{
    EXPECT_EQ(zz::InstallSettings::filePath(), dir.filePath("zezozida.ini"));
    // No ini file exists yet, so nothing is available, the data folder is empty and the password
    // is the built-in default.
    EXPECT_FALSE(zz::InstallSettings::available());
    EXPECT_EQ(zz::InstallSettings::dataDir(), QString());
    EXPECT_EQ(zz::InstallSettings::dbPassword(), QStringLiteral("hq7rk4wd"));

    ASSERT_TRUE(zztest::writeFile(dir.filePath("zezozida.ini"),
                                  "[General]\nDB=/srv/zz/data\nEXE=/opt/zz/bin/zezozida\nDBPassword=other\n"));
    EXPECT_TRUE(zz::InstallSettings::available());
    EXPECT_EQ(zz::InstallSettings::dataDir(), QStringLiteral("/srv/zz/data/")); // separator added
    EXPECT_EQ(zz::InstallSettings::exePath(), QStringLiteral("/opt/zz/bin/zezozida"));
    EXPECT_EQ(zz::InstallSettings::dbPassword(), QStringLiteral("other"));
}

TEST_F(SettingsFixture, PrintDateIsFalseUntilWrittenThenRoundTrips)
{
    // The user file sits under XDG_CONFIG_HOME in a fixed folder and file name.
    const QString file = dir.filePath("config/DOVORUVA/Zezozida.conf");
    EXPECT_EQ(zz::UserSettings::filePath(), file);
    EXPECT_FALSE(zz::UserSettings::printDate());
    EXPECT_FALSE(QFile::exists(file)); // reading creates nothing

    // Writing creates the file with its folders; the value is stored as text true or false.
    ASSERT_TRUE(zz::UserSettings::setPrintDate(true));
    EXPECT_TRUE(zz::UserSettings::printDate());
    EXPECT_TRUE(zztest::readFile(file).contains("PrintDate=true"));
    ASSERT_TRUE(zz::UserSettings::setPrintDate(false));
    EXPECT_FALSE(zz::UserSettings::printDate());
}

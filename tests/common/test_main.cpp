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

// Every test program gets an application object so that code using Qt's event
// loop runs alike; the window program gets a QApplication, the model programs
// a QGuiApplication (fonts and images, no widgets). Tests run with
// QT_QPA_PLATFORM=offscreen.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // What the program stores for the user (the last backup's folder) goes
    // to a folder of the run, never into the settings of whoever runs it.
    QTemporaryDir userConfig;
    if (userConfig.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(userConfig.path()));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

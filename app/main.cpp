// The program's entry: one running instance per user and data folder, the main window's
// start-up, its message loop and its shut-down.

#include "app/ZezozidaApplication.h"
#include "documents/ProgramStart.h"
#include "platform/Memory.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"
#include "ui/controls/TplButton.h"
#include "ui/main/TMainFrm.h"
#include "ui/shell/ShellServices.h"

#include <QMessageBox>
#include <QTranslator>

int main(int argc, char** argv)
{
    zz::returnLargeBlocksToTheSystem();
    // Before anything touches the data folder: a program already running on
    // it, started from any session, keeps it to itself. This thread is the
    // toolkit's main one from here (the first object made on it).
    zz::SingleInstance instance;
    const bool alreadyRunning =
        instance.acquire(zz::InstallSettings::dataDir()) == zz::SingleInstance::Result::AlreadyRunning;
    // The data work runs on a thread of its own while the toolkit starts.
    std::unique_ptr<zz::BackgroundStart> started;
    if (!alreadyRunning)
        started = zz::BackgroundStart::begin();

    ZezozidaApplication app(argc, argv);
    // Japanese toolkit texts before any window, the second start's message included.
    const std::unique_ptr<QTranslator> toolkitTexts = zz::loadToolkitTranslations();
    if (toolkitTexts)
        QCoreApplication::installTranslator(toolkitTexts.get());
    if (alreadyRunning) {
        QMessageBox::critical(nullptr, QStringLiteral("Zezozida"),
                              QStringLiteral("すでに起動しています。2つ同時には起動できません。"));
        instance.requestRaise();
        return 0;
    }
    // A second start asks this one to come forward from now on.
    instance.listen();

    app.setApplicationDisplayName(QString());
    app.setApplicationName(QStringLiteral("Zezozida2015 アルファ編"));
    zz::installShellServices();
    TplButton::InstallEnterRule();

    auto* mainForm = new TMainFrm;
    QObject::connect(&instance, &zz::SingleInstance::raiseRequested, mainForm, [mainForm] {
        mainForm->showNormal();
        mainForm->raise();
        mainForm->activateWindow();
    });
    mainForm->FormCreate(std::move(started));
    mainForm->ShowOnScreen();
    const int rc = app.exec();
    mainForm->FormDestroy();
    delete mainForm;
    return rc;
}

// The program's entry: one running instance per user, the main window's
// start-up, its message loop and its shut-down.

#include "app/ProgramWiring.h"
#include "app/ZezozidaApplication.h"
#include "app/ProgramButtons.h"
#include "core/SingleInstance.h"
#include "core/TMainFrm.h"

#include <QMessageBox>

namespace {

// The main window of the program: the central object's connection is where
// the backup writer and the document environment's progress windows attach.
class ProgramMainFrm final : public TMainFrm {
public:
    void ConnectionOpened() override { zz::connectionOpened(); }
};

} // namespace

int main(int argc, char** argv)
{
    ZezozidaApplication app(argc, argv);
    zz::SingleInstance instance;
    if (instance.acquire() == zz::SingleInstance::Result::AlreadyRunning) {
        QMessageBox::critical(nullptr, QStringLiteral("Zezozida"),
                              QStringLiteral("すでに起動しています。2つ同時には起動できません。"));
        instance.requestRaise();
        return 0;
    }

    app.setApplicationDisplayName(QString());
    app.setApplicationName(QStringLiteral("Zezozida2015 アルファ編"));
    zz::installProgramButtons();
    zz::installProgramWiring();

    auto* mainForm = new ProgramMainFrm;
    QObject::connect(&instance, &zz::SingleInstance::raiseRequested, mainForm, [mainForm] {
        mainForm->showNormal();
        mainForm->raise();
        mainForm->activateWindow();
    });
    mainForm->FormCreate();
    mainForm->showMaximized();
    const int rc = app.exec();
    mainForm->FormDestroy();
    delete mainForm;
    return rc;
}

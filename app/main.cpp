// The program's entry: one running instance per user, the main window's
// start-up, its message loop and its shut-down.

#include "app/ProgramWiring.h"
#include "app/ZezozidaApplication.h"
#include "controls/TplButton.h"
#include "core/AppHooks.h"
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

// The layers above the core plug their windows in here.
void installHooks()
{
    auto& hooks = zz::AppHooks::instance();
    hooks.buttonFactory = [](const zz::AppHooks::ButtonSpec& spec, QWidget* parent) -> QWidget* {
        auto* b = new TplButton(spec.name, parent);
        b->CaptionA().setCaption(spec.captionA);
        b->CaptionB().setCaption(spec.captionB);
        b->CaptionA().setAlignment(TplBtnAlignment::taLeft);
        b->CaptionB().setAlignment(TplBtnAlignment::taCenter);
        b->CaptionA().setLeft(16);
        if (spec.captionB.isEmpty())
            b->CaptionA().setAlignment(TplBtnAlignment::taLeft);
        b->setButtonStyle(TplButtonStyle::bsRoundRect);
        b->setRoundDiameter(12);
        auto onClick = spec.onClick;
        auto onHover = spec.onHover;
        QObject::connect(b, &TplButton::clicked, b, [onClick] { if (onClick) onClick(); });
        QObject::connect(b, &TplButton::mouseEnter, b, [onHover](Qt::KeyboardModifiers, int, int) {
            if (onHover)
                onHover(true);
        });
        QObject::connect(b, &TplButton::mouseLeave, b, [onHover](Qt::KeyboardModifiers, int, int) {
            if (onHover)
                onHover(false);
        });
        return b;
    };
}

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
    installHooks();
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

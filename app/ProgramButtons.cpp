/*
 * Installs into the shared hooks a factory that turns each button spec into a rounded button, with
 * the first caption left-aligned and the second centred, and forwards its clicks and mouse enter
 * and leave to the spec's callbacks.
 */
#include "app/ProgramButtons.h"

#include "controls/TplButton.h"
#include "core/AppHooks.h"

namespace zz {

void installProgramButtons()
{
    auto& hooks = AppHooks::instance();
    hooks.buttonFactory = [](const AppHooks::ButtonSpec& spec, QWidget* parent) -> QWidget* {
        auto* b = new TplButton(spec.name, parent);
        b->CaptionA().setCaption(spec.captionA);
        b->CaptionB().setCaption(spec.captionB);
        b->CaptionA().setAlignment(TplBtnAlignment::taLeft);
        b->CaptionB().setAlignment(TplBtnAlignment::taCenter);
        b->CaptionA().setLeft(16);
        b->setButtonStyle(TplButtonStyle::bsRoundRect);
        b->setRoundDiameter(12);
        // The callbacks are copied out of the spec, which is only a reference, so each lambda
        // holds its own copy; an empty one is checked before every call.
        auto onClick = spec.onClick;
        auto onHover = spec.onHover;
        QObject::connect(b, &TplButton::clicked, b, [onClick] {
            if (onClick)
                onClick();
        });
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

} // namespace zz

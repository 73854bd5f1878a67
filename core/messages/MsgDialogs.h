#pragma once
// The four message dialogs (warning, error, information, confirmation). Each
// shows a modal Qt message box with its kind's icon and returns the button
// pressed as a modal result (mrOk 1, mrCancel 2, mrYes 6, mrNo 7). Closing the
// dialog without a button gives mrCancel. A default button that is not among
// the buttons leaves the platform's default.
//
// The boxes themselves belong to the window shell, which installs them at
// start (setMsgDialogPresenter); without them a request answers as a closed
// dialog. Tests replace the dialog with setMsgDialogHook so nothing has to be
// clicked.

#include "core/messages/Messages.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zz {

struct MsgRequest {
    MsgKind kind = MsgKind::Information;
    QString text;               // as given ("\r" breaks lines)
    MsgButtons buttons = mbOK;
    MsgButton defaultButton = mbNone;
    QString title;              // msgChoice, or a box's own caption (empty: the kind's)
    QStringList choices;        // only for msgChoice: captions of its buttons
    bool choice = false;        // a msgChoice request
};

// The hook answers instead of the dialog: a modal result for the four
// wrappers, the chosen index (or -1) for msgChoice.
using MsgDialogHook = std::function<int(const MsgRequest&)>;

// Installs a hook (an empty one restores the dialogs); returns the previous.
MsgDialogHook setMsgDialogHook(MsgDialogHook hook);

// Installs what shows the dialogs when no hook answers (the window shell).
void setMsgDialogPresenter(MsgDialogHook presenter);

// Shows a request as given (a box with its own caption); returns as the
// wrappers below do.
int msgShow(const MsgRequest& request);

// A confirmation whose buttons carry the given captions, in order; returns the
// 0-based index of the button pressed, or -1 when the dialog was closed.
int msgChoice(const QString& title, const QString& text, const QStringList& choices);

} // namespace zz

int MsgWarning(const QString& text, zz::MsgButtons buttons = zz::mbOK, zz::MsgButton defaultButton = zz::mbOK);
int MsgError(const QString& text, zz::MsgButtons buttons = zz::mbOK, zz::MsgButton defaultButton = zz::mbOK);
int MsgInfo(const QString& text, zz::MsgButtons buttons = zz::mbOK, zz::MsgButton defaultButton = zz::mbOK);
int MsgConfirm(const QString& text, zz::MsgButtons buttons = zz::mbYes | zz::mbNo,
               zz::MsgButton defaultButton = zz::mbNone);

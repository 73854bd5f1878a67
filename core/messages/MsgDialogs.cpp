/*
 * Routes every dialog request through present. A test hook answers first, then the presenter
 * installed by the window shell, and with neither a fixed answer. Both callables live under one
 * mutex and are copied out before they are called, so a hook may show a nested dialog or replace a
 * hook without deadlocking. The four wrappers differ only in the kind they set.
 */
#include "core/messages/MsgDialogs.h"

#include <mutex>

namespace zz {
namespace {

std::mutex g_hookMutex;
MsgDialogHook g_hook;
MsgDialogHook g_presenter;

// The test hook answers first; then the program's message boxes; without
// either (no windows at all) a request answers as a closed dialog would.
int present(const MsgRequest& r)
{
    MsgDialogHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        // A test hook, when set, takes precedence over the presenter.
        hook = g_hook ? g_hook : g_presenter;
    }
    if (hook)
        return hook(r);
    // With no hook and no presenter, msgChoice gets -1 and the other requests get mrCancel, the
    // same as a dialog closed without a button.
    return r.choice ? -1 : mrCancel;
}

int showDialog(MsgKind kind, const QString& text, MsgButtons buttons, MsgButton defaultButton)
{
    MsgRequest r;
    r.kind = kind;
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return present(r);
}

} // namespace

MsgDialogHook setMsgDialogHook(MsgDialogHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // The previous hook is returned so a test can put it back when it finishes.
    MsgDialogHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

void setMsgDialogPresenter(MsgDialogHook presenter)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_presenter = std::move(presenter);
}

int msgShow(const MsgRequest& request)
{
    return present(request);
}

int msgChoice(const QString& title, const QString& text, const QStringList& choices)
{
    MsgRequest r;
    r.kind = MsgKind::Confirmation;
    r.text = text;
    // The choices supply the buttons, so no standard buttons are asked for.
    r.buttons = mbNone;
    r.title = title;
    r.choices = choices;
    r.choice = true;
    return present(r);
}

} // namespace zz
int MsgWarning(const QString& text, zz::MsgButtons buttons, zz::MsgButton defaultButton)
{
    return zz::showDialog(zz::MsgKind::Warning, text, buttons, defaultButton);
}

int MsgError(const QString& text, zz::MsgButtons buttons, zz::MsgButton defaultButton)
{
    return zz::showDialog(zz::MsgKind::Error, text, buttons, defaultButton);
}

int MsgInfo(const QString& text, zz::MsgButtons buttons, zz::MsgButton defaultButton)
{
    return zz::showDialog(zz::MsgKind::Information, text, buttons, defaultButton);
}

int MsgConfirm(const QString& text, zz::MsgButtons buttons, zz::MsgButton defaultButton)
{
    return zz::showDialog(zz::MsgKind::Confirmation, text, buttons, defaultButton);
}

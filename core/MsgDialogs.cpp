/*
 * Shows the program's message boxes and lets one global hook take their place. With a hook
 * installed, each request is passed to it as a MsgRequest and its return value is the result;
 * otherwise a QMessageBox is built over the active window. The hook is guarded by a mutex and
 * copied out before it runs, so a running hook may install another one without deadlock.
 */
#include "core/MsgDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <mutex>

namespace zz {
namespace {

std::mutex g_hookMutex;
MsgDialogHook g_hook;

MsgDialogHook currentHook()
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_hook;
}

QString displayText(const QString& text)
{
    QString t = text;
    // Texts join their lines with "\r", as withDetail and the backup notices do; the box needs
    // "\n" to break them.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QMessageBox::StandardButton toQt(MsgButton b)
{
    switch (b) {
    case mbOK: return QMessageBox::Ok;
    case mbCancel: return QMessageBox::Cancel;
    case mbYes: return QMessageBox::Yes;
    case mbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

int showDialog(MsgKind kind, const QString& text, MsgButtons buttons, MsgButton defaultButton)
{
    if (MsgDialogHook hook = currentHook()) {
        MsgRequest r;
        r.kind = kind;
        r.text = text;
        r.buttons = buttons;
        r.defaultButton = defaultButton;
        return hook(r);
    }

    QMessageBox box(QApplication::activeWindow());
    switch (kind) {
    case MsgKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(QStringLiteral("警告"));
        break;
    case MsgKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(QStringLiteral("エラー"));
        break;
    case MsgKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("確認"));
        break;
    default:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("情報"));
        break;
    }
    box.setText(displayText(text));
    // A request with no buttons still shows OK, so the box can always be answered.
    if (buttons == mbNone)
        buttons = mbOK;
    QMessageBox::StandardButtons qtButtons;
    for (MsgButton b : {mbYes, mbNo, mbOK, mbCancel})
        if (buttons & b)
            qtButtons |= toQt(b);
    box.setStandardButtons(qtButtons);
    // A default button that is not among the shown ones is ignored.
    if (defaultButton != mbNone && (buttons & defaultButton))
        box.setDefaultButton(toQt(defaultButton));
    // With Cancel shown, Escape answers Cancel. The mapping below also turns any other close into
    // mrCancel.
    if (buttons & mbCancel)
        box.setEscapeButton(QMessageBox::Cancel);

    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

} // namespace

MsgDialogHook setMsgDialogHook(MsgDialogHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookMutex);
    MsgDialogHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

int msgChoice(const QString& title, const QString& text, const QStringList& choices)
{
    if (MsgDialogHook hook = currentHook()) {
        MsgRequest r;
        r.kind = MsgKind::Confirmation;
        r.text = text;
        // A choice request carries mbNone, the title and the choice list, and the hook's return is
        // used as the chosen index.
        r.buttons = mbNone;
        r.title = title;
        r.choices = choices;
        return hook(r);
    }
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(title);
    box.setText(displayText(text));
    QList<QAbstractButton*> buttons;
    for (const QString& c : choices)
        buttons << box.addButton(c, QMessageBox::AcceptRole);
    box.exec();
    // Returns the clicked choice's index in the given order, or -1 when the clicked button is none
    // of them.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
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

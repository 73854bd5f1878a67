#include "ui/shell/ShellServices.h"

#include "core/app/TZezozida.h"
#include "core/messages/MsgDialogs.h"
#include "pdf/layout/PdfOutput.h"
#include "ui/shell/WindowHost.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QTranslator>

namespace zz {
namespace {

QString displayText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

// The window a box belongs to: the dialog or window the user is in; when a
// tool window of the part the user works in is open (a finder beside its
// editor), that tool window, so that a window manager keeps the box above it
// as well. The main window between two windows, when none is active.
QWidget* boxOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    if (!active)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<QMainWindow*>(w)) {
                active = w;
                break;
            }
    if (!active || active->windowType() == Qt::Tool)
        return active;
    QWidget* focus = active->focusWidget();
    QWidget* part = focus;
    while (part && !qobject_cast<QMdiSubWindow*>(part) && part != active)
        part = part->parentWidget();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QWidget* owner = w->parentWidget();
        if (w->isVisible() && w->windowType() == Qt::Tool && owner && owner->window() == active
            && (owner == part || (part && part->isAncestorOf(owner))))
            return w;
    }
    return active;
}

// Keeps a box above the program's other windows while it is shown: without a
// window manager a window raised meanwhile (a finder coming forward with its
// editor) would cover it.
class KeepAbove : public QObject {
public:
    explicit KeepAbove(QWidget* box) : m_box(box) { qApp->installEventFilter(this); }
    ~KeepAbove() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ZOrderChange && event->type() != QEvent::Show)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || w == m_box || m_box->isAncestorOf(w) || !m_box->isVisible())
            return false;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return false;
        QTimer::singleShot(0, m_box, [box = m_box] {
            if (box->isVisible())
                box->raise();
        });
        return false;
    }

private:
    QPointer<QWidget> m_box;
};

// Shows the box modally above the other windows; afterwards the window the
// user was in is active again, whatever window the window manager picks.
void execAbove(QMessageBox& box)
{
    KeepAbove above(&box);
    zz::execModal(box);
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

int showBox(MsgKind kind, const QString& text, MsgButtons buttons, MsgButton defaultButton,
            const QString& title)
{
    QMessageBox box(boxOwner());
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
    if (!title.isEmpty())
        box.setWindowTitle(title);
    box.setText(displayText(text));
    if (buttons == mbNone)
        buttons = mbOK;
    QMessageBox::StandardButtons qtButtons;
    for (MsgButton b : {mbYes, mbNo, mbOK, mbCancel})
        if (buttons & b)
            qtButtons |= toQt(b);
    box.setStandardButtons(qtButtons);
    // The program's own button texts: Japanese with or without the toolkit's
    // translation file.
    static const std::pair<QMessageBox::StandardButton, const char*> japanese[] = {
        {QMessageBox::Yes, "はい"}, {QMessageBox::No, "いいえ"},
        {QMessageBox::Cancel, "キャンセル"}, {QMessageBox::Ok, "OK"}};
    for (const auto& [button, caption] : japanese)
        if (QAbstractButton* b = box.button(button))
            b->setText(QString::fromUtf8(caption));
    if (defaultButton != mbNone && (buttons & defaultButton))
        box.setDefaultButton(toQt(defaultButton));
    if (buttons & mbCancel)
        box.setEscapeButton(QMessageBox::Cancel);

    execAbove(box);
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

int showChoice(const QString& title, const QString& text, const QStringList& choices)
{
    QMessageBox box(boxOwner());
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(title);
    box.setText(displayText(text));
    QList<QAbstractButton*> buttons;
    for (const QString& c : choices)
        buttons << box.addButton(c, QMessageBox::AcceptRole);
    execAbove(box);
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

} // namespace

std::unique_ptr<QTranslator> loadToolkitTranslations()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

void installShellServices()
{
    TZezozida::setWindowExistsCheck([](const QWidget* form) {
        const auto widgets = QApplication::allWidgets();
        for (const QWidget* w : widgets)
            if (w == form)
                return true;
        return false;
    });
    setMsgDialogPresenter([](const MsgRequest& r) {
        if (r.choice)
            return showChoice(r.title, r.text, r.choices);
        return showBox(r.kind, r.text, r.buttons, r.defaultButton, r.title);
    });
    setPdfOpenFailedHandler([](const QString& path) {
        MsgWarning(QStringLiteral("PDFファイルを開けませんでした。\r") + path);
    });
}

} // namespace zz

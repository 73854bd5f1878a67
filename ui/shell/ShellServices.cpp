#include "ui/shell/ShellServices.h"

#include "core/app/TZezozida.h"
#include "core/messages/MsgDialogs.h"
#include "pdf/layout/PdfOutput.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace zz {
namespace {

QString displayText(const QString& text)
{
    QString t = text;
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

int showBox(MsgKind kind, const QString& text, MsgButtons buttons, MsgButton defaultButton,
            const QString& title)
{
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

    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return mrOk;
    case QMessageBox::Yes: return mrYes;
    case QMessageBox::No: return mrNo;
    default: return mrCancel;
    }
}

int showChoice(const QString& title, const QString& text, const QStringList& choices)
{
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(title);
    box.setText(displayText(text));
    QList<QAbstractButton*> buttons;
    for (const QString& c : choices)
        buttons << box.addButton(c, QMessageBox::AcceptRole);
    box.exec();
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

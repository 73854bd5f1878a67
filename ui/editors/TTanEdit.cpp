/*
 * Holds the key handling shared by the food master's edit boxes and by the portion-unit dialog.
 * filterEditKey turns Enter into a move to the next control and lets control keys and shortcuts
 * through. It sends each typed character to NumKeyPress or DecimalKeyPress, and a character they
 * refuse comes back null. TTanEdit runs its weight field through that filter and normalises the
 * weight with leaveWeight when the field loses the focus and again before OK. OK then asks
 * TanEditLogic::check, and only on success m_logic.accept, whose result decides between accept and
 * reject.
 */
#include "ui/editors/TTanEdit.h"

#include "ui/controls/TTextEdit.h"
#include "ui/shell/Guarded.h"
#include "core/Common.h"
#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/messages/MsgDialogs.h"
#include "editing/FoodEditLogic.h"
#include "ui/editors/TFrmZaiEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zz {

void focusNextControl(QWidget* from)
{
    // Goes once round the focus chain and stops on reaching `from` again. If no visible, enabled
    // control of the same window takes Tab focus, the focus stays where it is.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled()
            && w->window() == from->window()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool filterEditKey(QLineEdit* edit, QKeyEvent* event, EditKeys keys)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextControl(edit);
        return true;
    }
    const QString typed = event->text();
    // Characters below 32 and Ctrl or Meta combinations are not filtered; the edit handles them
    // itself.
    if (typed.isEmpty() || typed.at(0).unicode() < 32 || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false; // editing keys and shortcuts (paste included) pass
    // The decimal filter looks at the text as it will be around the key:
    // a selected point about to be replaced does not count.
    QString rest = edit->text();
    // For example, text "12.5" with ".5" selected is checked as "12", so the point being replaced
    // does not block a new one.
    if (edit->hasSelectedText())
        rest.remove(edit->selectionStart(), edit->selectedText().size());
    for (QChar ch : typed) {
        if (keys == EditKeys::Digits)
            NumKeyPress(ch);
        else
            DecimalKeyPress(rest, ch);
        // One refused character swallows the whole event, so none of the typed text reaches the
        // edit.
        if (ch.isNull())
            return true;
    }
    // All characters passed, so the edit handles the key itself.
    return false;
}

} // namespace zz

TTanEdit::TTanEdit(QWidget* owner, zz::PTaniRec tanni, zz::db::Connection& connection)
    : TTanEdit(owner, tanni, connection, qobject_cast<TFrmZaiEdit*>(owner) == nullptr)
{
}

TTanEdit::TTanEdit(QWidget* owner, zz::PTaniRec tanni, zz::db::Connection& connection, bool saveToTable)
    : QDialog(owner), pTanRec(tanni), m_logic(connection, saveToTable, [](const QString& l) { KTErr_Write(l); })
{
    setWindowTitle(QStringLiteral("単位登録"));
    // With only the title hint, the dialog shows a title bar without the usual window buttons, so
    // it is closed with OK or Cancel.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    m_name = new TTextEdit(this);
    m_name->setObjectName(QStringLiteral("TanName"));
    m_name->setMaxLength(5);
    m_name->setText(pTanRec->tan);
    m_weight = new QLineEdit(FormatFloat(QStringLiteral("0.00"), pTanRec->jyuuryou), this);
    m_weight->setObjectName(QStringLiteral("jyuuryou"));
    m_weight->setMaxLength(7);
    m_weight->setAlignment(Qt::AlignRight);
    // Input method off: the weight takes direct key presses, which the decimal filter can check.
    m_weight->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_weight->installEventFilter(this);
    auto* ok = new QPushButton(QStringLiteral("O K"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    // Neither button is auto-default, so Enter does not click OK.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("単位名称"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(ok, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("単位重量"), this), 1, 0);
    grid->addWidget(m_weight, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("g"), this), 1, 2);
    grid->addWidget(cancel, 1, 3);
    resize(319, 89);
    connect(ok, &QPushButton::clicked, this, [this] { zz::guarded(this, [&] { Button1Click(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TTanEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_weight && event->type() == QEvent::KeyPress)
        return zz::filterEditKey(m_weight, static_cast<QKeyEvent*>(event), zz::EditKeys::Decimal);
    // Not consumed: the normalised text is set and the focus still leaves the field normally.
    if (watched == m_weight && event->type() == QEvent::FocusOut)
        jyuuryouExit();
    return QDialog::eventFilter(watched, event);
}

void TTanEdit::jyuuryouExit()
{
    m_weight->setText(zz::FoodEditLogic::leaveWeight(m_weight->text()));
}

void TTanEdit::Button1Click()
{
    // The weight is normalised first, so the check sees the same text the field shows.
    jyuuryouExit();
    if (const auto p = zz::TanEditLogic::check(m_name->text(), m_weight->text())) {
        MsgWarning(p->message);
        (p->control == zz::TanEditControl::Name ? m_name : m_weight)->setFocus();
        return;
    }
    // A unit that could not be numbered or written is not handed back.
    if (m_logic.accept(*pTanRec, m_name->text(), m_weight->text()))
        accept();
    else
        reject();
}

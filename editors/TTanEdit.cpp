/*
 * A small dialog for a unit name (at most 5 characters) and its weight (at most 7). The weight
 * text is reformatted whenever its field loses focus. OK runs the checks in TanEditLogic. On a
 * problem it warns and focuses the failing field. Otherwise it writes the values into the caller's
 * record and closes.
 */
#include "editors/TTanEdit.h"

#include "core/FormatFloat.h"
#include "core/MsgDialogs.h"
#include "editors/FoodEditLogic.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TTanEdit::TTanEdit(QWidget* owner, zz::PTaniRec tanni, zz::db::Connection& connection, bool saveToTable)
    : QDialog(owner), pTanRec(tanni), m_logic(connection, saveToTable)
{
    setWindowTitle(QStringLiteral("単位登録"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* grid = new QGridLayout(this);
    m_name = new QLineEdit(pTanRec->tan, this);
    m_name->setMaxLength(5);
    // Shown with two decimals, so a weight of 12.5 reads "12.50".
    m_weight = new QLineEdit(FormatFloat(QStringLiteral("0.00"), pTanRec->jyuuryou), this);
    m_weight->setMaxLength(7);
    m_weight->setAlignment(Qt::AlignRight);
    // Input methods are off, so digits reach the field directly.
    m_weight->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* ok = new QPushButton(QStringLiteral("O K"), this);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    grid->addWidget(new QLabel(QStringLiteral("単位名称"), this), 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(ok, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("単位重量"), this), 1, 0);
    grid->addWidget(m_weight, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("g"), this), 1, 2);
    grid->addWidget(cancel, 1, 3);
    resize(319, 89);
    connect(ok, &QPushButton::clicked, this, &TTanEdit::Button1Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_weight, &QLineEdit::editingFinished, this, &TTanEdit::jyuuryouExit);
}

void TTanEdit::jyuuryouExit()
{
    m_weight->setText(zz::FoodEditLogic::leaveWeight(m_weight->text()));
}

void TTanEdit::Button1Click()
{
    // An empty result means both texts passed; a problem names its message and the field to focus.
    if (const auto p = zz::TanEditLogic::check(m_name->text(), m_weight->text())) {
        MsgWarning(p->message);
        (p->control == zz::TanEditControl::Name ? m_name : m_weight)->setFocus();
        return;
    }
    // The record is written only after the checks pass, and before accept() closes the dialog.
    m_logic.accept(*pTanRec, m_name->text(), m_weight->text());
    accept();
}

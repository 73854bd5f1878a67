/*
 * Builds the file-name dialog: a length-limited box seeded with the document's name, filtered as
 * the user types, with OK and Cancel. OK cleans and checks the name, renames the document only
 * when the name differs, and accepts only if that rename succeeds. Cancel rejects.
 */
#include "ui/editors/TInputName.h"

#include "core/messages/MsgDialogs.h"
#include "documents/TKTFile.h"
#include "editing/LibraryWindowLogic.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TInputName::TInputName(QWidget* owner, TKTFile* document) : QDialog(owner), m_document(document)
{
    setObjectName(QStringLiteral("TInputName"));
    setWindowTitle(QStringLiteral("ファイル名"));
    setModal(true);
    FileName = new QLineEdit(this);
    FileName->setObjectName(QStringLiteral("FileName"));
    // The limit applies to typing, pasting and the document name set just below.
    FileName->setMaxLength(zz::LibraryWindowLogic::kNameLength);
    if (document)
        FileName->setText(document->FileName());
    BtOk = new QPushButton(QStringLiteral("OK"), this);
    BtCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    BtOk->setAutoDefault(false);
    BtCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(FileName);
    lay->addLayout(buttons);

    // Typed or pasted text passes the name key filter.
    connect(FileName, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString clean = zz::LibraryWindowLogic::CleanName(text);
        if (clean != text) {
            // The cursor moves back by the number of removed characters. For example, a
            // 6-character edit with the cursor at 6 cleaned to 5 characters puts the cursor at 5.
            // The result is clamped at 0.
            const int pos = FileName->cursorPosition() - int(text.size() - clean.size());
            FileName->setText(clean);
            FileName->setCursorPosition(std::max(0, pos));
        }
    });
    // Enter moves on to the buttons instead of ending the dialog.
    connect(FileName, &QLineEdit::returnPressed, this, [this] { BtOk->setFocus(); });
    connect(BtOk, &QPushButton::clicked, this, [this] { BtOkClick(); });
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TInputName::BtOkClick()
{
    // The name is cleaned again because text set by code, such as the seeded name, never passes
    // through textEdited.
    const QString name = zz::LibraryWindowLogic::CleanName(FileName->text());
    if (!zz::LibraryWindowLogic::NameAcceptable(name)) {
        MsgInfo(QStringLiteral("ファイル名を入力してください。"), zz::mbOK, zz::mbOK);
        FileName->setFocus();
        return false;
    }
    // A refused rename keeps the dialog open with no message here. An unchanged name, or a
    // document already destroyed, goes straight to accept.
    if (m_document && name != m_document->FileName() && !m_document->SetFileName(name))
        return false;
    accept();
    return true;
}

/*
 * Builds the recalculation question around a whole-percent box and turns its buttons and closing
 * into mrYes, mrNo or mrCancel. The constructor reads the caller's share, and showEvent puts it in
 * the box. The box's leave rule runs when the box is left and again on はい. Only はい writes back
 * through the pointer.
 */
#include "ui/editors/TIBNReculcDialog.h"

#include "core/Common.h"
#include "core/messages/MsgDialogs.h"
#include "ui/controls/TDecEdit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TIBNReculcDialog::TIBNReculcDialog(QWidget* owner, qint32* percent)
    : QDialog(owner), pCulcPercent(percent)
{
    setObjectName(QStringLiteral("TIBNReculcDialog"));
    setWindowTitle(QStringLiteral("食事摂取基準の再計算"));
    // A share of 0 or less (from an import) would zero every value: a full day.
    if (pCulcPercent && *pCulcPercent > 0)
        CulcPercent = *pCulcPercent;

    auto* changed = new QLabel(QStringLiteral("基礎データが変更されました。"), this);
    auto* question = new QLabel(QStringLiteral("食事摂取基準、栄養摂取目標の再計算を行いますか？"), this);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    EditPercent = new TDecEdit(panel);
    EditPercent->setObjectName(QStringLiteral("EditPercent"));
    EditPercent->setDigit(0);
    EditPercent->setFormat(QStringLiteral("0"));
    EditPercent->setMaxValue(100);
    // This 100 is visible only until the dialog is shown, when showEvent replaces it with
    // CulcPercent.
    EditPercent->setValue(100);
    EditPercent->setAlignment(Qt::AlignRight);
    // Room for five digit widths plus 16 pixels, enough for "100" and the frame.
    EditPercent->setFixedWidth(EditPercent->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    auto* row = new QHBoxLayout(panel);
    row->addStretch();
    row->addWidget(new QLabel(QStringLiteral("１日あたりの"), panel));
    row->addWidget(EditPercent);
    row->addWidget(new QLabel(QStringLiteral("％　で計算"), panel));
    row->addStretch();

    BtnYes = new QPushButton(QStringLiteral("はい"), this);
    BtnYes->setObjectName(QStringLiteral("BtnYes"));
    BtnNo = new QPushButton(QStringLiteral("いいえ"), this);
    BtnNo->setObjectName(QStringLiteral("BtnNo"));
    // Enter in the box moves on rather than answering.
    BtnYes->setAutoDefault(false);
    BtnNo->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnYes);
    buttons->addWidget(BtnNo);
    buttons->addStretch();

    auto* box = new QVBoxLayout(this);
    box->addWidget(changed);
    box->addWidget(question);
    box->addSpacing(6);
    box->addWidget(panel);
    box->addSpacing(6);
    box->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    box->setSizeConstraint(QLayout::SetFixedSize);

    connect(EditPercent, &TDecEdit::Left, this, [this] { checkPercent(); });
    connect(BtnYes, &QPushButton::clicked, this, [this] { yes(); });
    connect(BtnNo, &QPushButton::clicked, this, [this] { done(zz::mrNo); });
}

void TIBNReculcDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Set after the base show, so a share of 50 read in the constructor is what the box shows.
    EditPercent->setValue(CulcPercent);
}

void TIBNReculcDialog::reject()
{
    // Escape and the close button end with mrCancel instead of QDialog's Rejected, so the caller
    // can tell closing apart from いいえ.
    done(zz::mrCancel);
}

void TIBNReculcDialog::checkPercent()
{
    // Only 0 is replaced: a box left at 0 becomes 100. The upper bound comes from the box's
    // maximum value of 100.
    if (EditPercent->Value() == 0)
        EditPercent->setValue(100);
}

void TIBNReculcDialog::yes()
{
    // The box may still hold what was typed: apply its leave rule first.
    EditPercent->ExitCheck();
    checkPercent();
    if (pCulcPercent)
        *pCulcPercent = qint32(RoundOff(EditPercent->Value(), 0));
    done(zz::mrYes);
}

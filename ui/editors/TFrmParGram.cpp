/*
 * A modal dialog for the reference quantity in grams. The constructor remembers the caller's
 * pointer and a copy of its value, and each show made by the program puts that copy into the
 * decimal edit. Leaving the edit, or pressing OK, replaces a value of 1 or less with 100. Only
 * Button1Click writes through the pointer and then accepts. The edit's focus-out reaches this
 * dialog through an event filter, which skips focus lost to pop-ups or to another window.
 */
#include "ui/editors/TFrmParGram.h"

#include "ui/controls/TDecEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QShowEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The value is read once, here: a change to the caller's variable after construction never reaches
// FormShow. With a null pointer the start value is 100.
TFrmParGram::TFrmParGram(QWidget* owner, double* parGram)
    : QDialog(owner), pParGram(parGram), fParGram(parGram ? *parGram : 100)
{
    build();
}

// pParGram stays null, so OK checks the value and accepts without writing anywhere.
TFrmParGram::TFrmParGram(QWidget* owner)
    : QDialog(owner)
{
    build();
}

void TFrmParGram::build()
{
    setObjectName(QStringLiteral("FrmParGram"));
    setWindowTitle(QStringLiteral("栄養価一覧表"));
    setModal(true);
    resize(285, 115);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* label = new QLabel(QStringLiteral("基準量"), panel);
    EditParGram = new TDecEdit(panel);
    EditParGram->setObjectName(QStringLiteral("EditParGram"));
    EditParGram->setFormat(QStringLiteral("0.00"));
    EditParGram->setDigit(2);
    EditParGram->setValue(100);
    EditParGram->setAlignment(Qt::AlignRight);
    auto* unit = new QLabel(QStringLiteral("g"), panel);
    auto* row = new QHBoxLayout(panel);
    row->addWidget(label);
    row->addWidget(EditParGram, 1);
    row->addWidget(unit);

    Button1 = new QPushButton(QStringLiteral("O K"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Without auto-default the button does not become the dialog's default when it takes the
    // focus.
    Button1->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(panel);
    lay->addLayout(buttons);

    // The filter sees the edit's FocusOut before the edit handles it.
    EditParGram->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TFrmParGram::FormShow()
{
    EditParGram->setValue(fParGram);
}

// For example, 0.5 and 1 both become 100, while 1.01 stays as typed.
void TFrmParGram::EditParGramExit()
{
    // A reference of a gram or less makes no useful list: back to 100 g.
    if (EditParGram->Value() <= 1)
        EditParGram->setValue(100);
}

void TFrmParGram::Button1Click()
{
    // The value typed last counts even when the edit never lost the focus.
    EditParGram->ExitCheck();
    EditParGramExit();
    if (pParGram)
        *pParGram = EditParGram->Value();
    accept();
}

void TFrmParGram::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show from the window system, such as a restore, keeps what the user typed instead of
    // putting the remembered value back.
    if (!event->spontaneous())
        FormShow();
}

bool TFrmParGram::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditParGram && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The focus comes back after a pop-up or a window switch, so the value is neither checked
        // nor reset then.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QDialog::eventFilter(watched, event);
        // The edit's own check runs again after this one and leaves the text as it is.
        EditParGram->ExitCheck();
        EditParGramExit();
    }
    return QDialog::eventFilter(watched, event);
}

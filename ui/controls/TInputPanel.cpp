/*
 * Numeric input box for one value or a range, whose layout follows the value type. setValType
 * rebuilds the child edits and suffix labels. The event filter watches the edits: Enter moves
 * focus on, other keys are filtered, and focus-in selects the text. On leaving an edit, the text
 * is parsed and checked against the box bounds, then either stored with Change emitted or replaced
 * by the old text with Refused emitted. setValue and setValue2 set values from code and emit
 * Change.
 */
#include "ui/controls/TInputPanel.h"

#include "core/format/FormatFloat.h"
#include "core/format/NumberText.h"
#include "ui/controls/TDecEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

TInputPanel::TInputPanel(QWidget* parent)
    : TBevelPanel(parent)
{
    setCaption(QStringLiteral(" "));
    resize(100, 31);
    setBevelOuter(bvNone);
    setBevelKind(bkTile);
    // This builds the first edit only if FValType starts out different from Equal, because
    // setValType returns early when nothing changes.
    setValType(TValType::Equal);
}

void TInputPanel::setValType(TValType value)
{
    // For the same type, the existing children stay, with their focus and text untouched.
    if (value == FValType)
        return;
    FValType = value;
    for (QWidget* child : {static_cast<QWidget*>(FValEdit), static_cast<QWidget*>(FValEdit2),
                           static_cast<QWidget*>(FCLabel), static_cast<QWidget*>(FRLabel)}) {
        if (child) {
            // The focus must not stay on a widget that is about to go.
            if (child->hasFocus())
                setFocus();
            child->removeEventFilter(this);
            child->hide();
            // Out of the panel at once; freed once any event it is in has ended.
            child->setParent(nullptr);
            child->deleteLater();
        }
    }
    // Pointers are cleared before rebuilding so that layout never reaches a child being deleted.
    FValEdit = FValEdit2 = nullptr;
    FCLabel = FRLabel = nullptr;
    // Every type has this first edit, showing FValue in the current format.
    FValEdit = makeEdit(0, FValue);
    switch (value) {
    case TValType::Under:
        FRLabel = makeLabel(QStringLiteral("未満"));
        break;
    case TValType::Over:
        FRLabel = makeLabel(QStringLiteral("以上"));
        break;
    case TValType::below:
        FRLabel = makeLabel(QStringLiteral("以下"));
        break;
    case TValType::Between:
        FCLabel = makeLabel(QStringLiteral("～"));
        // Only Between has a second edit, showing FValue2; the other types keep FValue2 stored but
        // do not show it.
        FValEdit2 = makeEdit(1, FValue2);
        break;
    case TValType::Equal:
        break;
    }
    layoutChildren();
}

QLineEdit* TInputPanel::makeEdit(int tag, double value)
{
    auto* edit = new QLineEdit(this);
    // Tag 0 or 1 tells editLeft which value this edit writes.
    edit->setProperty("tag", tag);
    QFont f = edit->font();
    f.setPointSize(10);
    edit->setFont(f);
    edit->setFixedHeight(20);
    edit->setText(FormatFloat(FValFormat, value));
    // Input methods are off, so only direct key input reaches the edit.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->installEventFilter(this);
    edit->show();
    return edit;
}

QLabel* TInputPanel::makeLabel(const QString& text)
{
    auto* label = new QLabel(text, this);
    QPalette pal = label->palette();
    // The label takes the panel's text colour.
    pal.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    label->setPalette(pal);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFixedHeight(24);
    label->show();
    return label;
}

void TInputPanel::setValFormat(const QString& value)
{
    // The new format is applied to the shown texts first, then stored for edits built later.
    if (FValEdit)
        FValEdit->setText(FormatFloat(value, FValue));
    if (FValEdit2 && FValType == TValType::Between)
        FValEdit2->setText(FormatFloat(value, FValue2));
    FValFormat = value;
}

void TInputPanel::setValue(double value)
{
    FValue = value;
    if (FValEdit)
        FValEdit->setText(FormatFloat(FValFormat, value));
    // Change is emitted even when the value is unchanged, unlike leaving an edit, which emits only
    // on a change.
    emit Change();
}

void TInputPanel::setValue2(double value)
{
    FValue2 = value;
    if (FValEdit2)
        FValEdit2->setText(FormatFloat(FValFormat, value));
    emit Change();
}

void TInputPanel::setBox(const QString& name, const QString& name2, const zz::foreign::Bound& bound)
{
    FBox = name;
    FBox2 = name2;
    // The names and the bound are used by boxRefusal when an edit is left; the tag 1 edit is
    // checked under the second name.
    FBound = bound;
}

void TInputPanel::editLeft(QLineEdit* edit)
{
    double v = 0;
    if (!ReadDecimalText(edit->text(), v)) {
        // Cleared, pasted "12a" or "1.2.3": the value is 0.
        edit->setText(FormatFloat(FValFormat, 0));
        v = 0;
    }
    const bool second = edit->property("tag").toInt() == 1;
    double& target = second ? FValue2 : FValue;
    // A refused value puts the stored value back into the edit and leaves it unchanged, with
    // Refused carrying the message. For example, if the bound refuses 0, clearing the edit
    // restores the old value.
    if (const QString refusal = zz::foreign::boxRefusal(second ? FBox2 : FBox, FBound, v); !refusal.isEmpty()) {
        edit->setText(FormatFloat(FValFormat, target));
        emit Refused(refusal);
        return;
    }
    // An accepted value equal to the stored one emits nothing.
    if (target == v)
        return;
    target = v;
    emit Change();
}

bool TInputPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Events of any other object go to the base panel's filter.
    if (!edit || (edit != FValEdit && edit != FValEdit2))
        return TBevelPanel::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves focus on, which leaves the edit and commits it through FocusOut.
            focusNextChild();
            return true;
        }
        // Other keys go to TDecEdit's decimal filter, whose result decides whether the key is
        // swallowed.
        return TDecEdit::ApplyDecimalKey(edit, key);
    }
    case QEvent::FocusIn:
        edit->selectAll();
        // A mouse click places the caret after focus-in and would undo the selection, so the text
        // is selected again once the event loop has run.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Losing focus to a popup or another window does not commit; the value is committed when
        // focus returns and then leaves the edit.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            editLeft(edit);
        break;
    }
    default:
        break;
    }
    // Returning false lets the edit handle these events normally.
    return false;
}

void TInputPanel::resizeEvent(QResizeEvent* event)
{
    TBevelPanel::resizeEvent(event);
    layoutChildren();
}

void TInputPanel::layoutChildren()
{
    // Widths are worked out from the width less 4. For a panel 100 wide (w = 96): Equal gives a 76
    // px edit at x = 10; Under, Over and below give a 38 px edit at x = 29 with the label at 70;
    // Between gives two 41 px edits at 0 and 54 with the tilde at 41.
    const int w = width() - 4;
    // There is nothing to place before the first edit exists.
    if (!FValEdit)
        return;
    switch (FValType) {
    case TValType::Equal: {
        const int ew = w * 8 / 10;
        FValEdit->setGeometry((w - ew) / 2, 1, ew, 20);
        break;
    }
    case TValType::Under:
    case TValType::Over:
    case TValType::below: {
        const int ew = w * 4 / 10;
        FValEdit->setGeometry((w - ew) / 2, 1, ew, 20);
        if (FRLabel)
            FRLabel->setGeometry(FValEdit->x() + FValEdit->width() + 3, 1, 24, 24);
        break;
    }
    case TValType::Between: {
        const int ew = w * 43 / 100;
        FValEdit->setGeometry(0, 1, ew, 20);
        if (FCLabel)
            FCLabel->setGeometry((w - 14) / 2, 1, 14, 24);
        if (FValEdit2)
            FValEdit2->setGeometry(w * 57 / 100, 1, ew, 20);
        break;
    }
    }
}

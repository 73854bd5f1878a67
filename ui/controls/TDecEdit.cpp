/*
 * A line edit that holds a decimal value beside its text. The setters keep the two in step through
 * the display format, and ApplyDecimalKey filters key presses. Leaving the focus runs ExitCheck,
 * which parses the text, reformats it and checks the bound box and the maximum; Left then reports
 * the committed value. The value stored is the one read back from the formatted text, so value and
 * text agree.
 */
#include "ui/controls/TDecEdit.h"

#include "core/Common.h"
#include "core/format/FormatFloat.h"
#include "core/format/NumberText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>


TDecEdit::TDecEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // Keeps typed text arriving as key presses, where the decimal rule can filter it.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setText(QStringLiteral("0"));
}

void TDecEdit::setValue(double value)
{
    // An equal value leaves the text as it is, even if the user has typed something else since.
    if (value == FValue)
        return;
    FValue = value;
    setText(FormatFloat(FFormat, value));
}

void TDecEdit::setDigit(int value)
{
    FDigit = value;
    setValue(RoundOff(FValue, FDigit));
}

void TDecEdit::setFormat(const QString& value)
{
    FFormat = value;
    const QString shown = FormatFloat(FFormat, FValue);
    setText(shown);
    double back = 0;
    if (ReadFloatText(shown, back))
        FValue = back;
}

void TDecEdit::setBox(const QString& name, const zz::foreign::Bound& bound)
{
    FBox = name;
    FBound = bound;
}

void TDecEdit::ExitCheck()
{
    // Text that is not wholly a number (cleared, pasted "12a", "1.2.3")
    // becomes 0, whatever the value was before.
    double v = 0;
    if (!ReadDecimalText(text(), v))
        v = 0;
    const QString shown = FormatFloat(FFormat, v);
    double back = 0;
    // The value kept is the one the formatted text reads back as, so it matches what is shown; the
    // raw number is used only if that text cannot be read.
    const double taken = ReadFloatText(shown, back) ? back : v;
    if (!FBox.isEmpty()) {
        if (const QString refusal = zz::foreign::boxRefusal(FBox, FBound, taken); !refusal.isEmpty()) {
            // A refusal puts back the text of the value held before and leaves that value
            // unchanged.
            setText(FormatFloat(FFormat, FValue));
            emit Refused(refusal);
            return;
        }
    }
    setText(shown);
    FValue = taken;
    if (FMaxValue != 0 && FValue > FMaxValue)
        setValue(FMaxValue);
}

void TDecEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    selectAll();
    // A mouse click places the caret after the focus arrives; select after it.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] { selectAll(); });
}

void TDecEdit::focusOutEvent(QFocusEvent* event)
{
    // Focus lost to a popup such as the context menu, or to another window, leaves the text
    // unchecked until the focus truly moves on.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        ExitCheck();
        QLineEdit::focusOutEvent(event);
        // After the edit has finished leaving: handlers may open dialogs.
        emit Left(FValue);
        return;
    }
    QLineEdit::focusOutEvent(event);
}

void TDecEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        event->accept();
        return;
    }
    if (ApplyDecimalKey(this, event))
        return;
    QLineEdit::keyPressEvent(event);
}

bool TDecEdit::ApplyDecimalKey(QLineEdit* edit, QKeyEvent* event)
{
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Shortcuts, empty text and control characters other than Backspace go to the line edit
    // unchanged.
    if (shortcut || typed.isEmpty() || (typed.at(0).unicode() < 32 && typed.at(0) != QChar('\b')))
        return false;
    QString accepted;
    QString current = edit->text();
    for (QChar ch : typed) {
        DecimalKeyPress(current, ch);
        // A character DecimalKeyPress leaves null is dropped; each later one is judged against the
        // text with the accepted ones appended.
        if (ch.isNull())
            continue;
        accepted += ch;
        current += ch;
    }
    // When nothing was dropped, the line edit handles the press itself and keeps its usual
    // handling of the selection.
    if (accepted == typed)
        return false;
    if (!accepted.isEmpty())
        edit->insert(accepted);
    event->accept();
    return true;
}

#pragma once
// A single-line edit for a non-negative decimal number with a display format,
// an optional maximum or bound and a rounding precision. It takes only digits and one
// decimal point, moves the focus on with Enter, selects its whole text when
// it gets the focus and reformats the text when the focus leaves.

#include "core/database/ForeignValues.h"

#include <QLineEdit>

class TDecEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDecEdit(QWidget* parent = nullptr);

    double Value() const { return FValue; }
    // A different value is stored and shown in Format; an equal one changes nothing.
    void setValue(double value);
    int Digit() const { return FDigit; }
    // Rounds the value to this many decimals.
    void setDigit(int value);
    QString Format() const { return FFormat; }
    // Shows the value in the new format and keeps the value as shown.
    void setFormat(const QString& value);
    double MaxValue() const { return FMaxValue; }   // 0: no limit
    void setMaxValue(double value) { FMaxValue = value; }
    // A box that refuses a value outside bound instead of limiting it: the
    // value it held stays, and Refused gives the message naming the box.
    void setBox(const QString& name, const zz::foreign::Bound& bound);

    // The focus-leaving step on its own: checks, reformats and limits the text.
    void ExitCheck();

    // The decimal key rule for a key press in any edit: digits, Backspace and
    // one "." pass. True when the press is done with (dropped, or only its
    // passing part inserted); false to let the edit handle it. Enter is left
    // to the caller.
    static bool ApplyDecimalKey(QLineEdit* edit, QKeyEvent* event);

signals:
    // The focus has left and the text has been checked: the committed value.
    void Left(double value);
    // A value outside the box's bound was left; text names the box and its range.
    void Refused(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    double FValue = 0;
    int FDigit = 0;
    QString FFormat = QStringLiteral("0");
    double FMaxValue = 0;
    QString FBox;
    zz::foreign::Bound FBound;
};

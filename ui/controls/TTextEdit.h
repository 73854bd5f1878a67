#pragma once
// A single-line edit for names: refuses the characters ! " # $ % & * + / = ?
// @ \ ^ (typed or entered through the input method), moves the focus on with
// Enter and selects its whole text when it gets the focus.

#include <QLineEdit>

class TTextEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TTextEdit(QWidget* parent = nullptr);

    // The name filter applied to a piece of text: what is left of it.
    static QString FilterName(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

/*
 * A line edit that selects all of its text on focus, moves focus on Enter, and runs each typed or
 * committed input-method character through NameKeyPress, dropping the characters it nulls.
 */
#include "ui/controls/TTextEdit.h"

#include "core/Common.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

TTextEdit::TTextEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

QString TTextEdit::FilterName(const QString& text)
{
    // Whole pieces go through the filter, so a surrogate pair never leaves
    // the shared filter waiting for its second half.
    QString out;
    for (QChar ch : text) {
        // NameKeyPress may change the character or null it; null characters are dropped.
        NameKeyPress(ch);
        if (!ch.isNull())
            out += ch;
    }
    return out;
}

void TTextEdit::focusInEvent(QFocusEvent* event)
{
    selectAll();
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] { selectAll(); });
}

void TTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter moves to the next field like Tab and never reaches the base.
        focusNextChild();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    // Control characters and Ctrl/Meta shortcuts go to the base unfiltered.
    if (!shortcut && !typed.isEmpty() && typed.at(0).unicode() >= 32) {
        const QString accepted = FilterName(typed);
        if (accepted.isEmpty()) {
            event->accept();
            return;
        }
        // Changed text is inserted in place of the key; text the filter left unchanged goes to the
        // base as the original key.
        if (accepted != typed) {
            insert(accepted);
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        const QString accepted = FilterName(commit);
        if (accepted != commit) {
            // The preedit string and attributes are kept; only the commit string is replaced by
            // its filtered form.
            QInputMethodEvent filtered(event->preeditString(), event->attributes());
            filtered.setCommitString(accepted, event->replacementStart(), event->replacementLength());
            QLineEdit::inputMethodEvent(&filtered);
            return;
        }
    }
    QLineEdit::inputMethodEvent(event);
}

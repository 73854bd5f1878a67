/*
 * Edits the grid's current cell in a plain text box that the grid owns and places. Keys go to the
 * grid's keyDown and keyPress first. Typed characters, input-method commits and pastes must pass
 * the grid's canEditAcceptKey and canEditModify. Each text change not made through setTextSilently
 * is reported to the grid through editorTextChanged, and the grid stores it in the cell. When
 * focus moves to something outside the grid, a queued call closes the editor, and closing writes
 * the text back.
 */
#include "ui/controls/InplaceEdit.h"

#include "ui/controls/StringGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace zz {

// The parent is the grid's viewport, so geometry the grid sets from cell rectangles is in viewport
// coordinates. The box stays hidden until the grid shows it.
InplaceEdit::InplaceEdit(StringGrid* grid)
    : QPlainTextEdit(grid->viewport()), m_grid(grid)
{
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The editor never takes a tab character as text.
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    hide();
    // Text set by setTextSilently is not reported. Any other change makes the grid write the text
    // to the current cell.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_silent)
            m_grid->editorTextChanged();
    });
}

void InplaceEdit::setTextSilently(const QString& text)
{
    // setPlainText emits textChanged before it returns, so the flag is still set when the signal
    // handler runs.
    m_silent = true;
    setPlainText(text);
    m_silent = false;
}

int InplaceEdit::selStart() const
{
    return textCursor().selectionStart();
}

int InplaceEdit::selLength() const
{
    const QTextCursor c = textCursor();
    // Zero when nothing is selected.
    return c.selectionEnd() - c.selectionStart();
}

void InplaceEdit::setSelStart(int position)
{
    QTextCursor c = textCursor();
    const int len = toPlainText().size();
    // Setting only the position also drops any selection. For the text "abc", a position of 7 puts
    // the caret at 3 and -2 puts it at 0.
    c.setPosition(std::clamp(position, 0, len));
    setTextCursor(c);
}

void InplaceEdit::selectAllText()
{
    QTextCursor c = textCursor();
    c.select(QTextCursor::Document);
    setTextCursor(c);
}

void InplaceEdit::deselect()
{
    QTextCursor c = textCursor();
    c.clearSelection();
    setTextCursor(c);
}

bool InplaceEdit::wholeTextSelected() const
{
    // An empty text with no selection counts as fully selected.
    return selStart() == 0 && selLength() == toPlainText().size();
}

void InplaceEdit::setMultiLine(bool on)
{
    m_multiLine = on;
}

void InplaceEdit::setWordWrap(bool on)
{
    m_wordWrap = on;
    // WidgetWidth wraps lines at the editor's own width.
    setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

bool InplaceEdit::acceptTypedText(const QString& text) const
{
    // Control characters below 32 skip the per-key test, but the whole text still needs
    // canEditModify.
    for (const QChar ch : text) {
        if (ch.unicode() >= 32 && !m_grid->canEditAcceptKey(ch))
            return false;
    }
    return m_grid->canEditModify();
}

void InplaceEdit::keyPressEvent(QKeyEvent* event)
{
    try {
        const int key = event->key();
        const Qt::KeyboardModifiers mods = event->modifiers();
        switch (key) {
        // The grid restores the text the cell had when the editor opened, then closes the editor.
        case Qt::Key_Escape:
            m_grid->cancelEditor();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_F2:
            // The grid handles these keys itself. The editor never sees them.
            m_grid->keyDown(key, mods);
            return;
        case Qt::Key_Left:
        case Qt::Key_Home:
            // At the left edge with the editor always shown, the grid moves on.
            if ((m_grid->options() & goAlwaysShowEditor) && selLength() == 0 && selStart() == 0) {
                m_grid->keyDown(key, mods);
                return;
            }
            break;
        case Qt::Key_Right:
        case Qt::Key_End:
            // This is the same rule as for Left and Home, applied at the right end: the caret is
            // at the end of the text.
            if ((m_grid->options() & goAlwaysShowEditor) && selLength() == 0
                && selStart() == toPlainText().size()) {
                m_grid->keyDown(key, mods);
                return;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            // Enter reaches the grid as '\r'. The grid can consume it (by setting the character to
            // null) to open or close the editor.
            QChar ch('\r');
            m_grid->keyPress(ch);
            // Nothing more is done if the grid took the key or closed the editor.
            if (ch.isNull() || !isVisible())
                return;
            // A fully selected text is never replaced by a line break.
            if (wholeTextSelected() || !m_multiLine || !m_grid->canEditModify())
                return;
            // A line break is inserted only in multi-line mode and only when the grid allows
            // changes.
            insertPlainText(QStringLiteral("\n"));
            return;
        }
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // Deletions are blocked when the grid does not allow changes.
            if (!m_grid->canEditModify())
                return;
            break;
        default:
            break;
        }
        // Paste and cut run through the base class only when changes are allowed. A paste then
        // comes through insertFromMimeData.
        if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)) {
            if (!m_grid->canEditModify())
                return;
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        const QString text = event->text();
        // For printable text without Ctrl or Meta, each character goes to the grid's keyPress,
        // which may null it. A rejected character beeps and is dropped.
        if (!text.isEmpty() && text.at(0).unicode() >= 32 && !(mods & (Qt::ControlModifier | Qt::MetaModifier))) {
            QString accepted;
            for (QChar ch : text) {
                m_grid->keyPress(ch);
                if (ch.isNull())
                    continue;
                if (!acceptTypedText(QString(ch))) {
                    QApplication::beep();
                    continue;
                }
                accepted += ch;
            }
            if (accepted.isEmpty())
                return;
            // If every character passed, the base class handles the event as normal typing.
            // Otherwise only the accepted characters are inserted; for "ab" with "b" rejected, "a"
            // is inserted.
            if (accepted == text) {
                QPlainTextEdit::keyPressEvent(event);
            } else {
                insertPlainText(accepted);
            }
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    } catch (...) {
        m_grid->reportException("InplaceEdit::keyPressEvent");
    }
}

void InplaceEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // A commit string that fails the test is dropped, and the preedit and attributes are kept so
    // the composition still shows.
    const QString commit = event->commitString();
    if (!commit.isEmpty() && !acceptTypedText(commit)) {
        QInputMethodEvent stripped(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&stripped);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void InplaceEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText() || !m_grid->canEditModify())
        return;
    QString text = source->text();
    // In single-line mode each line break becomes one space. "\r\n" is replaced first so it gives
    // one space, not two: "a\r\nb" becomes "a b".
    if (!m_multiLine) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QChar('\n'), QChar(' '));
        text.replace(QChar('\r'), QChar(' '));
    }
    insertPlainText(text);
}

void InplaceEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // Leaving the grid altogether closes the editor with its text written back.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    QWidget* now = QApplication::focusWidget();
    // Focus that moved to the grid or stayed in the editor keeps the editor open.
    if (now == m_grid || now == this)
        return;
    // With goAlwaysShowEditor the editor stays open. Otherwise the close is queued until focus has
    // settled, and it rechecks editor mode and focus, because focus may have come back in the
    // meantime.
    if (!(m_grid->options() & goAlwaysShowEditor))
        QMetaObject::invokeMethod(m_grid, [g = m_grid] {
            // Closing writes the text back, so an exception from that write-back is reported here
            // instead of reaching the event loop.
            try {
                if (g->editorMode() && !g->hasFocus() && !(g->inplaceEditor() && g->inplaceEditor()->hasFocus()))
                    g->hideEditor();
            } catch (...) {
                g->reportException("InplaceEdit::focusOutEvent");
            }
        }, Qt::QueuedConnection);
}

} // namespace zz

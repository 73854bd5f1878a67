#pragma once
// The grid's in-place editor: a borderless text box laid over the current
// cell. Every key goes through the grid's key steps first (navigation keys
// move the current cell, Enter toggles the editor), typed characters through
// the grid's key and modify tests. Without MultiLine it holds one line.

#include <QPlainTextEdit>

namespace zz {

class StringGrid;

class InplaceEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit InplaceEdit(StringGrid* grid);

    StringGrid* grid() const { return m_grid; }

    QString text() const { return toPlainText(); }
    // Replaces the text without writing it back to the grid.
    void setTextSilently(const QString& text);
    int selStart() const;
    int selLength() const;
    void setSelStart(int position);   // clamps to the text; clears the selection
    void selectAllText();
    void deselect();                  // keeps the caret where it is
    bool wholeTextSelected() const;

    bool multiLine() const { return m_multiLine; }
    virtual void setMultiLine(bool on);
    bool wordWrap() const { return m_wordWrap; }
    virtual void setWordWrap(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool acceptTypedText(const QString& text) const;
    StringGrid* m_grid;
    bool m_multiLine = false;
    bool m_wordWrap = false;
    bool m_silent = false;
    friend class StringGrid;
};

} // namespace zz

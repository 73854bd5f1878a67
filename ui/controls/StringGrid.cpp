/*
 * Draws a scrolling grid of text cells by hand on a scroll area's viewport. Cell texts, column
 * widths and row heights are kept in vectors sized to the row and column counts. Leading fixed
 * rows and columns, and frozen columns after the fixed ones, stay in place while m_topRow and
 * m_leftCol choose the first scrolled row and column. The scroll bars count rows and columns, not
 * pixels, and are kept in step with those two fields under the m_syncingBars guard. User moves go
 * through moveCurrent, which asks OnSelectCell, closes the editor, scrolls, and may reopen the
 * editor. A single InplaceEdit, created on first use, edits the current cell and writes its text
 * back through setEditText on each change and on close.
 */
#include "ui/controls/StringGrid.h"

#include "ui/controls/InplaceEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QWheelEvent>

#include <algorithm>
#include <exception>

namespace zz {

StringGrid::StringGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Both clicks and Tab can give the grid focus.
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Storage is sized to the initial counts before the scroll-bar ranges are computed from it.
    resizeStorage();
    updateScrollBars();
}

StringGrid::~StringGrid() = default;

// Must be called inside a catch block: the bare throw rethrows the exception being handled, and
// outside a handler it would call std::terminate.
void StringGrid::reportException(const char* where) const
{
    // Exceptions stop here: a failing hook must not take the event loop down.
    try {
        throw;
    } catch (const std::exception& e) {
        qWarning("%s: %s", where, e.what());
    } catch (...) {
        qWarning("%s: unknown exception", where);
    }
}

// ---------------------------------------------------------------- storage

void StringGrid::resizeStorage()
{
    // resize keeps existing entries. New rows and columns get the current default sizes and empty
    // texts, and shrinking drops entries from the end.
    m_colWidths.resize(size_t(m_colCount), m_defaultColWidth);
    m_rowHeights.resize(size_t(m_rowCount), m_defaultRowHeight);
    m_cells.resize(size_t(m_rowCount));
    for (auto& r : m_cells)
        r.resize(size_t(m_colCount));
}

// Keeps the current cell among the non-fixed cells and the top-left within its scroll range. With
// 5 columns and 1 fixed column, the current column is clamped to 1..4.
void StringGrid::clampCurrent()
{
    const int lastCol = std::max(m_fixedCols, m_colCount - 1);
    const int lastRow = std::max(m_fixedRows, m_rowCount - 1);
    m_col = std::clamp(m_col, m_fixedCols, lastCol);
    m_row = std::clamp(m_row, m_fixedRows, lastRow);
    m_leftCol = std::clamp(m_leftCol, scrollFirst(), std::max(scrollFirst(), maxLeftCol()));
    m_topRow = std::clamp(m_topRow, m_fixedRows, std::max(m_fixedRows, maxTopRow()));
}

void StringGrid::setColCount(int count)
{
    count = std::max(count, 0);
    if (count == m_colCount)
        return;
    // The editor is closed while its cell still exists, so hideEditor writes to a valid cell.
    if (m_editorMode && m_col >= count)
        hideEditor();
    m_colCount = count;
    // At least one column is kept non-fixed when there are any columns: a count of 3 with 5 fixed
    // columns leaves 2 fixed.
    m_fixedCols = std::min(m_fixedCols, std::max(0, count - 1));
    resizeStorage();
    clampCurrent();
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

void StringGrid::setRowCount(int count)
{
    count = std::max(count, 0);
    if (count == m_rowCount)
        return;
    if (m_editorMode && m_row >= count)
        hideEditor();
    m_rowCount = count;
    m_fixedRows = std::min(m_fixedRows, std::max(0, count - 1));
    resizeStorage();
    clampCurrent();
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

void StringGrid::setFixedCols(int count)
{
    // As in setColCount, at least one column stays non-fixed.
    count = std::clamp(count, 0, std::max(0, m_colCount - 1));
    m_fixedCols = count;
    clampCurrent();
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setFrozenCols(int count)
{
    // The frozen count is not capped here. scrollFirst limits its effect.
    m_frozenCols = std::max(count, 0);
    clampCurrent();
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

// With 1 fixed column, 2 frozen and 10 columns, scrolling starts at column 3. With only 3 columns
// it starts at column 2.
int StringGrid::scrollFirst() const
{
    // At least one column is left to scroll.
    return std::max(m_fixedCols, std::min(m_fixedCols + m_frozenCols, m_colCount - 1));
}

void StringGrid::setFixedRows(int count)
{
    count = std::clamp(count, 0, std::max(0, m_rowCount - 1));
    m_fixedRows = count;
    clampCurrent();
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setDefaultColWidth(int width)
{
    m_defaultColWidth = std::max(width, 0);
    // Every column is reset, including columns that were sized one by one.
    std::fill(m_colWidths.begin(), m_colWidths.end(), m_defaultColWidth);
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

void StringGrid::setDefaultRowHeight(int height)
{
    m_defaultRowHeight = std::max(height, 0);
    std::fill(m_rowHeights.begin(), m_rowHeights.end(), m_defaultRowHeight);
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

int StringGrid::colWidths(int col) const
{
    // An out-of-range width reads as 0, so the geometry loops can call this without checks.
    return (col >= 0 && col < m_colCount) ? m_colWidths[size_t(col)] : 0;
}

void StringGrid::setColWidths(int col, int width)
{
    if (col < 0 || col >= m_colCount)
        return;
    m_colWidths[size_t(col)] = std::max(width, 0);
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

int StringGrid::rowHeights(int row) const
{
    return (row >= 0 && row < m_rowCount) ? m_rowHeights[size_t(row)] : 0;
}

void StringGrid::setRowHeights(int row, int height)
{
    if (row < 0 || row >= m_rowCount)
        return;
    m_rowHeights[size_t(row)] = std::max(height, 0);
    updateScrollBars();
    updateEditorGeometry();
    viewport()->update();
}

void StringGrid::setGridLineWidth(int width)
{
    m_gridLineWidth = std::max(width, 0);
    updateScrollBars();
    viewport()->update();
}

void StringGrid::setScrollBars(ScrollStyle style)
{
    m_scrollBars = style;
    // Any style other than these three turns both bars off.
    const bool v = style == ScrollStyle::ssVertical || style == ScrollStyle::ssBoth;
    const bool h = style == ScrollStyle::ssHorizontal || style == ScrollStyle::ssBoth;
    setVerticalScrollBarPolicy(v ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateScrollBars();
}

QString StringGrid::cells(int col, int row) const
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return {};
    return m_cells[size_t(row)][size_t(col)];
}

void StringGrid::setCells(int col, int row, const QString& text)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return;
    // Cells are stored row by row. The editor refresh below is skipped under m_inSetEditText, when
    // the text came from the editor itself, so typing does not reset the editor's text and caret.
    m_cells[size_t(row)][size_t(col)] = text;
    // A cell changed by the program while it is being edited shows its new text.
    if (m_editorMode && !m_inSetEditText && m_editor && col == m_col && row == m_row)
        m_editor->setTextSilently(text);
    viewport()->update();
}

QStringList StringGrid::rows(int row) const
{
    QStringList out;
    if (row < 0 || row >= m_rowCount)
        return out;
    // Returns a copy of every column of the row, fixed columns included.
    for (const QString& s : m_cells[size_t(row)])
        out << s;
    return out;
}

void StringGrid::clearCells()
{
    for (auto& r : m_cells)
        for (auto& c : r)
            c.clear();
    // The editor is cleared silently, so no write-back follows.
    if (m_editorMode && m_editor)
        m_editor->setTextSilently(QString());
    viewport()->update();
}

void StringGrid::moveRow(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_rowCount || toIndex >= m_rowCount
        || fromIndex == toIndex)
        return;
    // The editor writes its text back before the row indexes shift. m_row is not changed: the
    // current cell keeps its index while the rows under it move.
    hideEditor();
    auto rowCells = std::move(m_cells[size_t(fromIndex)]);
    const int height = m_rowHeights[size_t(fromIndex)];
    // The row is erased first and then inserted at toIndex. Moving row 0 to 2 in A B C D gives B C
    // D and then B C A D.
    m_cells.erase(m_cells.begin() + fromIndex);
    m_rowHeights.erase(m_rowHeights.begin() + fromIndex);
    m_cells.insert(m_cells.begin() + toIndex, std::move(rowCells));
    m_rowHeights.insert(m_rowHeights.begin() + toIndex, height);
    viewport()->update();
    if (OnRowMoved)
        OnRowMoved(fromIndex, toIndex);
}

// ---------------------------------------------------------------- geometry

int StringGrid::rowTop(int row) const
{
    // Returns -1 for a row out of range, scrolled off above, or past the bottom of the viewport.
    // Each row takes its height plus one grid line.
    if (row < 0 || row >= m_rowCount)
        return -1;
    int y = 0;
    // Fixed rows are placed from the top whatever the scroll position.
    if (row < m_fixedRows) {
        for (int r = 0; r < row; ++r)
            y += rowHeights(r) + m_gridLineWidth;
        return y;
    }
    if (row < m_topRow)
        return -1;
    for (int r = 0; r < m_fixedRows; ++r)
        y += rowHeights(r) + m_gridLineWidth;
    for (int r = m_topRow; r < row; ++r) {
        y += rowHeights(r) + m_gridLineWidth;
        if (y > viewport()->height())
            return -1;
    }
    return y;
}

int StringGrid::colLeft(int col) const
{
    if (col < 0 || col >= m_colCount)
        return -1;
    int x = 0;
    // Columns before scrollFirst, both fixed and frozen, never scroll.
    if (col < scrollFirst()) {
        for (int c = 0; c < col; ++c)
            x += colWidths(c) + m_gridLineWidth;
        return x;
    }
    if (col < m_leftCol)
        return -1;
    for (int c = 0; c < scrollFirst(); ++c)
        x += colWidths(c) + m_gridLineWidth;
    for (int c = m_leftCol; c < col; ++c) {
        x += colWidths(c) + m_gridLineWidth;
        if (x > viewport()->width())
            return -1;
    }
    return x;
}

QRect StringGrid::cellRect(int col, int row) const
{
    const int x = colLeft(col);
    const int y = rowTop(row);
    // A cell that is not visible gives an empty rectangle. Callers test isEmpty.
    if (x < 0 || y < 0)
        return {};
    return QRect(x, y, colWidths(col), rowHeights(row));
}

bool StringGrid::mouseToCell(const QPoint& p, int& col, int& row) const
{
    col = row = -1;
    // Walks the columns or rows in the order they are shown: the leading ones, then a jump to the
    // first scrolled index. Each slot includes its trailing grid line, so a click on the line hits
    // the cell before it. With widths of 64 and a 1-pixel line, x 0..64 is column 0 and x 65 is
    // column 1.
    auto find = [](int pos, int count, int fixed, int first, auto size, int line) {
        int x = 0;
        for (int i = 0; i < count; ++i) {
            if (i == fixed)
                i = first;
            if (i >= count)
                break;
            const int w = size(i) + line;
            if (pos >= x && pos < x + w)
                return i;
            x += w;
        }
        return -1;
    };
    col = find(p.x(), m_colCount, scrollFirst(), m_leftCol, [this](int c) { return colWidths(c); }, m_gridLineWidth);
    row = find(p.y(), m_rowCount, m_fixedRows, m_topRow, [this](int r) { return rowHeights(r); }, m_gridLineWidth);
    return col >= 0 && row >= 0;
}

// Finds the largest top row that still fills the viewport by stacking rows upward from the last
// one. With 10 rows of 20 plus a 1-pixel line, no fixed rows and a height of 100, rows 9 to 6 use
// 84 and row 5 would make 105, so the result is 6. The last row is always counted, even if it is
// taller than the viewport.
int StringGrid::maxTopRow() const
{
    int fixedH = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        fixedH += rowHeights(r) + m_gridLineWidth;
    const int avail = viewport()->height() - fixedH;
    int used = 0;
    int top = m_rowCount;
    while (top > m_fixedRows) {
        const int h = rowHeights(top - 1) + m_gridLineWidth;
        if (used + h > avail && top < m_rowCount)
            break;
        used += h;
        --top;
    }
    return std::max(top, m_fixedRows);
}

int StringGrid::maxLeftCol() const
{
    int fixedW = 0;
    for (int c = 0; c < scrollFirst(); ++c)
        fixedW += colWidths(c) + m_gridLineWidth;
    const int avail = viewport()->width() - fixedW;
    int used = 0;
    int left = m_colCount;
    while (left > scrollFirst()) {
        const int w = colWidths(left - 1) + m_gridLineWidth;
        if (used + w > avail && left < m_colCount)
            break;
        used += w;
        --left;
    }
    return std::max(left, scrollFirst());
}

// Counts the rows from the top that fit fully. The last row's trailing line may spill over. With
// the same numbers, 4 rows use 84 and a fifth would reach 105, which is more than 101, so 4 rows
// fit.
int StringGrid::visibleRowCount() const
{
    int fixedH = 0;
    for (int r = 0; r < m_fixedRows; ++r)
        fixedH += rowHeights(r) + m_gridLineWidth;
    const int avail = viewport()->height() - fixedH;
    int used = 0, n = 0;
    for (int r = m_topRow; r < m_rowCount; ++r) {
        used += rowHeights(r) + m_gridLineWidth;
        if (used > avail + m_gridLineWidth)
            break;
        ++n;
    }
    return n;
}

int StringGrid::visibleColCount() const
{
    int fixedW = 0;
    for (int c = 0; c < scrollFirst(); ++c)
        fixedW += colWidths(c) + m_gridLineWidth;
    const int avail = viewport()->width() - fixedW;
    int used = 0, n = 0;
    for (int c = m_leftCol; c < m_colCount; ++c) {
        used += colWidths(c) + m_gridLineWidth;
        if (used > avail + m_gridLineWidth)
            break;
        ++n;
    }
    return n;
}

void StringGrid::updateScrollBars()
{
    // The guard stops scrollContentsBy from reacting to value changes caused by the new ranges.
    m_syncingBars = true;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    // The thumb is proportional: one step per row or column, a page is what fits.
    v->setRange(0, std::max(0, maxTopRow() - m_fixedRows));
    v->setPageStep(std::max(1, visibleRowCount()));
    v->setSingleStep(1);
    // The horizontal range counts only the columns after the frozen ones.
    h->setRange(0, std::max(0, maxLeftCol() - scrollFirst()));
    h->setPageStep(std::max(1, visibleColCount()));
    h->setSingleStep(1);
    m_syncingBars = false;
    // The top-left is pulled back into the new range first, so the bar values set next match it.
    clampCurrent();
    syncScrollBarValues();
}

void StringGrid::syncScrollBarValues()
{
    m_syncingBars = true;
    verticalScrollBar()->setValue(m_topRow - m_fixedRows);
    horizontalScrollBar()->setValue(m_leftCol - scrollFirst());
    m_syncingBars = false;
}

// Qt calls this when a bar value changes. The pixel deltas are ignored, and the top row and left
// column are recomputed from the bar values.
void StringGrid::scrollContentsBy(int, int)
{
    if (m_syncingBars)
        return;
    const int top = m_fixedRows + verticalScrollBar()->value();
    const int left = scrollFirst() + horizontalScrollBar()->value();
    if (top == m_topRow && left == m_leftCol)
        return;
    m_topRow = top;
    m_leftCol = left;
    updateEditorGeometry();
    viewport()->update();
    try {
        // Exceptions from the hook are reported instead of going back into the scroll bar's signal
        // delivery.
        if (OnTopLeftChanged)
            OnTopLeftChanged();
    } catch (...) {
        reportException("StringGrid::OnTopLeftChanged");
    }
}

void StringGrid::setTopRow(int row)
{
    // With 1 fixed row and a largest top row of 6, a request for 0 gives 1 and a request for 9
    // gives 6.
    row = std::clamp(row, m_fixedRows, std::max(m_fixedRows, maxTopRow()));
    if (row == m_topRow)
        return;
    m_topRow = row;
    syncScrollBarValues();
    updateEditorGeometry();
    viewport()->update();
    // The hook fires only on a real change.
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

void StringGrid::setLeftCol(int col)
{
    col = std::clamp(col, scrollFirst(), std::max(scrollFirst(), maxLeftCol()));
    if (col == m_leftCol)
        return;
    m_leftCol = col;
    syncScrollBarValues();
    updateEditorGeometry();
    viewport()->update();
    if (OnTopLeftChanged)
        OnTopLeftChanged();
}

void StringGrid::scrollInView(int col, int row)
{
    // Fixed rows are always in view. A row above the view becomes the top row. For a row below,
    // the top row steps down one at a time until the row fits fully or the top row can go no
    // further.
    if (row >= m_fixedRows) {
        if (row < m_topRow) {
            setTopRow(row);
        } else {
            while (m_topRow < row) {
                const int y = rowTop(row);
                if (y >= 0 && y + rowHeights(row) <= viewport()->height())
                    break;
                const int before = m_topRow;
                setTopRow(m_topRow + 1);
                if (m_topRow == before)
                    break;
            }
        }
    }
    if (col >= scrollFirst()) {
        if (col < m_leftCol) {
            setLeftCol(col);
        } else {
            // Also stops at the largest left column.
            while (m_leftCol < col && m_leftCol < maxLeftCol()) {
                const int x = colLeft(col);
                if (x >= 0 && x + colWidths(col) <= viewport()->width())
                    break;
                const int before = m_leftCol;
                setLeftCol(m_leftCol + 1);
                if (m_leftCol == before)
                    break;
            }
        }
    }
}

// ---------------------------------------------------------------- current cell

bool StringGrid::selectCell(int col, int row)
{
    // OnSelectCell can set can to false to refuse the move. Without the hook, every move is
    // allowed.
    bool can = true;
    if (OnSelectCell)
        OnSelectCell(col, row, can);
    return can;
}

bool StringGrid::moveCurrent(int col, int row)
{
    // With no non-fixed cell there is nowhere to move.
    if (m_colCount <= m_fixedCols || m_rowCount <= m_fixedRows)
        return false;
    col = std::clamp(col, m_fixedCols, m_colCount - 1);
    row = std::clamp(row, m_fixedRows, m_rowCount - 1);
    // The same cell is only scrolled into view. The call returns false so callers see no move.
    if (col == m_col && row == m_row) {
        scrollInView(col, row);
        return false;
    }
    if (!selectCell(col, row))
        return false;
    // The editor closes after the veto and before the indexes change, so its text goes to the cell
    // being left.
    hideEditor();
    m_col = col;
    m_row = row;
    scrollInView(col, row);
    viewport()->update();
    // With goAlwaysShowEditor the editor reopens on the new cell.
    if (m_options & goAlwaysShowEditor)
        showEditor();
    return true;
}

bool StringGrid::focusCell(int col, int row)
{
    return moveCurrent(col, row);
}

void StringGrid::setCol(int col)
{
    moveCurrent(col, m_row);
}

void StringGrid::setRow(int row)
{
    moveCurrent(m_col, row);
}

// ---------------------------------------------------------------- options and colours

void StringGrid::setOptions(GridOptions options)
{
    m_options = options;
    // The editor cannot stay open with row selection on or editing off.
    if ((m_options & goRowSelect) || !(m_options & goEditing))
        hideEditor();
    viewport()->update();
}

void StringGrid::setColor(const QColor& color)
{
    m_color = color;
    viewport()->update();
}

void StringGrid::setFixedColor(const QColor& color)
{
    m_fixedColor = color;
    viewport()->update();
}

void StringGrid::setDefaultDrawing(bool on)
{
    m_defaultDrawing = on;
    viewport()->update();
}

// ---------------------------------------------------------------- editor

InplaceEdit* StringGrid::createEditor()
{
    return new InplaceEdit(this);
}

// Changes are allowed exactly when goEditing is set. canEditAcceptKey below accepts every
// character.
bool StringGrid::canEditModify() const
{
    return (m_options & goEditing) != 0;
}

bool StringGrid::canEditAcceptKey(QChar) const
{
    return true;
}

QString StringGrid::getEditText(int col, int row)
{
    // OnGetEditText may replace the stored cell text with the text to edit.
    QString value = cells(col, row);
    if (OnGetEditText)
        OnGetEditText(col, row, value);
    return value;
}

void StringGrid::setEditText(int col, int row, const QString& value)
{
    // The flag stops setCells from pushing the text back into the editor it came from.
    // OnSetEditText runs after the cell is stored.
    m_inSetEditText = true;
    setCells(col, row, value);
    m_inSetEditText = false;
    if (OnSetEditText)
        OnSetEditText(col, row, value);
}

void StringGrid::editorTextChanged()
{
    // Changes that arrive while the editor is closed are ignored.
    if (!m_editorMode || !m_editor)
        return;
    try {
        setEditText(m_col, m_row, m_editor->text());
    } catch (...) {
        reportException("StringGrid::SetEditText");
    }
}

void StringGrid::setEditorMode(bool on)
{
    if (on == m_editorMode)
        return;
    if (on)
        showEditor();
    else
        hideEditor();
}

void StringGrid::showEditor()
{
    // The editor does not open with editing off, with row selection on, or when there is no
    // editable cell.
    if (!(m_options & goEditing) || (m_options & goRowSelect))
        return;
    if (m_colCount <= m_fixedCols || m_rowCount <= m_fixedRows)
        return;
    if (!m_editor)
        m_editor = createEditor();
    // Focus is decided before the editor shows. It takes focus only if the grid or the editor
    // already had it, so opening it from code does not take focus from elsewhere.
    const bool takeFocus = hasFocus() || m_editor->hasFocus();
    scrollInView(m_col, m_row);
    m_editorMode = true;
    // The stored text is kept for cancelEditor.
    m_editOriginal = cells(m_col, m_row);
    const QString text = getEditText(m_col, m_row);
    // Silent, so opening the editor writes nothing back.
    m_editor->setTextSilently(text);
    updateEditorGeometry();
    m_editor->show();
    // The whole text is selected, so typing replaces it.
    m_editor->selectAllText();
    if (takeFocus)
        m_editor->setFocus(Qt::OtherFocusReason);
}

void StringGrid::hideEditor()
{
    if (!m_editorMode || !m_editor)
        return;
    // The mode is cleared first, so nested calls stop at the guard above and editorTextChanged
    // ignores later changes.
    m_editorMode = false;
    const bool hadFocus = m_editor->hasFocus();
    // The editor's text is written back once more as it closes.
    // The grid takes the focus before the editor goes: a focused widget that
    // hides passes the focus on to the next control of the window first.
    const auto closeEditor = [this, hadFocus] {
        if (hadFocus)
            setFocus(Qt::OtherFocusReason);
        m_editor->hide();
    };
    m_inSetEditText = true;
    // If the write-back throws, the editor still closes and the exception goes on to the caller.
    try {
        setEditText(m_col, m_row, m_editor->text());
    } catch (...) {
        m_inSetEditText = false;
        closeEditor();
        throw;
    }
    m_inSetEditText = false;
    closeEditor();
    viewport()->update();
}

void StringGrid::cancelEditor()
{
    if (!m_editorMode || !m_editor)
        return;
    // The original text is restored silently, and hideEditor then writes it back, so the cell ends
    // with the text it had when the editor opened.
    m_editor->setTextSilently(m_editOriginal);
    hideEditor();
}

void StringGrid::updateEditorGeometry()
{
    if (!m_editor || !m_editorMode)
        return;
    const QRect r = cellRect(m_col, m_row);
    if (r.isEmpty()) {
        // A cell scrolled out of view moves the editor off-screen instead of hiding it, so its
        // focus and text stay.
        m_editor->setGeometry(QRect(-1000, -1000, 10, 10));
        return;
    }
    m_editor->setGeometry(r);
}

// ---------------------------------------------------------------- keys

void StringGrid::moveFocusOut(bool next)
{
    // The editor closes, writing its text back, before focus leaves the grid.
    hideEditor();
    QAbstractScrollArea::focusNextPrevChild(next);
}

// Returning false keeps Qt from moving focus on Tab, so the key reaches keyPressEvent and keyDown.
bool StringGrid::focusNextPrevChild(bool next)
{
    // With tabs on, Tab moves between cells (see keyDown).
    if (m_options & goTabs)
        return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void StringGrid::keyDown(int key, Qt::KeyboardModifiers mods)
{
    // lastCol and lastRow can be -1 when there are no cells. moveCurrent returns early in that
    // case.
    const bool ctrl = mods & Qt::ControlModifier;
    const int lastCol = m_colCount - 1;
    const int lastRow = m_rowCount - 1;
    switch (key) {
    case Qt::Key_Up:
        moveCurrent(m_col, m_row - 1);
        break;
    case Qt::Key_Down:
        moveCurrent(m_col, m_row + 1);
        break;
    case Qt::Key_Left:
        // In row-select mode, Left and Right scroll instead of moving the current column.
        if (m_options & goRowSelect)
            setLeftCol(m_leftCol - 1);
        else
            moveCurrent(m_col - 1, m_row);
        break;
    case Qt::Key_Right:
        if (m_options & goRowSelect)
            setLeftCol(m_leftCol + 1);
        else
            moveCurrent(m_col + 1, m_row);
        break;
    case Qt::Key_PageUp:
        // A page moves by the number of rows in view, and always by at least one.
        moveCurrent(m_col, m_row - std::max(1, visibleRowCount()));
        break;
    case Qt::Key_PageDown:
        moveCurrent(m_col, m_row + std::max(1, visibleRowCount()));
        break;
    case Qt::Key_Home:
        // Home goes to the first non-fixed column and Ctrl+Home to the first non-fixed row. End
        // and Ctrl+End mirror this at the last column and row.
        moveCurrent(ctrl ? m_col : m_fixedCols, ctrl ? m_fixedRows : m_row);
        break;
    case Qt::Key_End:
        moveCurrent(ctrl ? m_col : lastCol, ctrl ? lastRow : m_row);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Shift+Tab counts as backward even when it arrives as Tab.
        const bool back = key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        if (!(m_options & goTabs)) {
            moveFocusOut(!back);
            break;
        }
        int c = m_col, r = m_row;
        if (!back) {
            // Tab wraps: after the last column it goes to the first non-fixed column of the next
            // row, so with 4 columns and 1 fixed, (3,2) goes to (1,3). Past the last cell, focus
            // leaves the grid.
            if (c < lastCol) {
                ++c;
            } else if (r < lastRow) {
                c = m_fixedCols;
                ++r;
            } else {
                moveFocusOut(true);
                break;
            }
        } else {
            if (c > m_fixedCols) {
                --c;
            } else if (r > m_fixedRows) {
                c = lastCol;
                --r;
            } else {
                moveFocusOut(false);
                break;
            }
        }
        moveCurrent(c, r);
        break;
    }
    case Qt::Key_F2:
        if (m_options & goEditing)
            setEditorMode(true);
        break;
    default:
        break;
    }
}

void StringGrid::keyPress(QChar& key)
{
    // With editing on and the editor not always shown, Enter opens or closes the editor. The key
    // is nulled to tell the caller it was used. Otherwise Enter passes through unchanged.
    if (key == QChar('\r') && (m_options & goEditing) && !(m_options & goAlwaysShowEditor)) {
        if (m_editorMode)
            hideEditor();
        else
            showEditor();
        key = QChar();
    }
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    try {
        const int key = event->key();
        // Enter is handled only through keyPress and never reaches the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QChar ch('\r');
            keyPress(ch);
            return;
        }
        switch (key) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
        case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_F2:
            keyDown(key, event->modifiers());
            return;
        default:
            break;
        }
        const QString text = event->text();
        // Covers printable characters and backspace, as long as Ctrl and Meta are not held.
        if (!text.isEmpty() && (text.at(0).unicode() >= 32 || text.at(0) == QChar('\b'))
            && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            QChar ch = text.at(0);
            keyPress(ch);
            // Typing on a cell opens the editor, which then takes the key.
            if (!ch.isNull() && (m_options & goEditing) && !(m_options & goRowSelect)) {
                if (!m_editorMode)
                    showEditor();
                if (m_editorMode && m_editor) {
                    // The key goes on as a copy, so the editor handles it in its own keyPressEvent
                    // and it replaces the text selected when the editor opened.
                    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(),
                                   event->isAutoRepeat(), ushort(event->count()));
                    QCoreApplication::sendEvent(m_editor, &copy);
                }
                // The key is dropped if the editor could not be opened.
                return;
            }
        }
        QAbstractScrollArea::keyPressEvent(event);
    } catch (...) {
        reportException("StringGrid::keyPressEvent");
    }
}

// ---------------------------------------------------------------- mouse

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    try {
        if (event->button() != Qt::LeftButton) {
            QAbstractScrollArea::mousePressEvent(event);
            return;
        }
        // Focus is read before it is taken. Clicking the current cell opens the editor only if the
        // grid already had focus, so the first click only focuses the grid.
        const bool hadFocus = hasFocus();
        setFocus(Qt::MouseFocusReason);
        int c = -1, r = -1;
        if (!mouseToCell(event->position().toPoint(), c, r))
            return;
        // With row moving on, a press in a fixed column on a data row starts a drag, and the
        // release ends it.
        if (c < m_fixedCols && r >= m_fixedRows && (m_options & goRowMoving)) {
            m_moveFromRow = r;
            return;
        }
        // Clicks on other fixed cells are ignored.
        if (c < m_fixedCols || r < m_fixedRows)
            return;
        if (c == m_col && r == m_row) {
            if (hadFocus && (m_options & goEditing))
                showEditor();
        } else {
            moveCurrent(c, r);
        }
        // OnClick also fires when the move was refused or the cell was already current.
        if (OnClick)
            OnClick();
    } catch (...) {
        reportException("StringGrid::mousePressEvent");
    }
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    try {
        if (m_moveFromRow >= 0) {
            const int from = m_moveFromRow;
            m_moveFromRow = -1;
            int c = -1, r = -1;
            // The row under the release point is the target. The row moves only when the target is
            // a data row different from the start row.
            if (mouseToCell(event->position().toPoint(), c, r) && r >= m_fixedRows && r != from)
                moveRow(from, r);
            return;
        }
        QAbstractScrollArea::mouseReleaseEvent(event);
    } catch (...) {
        reportException("StringGrid::mouseReleaseEvent");
    }
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    try {
        int c = -1, r = -1;
        if (event->button() == Qt::LeftButton && mouseToCell(event->position().toPoint(), c, r)
            && OnDblClick)
            OnDblClick();
    } catch (...) {
        reportException("StringGrid::mouseDoubleClickEvent");
    }
}

void StringGrid::wheelEvent(QWheelEvent* event)
{
    // One row per 120 units of wheel delta. Smaller deltas truncate to 0 and are ignored, and a
    // positive delta scrolls up. The event is always accepted, so it does not reach the parent.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        setTopRow(m_topRow - steps);
    event->accept();
}

void StringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The bar ranges and the editor's place depend on the viewport size.
    updateScrollBars();
    updateEditorGeometry();
}

// ---------------------------------------------------------------- painting

void StringGrid::defaultDrawCell(QPainter& canvas, int col, int row, const QRect& rect, GridDrawState state)
{
    QColor bg = m_color;
    QColor fg = palette().color(QPalette::Text);
    // Fixed cells get the fixed colour. A selected cell is highlighted, except the focused current
    // cell, which keeps the normal colour unless goDrawFocusSelected or goRowSelect is set.
    if (state & gdFixed) {
        bg = m_fixedColor;
    } else if ((state & gdSelected) && (!(state & gdFocused) || (m_options & goDrawFocusSelected)
                                        || (m_options & goRowSelect))) {
        bg = palette().color(QPalette::Highlight);
        fg = palette().color(QPalette::HighlightedText);
    }
    canvas.fillRect(rect, bg);
    canvas.setPen(fg);
    // Text is inset by 2 pixels, drawn on one line, and cut at the clip rectangle paintEvent sets.
    canvas.drawText(rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    cells(col, row));
}

void StringGrid::drawCell(QPainter& canvas, int col, int row, const QRect& rect, GridDrawState state)
{
    // The default drawing comes first, and the hook draws over it.
    if (m_defaultDrawing)
        defaultDrawCell(canvas, col, row, rect, state);
    if (OnDrawCell)
        OnDrawCell(canvas, col, row, rect, state);
}

void StringGrid::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    try {
        p.fillRect(viewport()->rect(), m_color);
        const int vw = viewport()->width();
        const int vh = viewport()->height();
        std::vector<int> rowsShown, colsShown;
        // Lists the rows in view: the fixed rows, then from the top row on, stopping at the first
        // row that starts outside the viewport. The column list below works the same way.
        for (int r = 0; r < m_rowCount; ++r) {
            if (r == m_fixedRows)
                r = m_topRow;
            if (r >= m_rowCount)
                break;
            const int y = rowTop(r);
            if (y < 0 || y >= vh)
                break;
            rowsShown.push_back(r);
        }
        for (int c = 0; c < m_colCount; ++c) {
            if (c == scrollFirst())
                c = m_leftCol;
            if (c >= m_colCount)
                break;
            const int x = colLeft(c);
            if (x < 0 || x >= vw)
                break;
            colsShown.push_back(c);
        }
        const bool focused = hasFocus() || (m_editor && m_editor->hasFocus());
        const QColor fixedLine(0x80, 0x80, 0x80);
        const QColor line(0xC0, 0xC0, 0xC0);
        for (int r : rowsShown) {
            const int y = rowTop(r);
            const int h = rowHeights(r);
            for (int c : colsShown) {
                const int x = colLeft(c);
                const int w = colWidths(c);
                const QRect rect(x, y, w, h);
                const bool fixed = r < m_fixedRows || c < m_fixedCols;
                GridDrawState state = fixed ? GridDrawState(gdFixed) : GridDrawState(0);
                if (!fixed) {
                    const bool current = (m_options & goRowSelect) ? r == m_row : (r == m_row && c == m_col);
                    if (current)
                        state |= gdSelected;
                    if (r == m_row && c == m_col && focused)
                        state |= gdFocused;
                }
                // Saving, clipping and restoring keep each cell's drawing, a hook's included,
                // inside its rectangle, and stop painter state from leaking into the next cell.
                p.save();
                p.setClipRect(rect);
                // A failing cell is reported and painting goes on with the next cell.
                try {
                    drawCell(p, c, r, rect, state);
                } catch (...) {
                    reportException("StringGrid::drawCell");
                }
                p.restore();
                if (m_gridLineWidth > 0) {
                    const bool vLine = fixed ? (m_options & goFixedVertLine) : (m_options & goVertLine);
                    const bool hLine = fixed ? (m_options & goFixedHorzLine) : (m_options & goHorzLine);
                    const QColor lc = fixed ? fixedLine : line;
                    // Lines go in the gap to the right of and below each cell, which the geometry
                    // counts. Their length includes the line width, so the lines meet at the
                    // corners.
                    if (vLine)
                        p.fillRect(QRect(x + w, y, m_gridLineWidth, h + m_gridLineWidth), lc);
                    if (hLine)
                        p.fillRect(QRect(x, y + h, w + m_gridLineWidth, m_gridLineWidth), lc);
                }
            }
        }
        // Focus frame around the current cell (or row).
        if (focused && !m_editorMode && m_row >= m_fixedRows && m_col >= m_fixedCols
            && m_row < m_rowCount && m_col < m_colCount) {
            QRect fr;
            // In row-select mode the frame surrounds the visible non-fixed cells of the current
            // row.
            if (m_options & goRowSelect) {
                for (int c : colsShown)
                    if (c >= m_fixedCols)
                        fr = fr.united(cellRect(c, m_row));
            } else {
                fr = cellRect(m_col, m_row);
            }
            if (!fr.isEmpty()) {
                QPen pen(palette().color(QPalette::Highlight));
                pen.setStyle(Qt::DotLine);
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                // The rectangle is shrunk by one pixel so the frame's right and bottom edges stay
                // inside the cells.
                p.drawRect(fr.adjusted(0, 0, -1, -1));
            }
        }
    } catch (...) {
        reportException("StringGrid::paintEvent");
    }
}

} // namespace zz

#pragma once
// The program's string grid: a table of text cells with fixed (title) rows and
// columns that do not scroll, a current cell, per-column widths and per-row
// heights, an in-place editor and the events the windows hook into.
//
// Scrolling is by whole rows and columns: TopRow and LeftCol name the first
// scrollable row and column shown. The in-place editor writes its text back
// into the cell on every change (SetEditText), and once more when it closes.
//
// Painting and every event handler catch exceptions at their boundary; a
// failing hook never takes the event loop down.

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace zz {

class InplaceEdit;

enum GridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using GridOptions = unsigned;

enum GridDrawStateFlag : unsigned {
    gdSelected = 1u << 0,
    gdFocused = 1u << 1,
    gdFixed = 1u << 2,
};
using GridDrawState = unsigned;

enum class ScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class StringGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit StringGrid(QWidget* parent = nullptr);
    ~StringGrid() override;

    // --- size and layout
    int colCount() const { return m_colCount; }
    virtual void setColCount(int count);
    int rowCount() const { return m_rowCount; }
    void setRowCount(int count);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int count);
    // Columns right of the fixed ones that never scroll out of view but are
    // selected and edited like any other (the key columns of a row).
    int frozenCols() const { return m_frozenCols; }
    void setFrozenCols(int count);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int count);
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int width);   // resets every column's width
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int height); // resets every row's height
    int colWidths(int col) const;
    void setColWidths(int col, int width);
    int rowHeights(int row) const;
    void setRowHeights(int row, int height);
    int gridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int width);
    ScrollStyle scrollBars() const { return m_scrollBars; }
    void setScrollBars(ScrollStyle style);

    // --- cells
    QString cells(int col, int row) const;          // "" outside the grid
    void setCells(int col, int row, const QString& text);
    QStringList rows(int row) const;                 // the row's cells
    void clearCells();                               // every cell empty
    void moveRow(int fromIndex, int toIndex);        // cells and height move; OnRowMoved

    // --- current cell and scrolling
    int col() const { return m_col; }
    int row() const { return m_row; }
    void setCol(int col);
    void setRow(int row);
    // Moves the current cell (if OnSelectCell allows it); returns whether it moved.
    bool focusCell(int col, int row);
    int topRow() const { return m_topRow; }
    void setTopRow(int row);
    int leftCol() const { return m_leftCol; }
    void setLeftCol(int col);
    int visibleRowCount() const;   // fully visible scrollable rows from TopRow
    int visibleColCount() const;
    QRect cellRect(int col, int row) const; // in viewport coordinates; empty when hidden
    bool mouseToCell(const QPoint& viewportPos, int& col, int& row) const;

    // --- appearance and behaviour
    GridOptions options() const { return m_options; }
    void setOptions(GridOptions options);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor fixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor& color);
    bool defaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool on);

    // --- in-place editor
    bool editorMode() const { return m_editorMode; }
    void setEditorMode(bool on);
    void showEditor();
    void hideEditor();                  // writes the editor's text back, then hides it
    void cancelEditor();                // restores the text the cell had when editing began
    InplaceEdit* inplaceEditor() const { return m_editor; }

    // Editing steps, overridable like the toolkit grid's own.
    virtual bool canEditModify() const;          // may the current cell be changed
    virtual bool canEditAcceptKey(QChar key) const; // may a typed character be accepted
    virtual QString getEditText(int col, int row);  // text for the editor
    virtual void setEditText(int col, int row, const QString& value); // editor text written back

    // Keys in the toolkit grid's two steps: key-down (navigation, F2) and
    // key-press of a character (Enter toggles the editor). `key` may be set
    // to QChar() to swallow it. The in-place editor forwards to these.
    virtual void keyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void keyPress(QChar& key);

    // Scroll bars follow the grid's size; public so owners can refresh them.
    void updateScrollBars();

    // --- events (the windows' hooks)
    std::function<void(int col, int row, QString& value)> OnGetEditText;
    std::function<void(int col, int row, const QString& value)> OnSetEditText;
    std::function<void(int col, int row, bool& canSelect)> OnSelectCell;
    std::function<void(int fromIndex, int toIndex)> OnRowMoved;
    std::function<void()> OnTopLeftChanged;
    std::function<void(QPainter& canvas, int col, int row, const QRect& rect, GridDrawState state)> OnDrawCell;
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    // Draws one cell; called for every visible cell with the painter clipped to it.
    virtual void drawCell(QPainter& canvas, int col, int row, const QRect& rect, GridDrawState state);
    // The grid's default cell drawing: background by state, then the text.
    void defaultDrawCell(QPainter& canvas, int col, int row, const QRect& rect, GridDrawState state);
    // Creates the in-place editor (the grid owns it).
    virtual InplaceEdit* createEditor();
    // Selection test of a cell before it becomes current (OnSelectCell).
    virtual bool selectCell(int col, int row);
    // Places the editor over the current cell.
    void updateEditorGeometry();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class InplaceEdit;
    void editorTextChanged();
    void resizeStorage();
    void clampCurrent();
    void scrollInView(int col, int row);
    int maxTopRow() const;
    int maxLeftCol() const;
    int scrollFirst() const; // first column that scrolls
    void syncScrollBarValues();
    bool moveCurrent(int col, int row);
    int rowTop(int row) const;   // viewport y of a row's top, -1 when hidden
    int colLeft(int col) const;
    void reportException(const char* where) const;
    void moveFocusOut(bool next);

    int m_colCount = 5, m_rowCount = 5;
    int m_fixedCols = 1, m_fixedRows = 1;
    int m_frozenCols = 0;
    int m_defaultColWidth = 64, m_defaultRowHeight = 24;
    int m_gridLineWidth = 1;
    std::vector<int> m_colWidths, m_rowHeights;
    std::vector<std::vector<QString>> m_cells; // [row][col]
    int m_col = 1, m_row = 1;
    int m_topRow = 1, m_leftCol = 1;
    GridOptions m_options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    QColor m_color = QColor(Qt::white);
    QColor m_fixedColor = QColor(0xF0, 0xF0, 0xF0);
    bool m_defaultDrawing = true;
    ScrollStyle m_scrollBars = ScrollStyle::ssBoth;

    InplaceEdit* m_editor = nullptr;
    bool m_editorMode = false;
    bool m_inSetEditText = false;
    QString m_editOriginal;
    int m_moveFromRow = -1;     // row-moving drag on a fixed column
    bool m_syncingBars = false;
};

} // namespace zz

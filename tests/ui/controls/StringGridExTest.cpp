// TStringGridEx: column settings, key and edit rules, display masks, painting.

#include "ui/controls/InplaceEdit.h"
#include "ui/controls/MaskText.h"
#include "ui/controls/TGridColumn.h"
#include "ui/controls/TGridColumns.h"
#include "ui/controls/TInplaceEditEx.h"
#include "ui/controls/TStringGridEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <set>
#include <vector>

namespace {

// A window holding one grid of four columns and three rows: column 1 takes
// integers, column 2 is multi-line text, column 3 plain text.
struct GridWindow {
    // The grid and the after widget are created as children of this widget, so Qt deletes them
    // with it and the struct frees no pointers itself.
    QWidget window;
    TStringGridEx* grid;
    // A widget that can take the keyboard focus, placed below the grid, so a test can move the
    // focus out of the grid.
    QWidget* after;

    // The extra options are added to the grid's current options together with goEditing, so every
    // window built here allows editing and a case only names the options it adds.
    explicit GridWindow(zz::GridOptions extra = 0)
    {
        auto* layout = new QVBoxLayout(&window);
        grid = new TStringGridEx(&window);
        after = new QWidget(&window);
        after->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(grid);
        layout->addWidget(after);
        // The tests put their text in rows 1 and 2 only.
        grid->setRowCount(3);
        grid->setOptions(grid->options() | zz::goEditing | extra);
        grid->GridColumns().Items(1)->setDataType(dtInteger);
        grid->GridColumns().Items(2)->setMultiLine(true);
        window.resize(400, 200);
        window.show();
        // The window is shown and waited for until it is active before the grid takes the focus,
        // so the simulated keys that follow reach a focused widget.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
    }

    // Keys go where the user's would: the editor while it is shown.
    QWidget* target() const
    {
        zz::InplaceEdit* ed = grid->inplaceEditor();
        // The grid and its editor are separate widgets, so a key sent to the grid while the editor
        // is open would skip the editor's own checks.
        return (ed && ed->isVisible()) ? static_cast<QWidget*>(ed) : grid;
    }
};

// One scripted input: either a string typed one character at a time, or one key press given as a
// Qt key code.
struct Step {
    enum Kind { Type, Key } kind;
    QString text;
    int key = 0;
};
// Holds a string typed one character at a time; the key code stays 0.
Step type(const char* s) { return {Step::Type, QString::fromUtf8(s), 0}; }
// Holds a single key press; the text stays empty.
Step key(int k) { return {Step::Key, {}, k}; }

// One row of the key-rule table. The cell under test is always in row 1 of column col, and it
// starts with the initial text.
struct KeyCase {
    const char* name;
    zz::GridOptions options;
    int col;
    bool canEdit;
    const char* initial;
    std::vector<Step> steps;
    const char* cell;                    // the cell's text afterwards
    // Each optional is checked only when it is set. An unset field leaves that part of the grid's
    // state untested for the case.
    std::optional<bool> editorOpen;
    std::optional<const char*> editorText;
    std::optional<int> caret;
};

} // namespace

TEST(StringGridEx, KeyAndEditRules)
{
    // Short names for the keys, so each table row fits on a line.
    const int Down = Qt::Key_Down, F2 = Qt::Key_F2, Ret = Qt::Key_Return, Esc = Qt::Key_Escape;
    const int Home = Qt::Key_Home, Del = Qt::Key_Delete, End = Qt::Key_End, Bs = Qt::Key_Backspace;
    // Traced example, "rejected text restores the cell": F2 opens the editor on "12" and End puts
    // the caret at 2. Typing "." is refused, so the text stays "12" and the caret is back at 2,
    // one to the left of where the typed character would have put it.
    const std::vector<KeyCase> cases = {
        {"integer: '-' alone is stored as -0 on leaving", 0, 1, true, "5",
         {type("-"), key(Down)}, "-0", false, {}, {}},
        {"integer: leading zeros are dropped", 0, 1, true, "5",
         {type("007"), key(Down)}, "7", false, {}, {}},
        {"integer: a letter is refused", 0, 1, true, "5",
         {type("a"), key(Down)}, "5", false, {}, {}},
        {"integer: '.' passes the key test but the text is not taken", 0, 1, true, "",
         {type("1.")}, "1", true, "1", 1},
        {"integer: rejected text restores the cell, caret one left", 0, 1, true, "12",
         {key(F2), key(End), type(".")}, "12", true, "12", 2},
        {"integer: caret never goes before the text", 0, 1, true, "1.5",
         {key(F2), key(Home), key(Del)}, "1.5", true, "1.5", 0},
        {"integer: text typed over a valid number", 0, 1, true, "9",
         {type("-42"), key(Down)}, "-42", false, {}, {}},
        {"plain: typing opens the editor and replaces the text", 0, 3, true, "ab",
         {type("xy"), key(Down)}, "xy", false, {}, {}},
        {"plain: F2 selects all, so typing replaces", 0, 3, true, "ab",
         {key(F2), type("c")}, "c", true, "c", {}},
        {"plain: F2 while editing keeps the edit", 0, 3, true, "ab",
         {key(F2), type("c"), key(F2), type("d")}, "cd", true, "cd", 2},
        {"plain: Enter opens and Enter closes the editor", 0, 3, true, "ab",
         {key(Ret), type("q"), key(Ret)}, "q", false, {}, {}},
        {"plain: Enter never inserts a line break", zz::goAlwaysShowEditor, 3, true, "ab",
         {key(F2), key(End), key(Ret)}, "ab", true, "ab", {}},
        {"plain: Escape restores the text the cell had", 0, 3, true, "ab",
         {type("zz"), key(Esc)}, "ab", false, {}, {}},
        {"read-only column: keys change nothing", 0, 3, false, "ab",
         {type("xyz"), key(Bs), key(Down)}, "ab", false, {}, {}},
        {"multi-line: F2 keeps the text and types at the caret", 0, 2, true, "ab",
         {key(F2), type("c")}, "abc", true, "abc", 3},
        {"multi-line: Enter adds a line at the caret", zz::goAlwaysShowEditor, 2, true, "ab",
         {key(F2), type("c"), key(Ret), type("d")}, "abc\nd", true, "abc\nd", {}},
    };
    // Each case builds its own window, so no editor, focus or option state carries over from the
    // case before.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridWindow w(c.options);
        TStringGridEx& g = *w.grid;
        // The column's edit flag is set before the cell gets focus, so the first key already sees
        // the case's setting.
        g.GridColumns().Items(c.col)->setCanEdit(c.canEdit);
        g.setCells(c.col, 1, QString::fromUtf8(c.initial));
        // The check does not rely on focusCell's return value alone. It also passes when the grid
        // already sits on that cell.
        ASSERT_TRUE(g.focusCell(c.col, 1) || (g.col() == c.col && g.row() == 1));
        // With goAlwaysShowEditor the editor is opened at once, so the first scripted key already
        // goes to the editor.
        if (c.options & zz::goAlwaysShowEditor)
            g.showEditor();
        for (const Step& s : c.steps) {
            if (s.kind == Step::Type) {
                // The target is looked up again for each step, because a step can open or close
                // the editor. For example, typing "xy" opens it, and the following Down must go to
                // the editor.
                QTest::keyClicks(w.target(), s.text);
            } else {
                QTest::keyClick(w.target(), Qt::Key(s.key));
            }
        }
        // The cell is always read in row 1, even when a Down key has moved the current cell to row
        // 2.
        EXPECT_EQ(g.cells(c.col, 1), QString::fromUtf8(c.cell));
        if (c.editorOpen) {
            EXPECT_EQ(g.editorMode(), *c.editorOpen);
        }
        if (c.editorText) {
            // ASSERT returns from the whole test function, so a missing editor also skips all the
            // cases after this one.
            ASSERT_NE(g.inplaceEditor(), nullptr);
            EXPECT_EQ(g.inplaceEditor()->text(), QString::fromUtf8(*c.editorText));
        }
        if (c.caret) {
            ASSERT_NE(g.inplaceEditor(), nullptr);
            // The caret is the editor's text-cursor position, counted in characters from the start
            // of the text.
            EXPECT_EQ(g.inplaceEditor()->textCursor().position(), *c.caret);
        }
    }
}

// One editor object is used for the whole grid: the checks after moving to column 3 read the same
// pointer.
TEST(StringGridEx, EditorTakesTheColumnSettings)
{
    GridWindow w;
    TStringGridEx& g = *w.grid;
    TGridColumn* multi = g.GridColumns().Items(2);
    multi->setWordwrap(true);
    // With imHira the editor must accept input-method text; with imDisable, the default, it must
    // refuse it.
    multi->setImeMode(imHira);
    QFont big = g.font();
    big.setPointSize(big.pointSize() + 5);
    multi->setFont(big);
    // The column colour is expected as the editor's Base palette colour, which is the background
    // of its text area.
    multi->setColor(QColor(Qt::yellow));

    g.focusCell(2, 1);
    g.showEditor();
    TInplaceEditEx* ed = g.InplaceEditorEx();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->MultiLine());
    EXPECT_TRUE(ed->WordWrap());
    EXPECT_EQ(ed->ImeMode(), imHira);
    EXPECT_TRUE(ed->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(ed->font().pointSize(), big.pointSize());
    EXPECT_EQ(ed->palette().color(QPalette::Base), QColor(Qt::yellow));

    // ed was fetched in column 2 and is read again here. The test therefore expects the grid to
    // reset that same editor for column 3, where multi-line, word wrap and the input method are
    // all off.
    g.focusCell(3, 1);
    g.showEditor();
    EXPECT_FALSE(ed->MultiLine());
    EXPECT_FALSE(ed->WordWrap());
    EXPECT_EQ(ed->ImeMode(), imDisable);
    EXPECT_FALSE(ed->testAttribute(Qt::WA_InputMethodEnabled));
}

TEST(StringGridEx, HooksSeeEditsAndCanRefuseCells)
{
    GridWindow w;
    TStringGridEx& g = *w.grid;
    std::vector<QString> written;
    // Records every value the grid writes back from the editor.
    g.OnSetEditText = [&](int, int, const QString& v) { written.push_back(v); };
    // Replaces the text the editor starts with, whatever the cell holds.
    g.OnGetEditText = [](int, int, QString& v) { v = QStringLiteral("from hook"); };
    // Refuses column 2 and allows every other column.
    g.OnSelectCell = [](int col, int, bool& can) { can = col != 2; };

    // When the hook refuses the cell, focusCell returns false.
    EXPECT_FALSE(g.focusCell(2, 1)); // refused by the hook
    EXPECT_TRUE(g.focusCell(3, 2));
    // F2 opens the editor on the text the hook supplied, not on the cell's own empty text.
    QTest::keyClick(w.target(), Qt::Key_F2);
    ASSERT_TRUE(g.editorMode());
    EXPECT_EQ(g.inplaceEditor()->text(), QStringLiteral("from hook"));
    QTest::keyClicks(w.target(), QStringLiteral("ok"));
    // Up ends the edit and moves to row 1. The typed text is still stored in row 2, the cell it
    // was edited in.
    QTest::keyClick(w.target(), Qt::Key_Up);
    EXPECT_FALSE(g.editorMode());
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.cells(3, 2), QStringLiteral("ok"));
    ASSERT_FALSE(written.empty());
    // Only the last recorded value is checked, since the hook may be called more than once during
    // one edit.
    EXPECT_EQ(written.back(), QStringLiteral("ok"));
}

TEST(StringGridEx, NewGridDefaults)
{
    // A grid that was never configured: each value below is a default.
    TStringGridEx g;
    EXPECT_EQ(g.defaultRowHeight(), 20);
    EXPECT_EQ(g.colCount(), 4);
    ASSERT_EQ(g.GridColumns().Count(), 4);
    EXPECT_EQ(g.GridStyle(), gsNormal);
    // Until a stripe colour is set, it is the same as the grid's own colour, so striping shows
    // nothing.
    EXPECT_EQ(g.StripeColor(), g.color());
    const TGridColumn* c = g.GridColumns().Items(0);
    EXPECT_EQ(c->Alignment(), taLeftJustify);
    EXPECT_TRUE(c->CanEdit());
    EXPECT_TRUE(c->Caption().isEmpty());
    EXPECT_EQ(c->Color(), g.color());
    EXPECT_EQ(c->DataType(), dtString);
    EXPECT_TRUE(c->DisplayMask().isEmpty());
    EXPECT_EQ(c->Font(), g.font());
    // Until a fixed-cell font is set, it matches the column's font.
    EXPECT_EQ(c->FixCellFont(), c->Font());
    EXPECT_EQ(c->ImeMode(), imDisable);
    EXPECT_FALSE(c->Wordwrap());
    EXPECT_FALSE(c->MultiLine());
}

TEST(StringGridEx, ColumnCountAndItemsFollowEachOther)
{
    TStringGridEx g;
    g.setColCount(6);
    ASSERT_EQ(g.GridColumns().Count(), 6);
    g.GridColumns().Items(1)->setCaption(QStringLiteral("kept"));
    g.GridColumns().Items(5)->setCaption(QStringLiteral("dropped"));
    // Shrinking the column count to 3 drops the items from index 3 on and keeps those before it.
    g.setColCount(3);
    EXPECT_EQ(g.GridColumns().Count(), 3);
    EXPECT_EQ(g.GridColumns().Items(1)->Caption(), QStringLiteral("kept"));
    g.setColCount(6);
    // Growing the grid again makes new items with default settings; the dropped caption does not
    // come back.
    EXPECT_TRUE(g.GridColumns().Items(5)->Caption().isEmpty()); // a new item, not the old one

    // Adding or deleting a column item changes the grid's column count, in the same way that
    // setColCount changes the items.
    g.GridColumns().Add();
    EXPECT_EQ(g.colCount(), 7);
    g.GridColumns().Delete(0);
    EXPECT_EQ(g.colCount(), 6);
    // Deleting item 0 shifts the later items down by one, so "kept" moves from index 1 to index 0.
    EXPECT_EQ(g.GridColumns().Items(0)->Caption(), QStringLiteral("kept"));
    // An index out of range gives nullptr rather than an item.
    EXPECT_EQ(g.GridColumns().Items(99), nullptr);
}

TEST(StringGridEx, CaptionAndAssign)
{
    TStringGridEx g;
    TGridColumn* a = g.GridColumns().Items(0);
    // An empty caption is stored as a single space.
    a->setCaption(QString());
    EXPECT_EQ(a->Caption(), QStringLiteral(" "));
    a->setCaption(QStringLiteral("材料名"));
    a->setAlignment(taRightJustify);
    a->setDataType(dtInteger);
    a->setDisplayMask(QStringLiteral("0.00"));
    a->setCanEdit(false);
    a->setColor(QColor(Qt::cyan));
    QFont f = a->Font();
    f.setBold(true);
    a->setFont(f);
    a->setImeMode(imHira);
    a->setMultiLine(true);
    a->setWordwrap(true);
    // SetItems copies every setting of a into item 1; the checks below cover each one that was
    // set.
    g.GridColumns().SetItems(1, *a);
    const TGridColumn* b = g.GridColumns().Items(1);
    EXPECT_EQ(b->Caption(), a->Caption());
    EXPECT_EQ(b->Alignment(), taRightJustify);
    EXPECT_EQ(b->DataType(), dtInteger);
    EXPECT_EQ(b->DisplayMask(), QStringLiteral("0.00"));
    EXPECT_FALSE(b->CanEdit());
    EXPECT_EQ(b->Color(), QColor(Qt::cyan));
    EXPECT_TRUE(b->Font().bold());
    EXPECT_EQ(b->ImeMode(), imHira);
    EXPECT_TRUE(b->MultiLine());
    EXPECT_TRUE(b->Wordwrap());
}

TEST(StringGridEx, CellColours)
{
    TStringGridEx g;
    g.setRowCount(6);
    g.GridColumns().Items(1)->setColor(QColor(Qt::green));
    // A colour that differs from the default grid colour, so the checks can tell the two apart.
    const QColor stripe(0xEE, 0xEE, 0xFF);
    g.setStripeColor(stripe);
    // Normal style: the column's colour; striped: by row, whatever the column.
    EXPECT_EQ(g.CellColor(1, 2), QColor(Qt::green));
    EXPECT_EQ(g.CellColor(2, 2), g.color());
    g.setGridStyle(gsStriped);
    for (int col : {1, 2}) {
        // Rows 2 and 4 get the stripe colour and row 3 the grid colour, in both columns, so in
        // striped style the column colour is not used.
        EXPECT_EQ(g.CellColor(col, 2), stripe);
        EXPECT_EQ(g.CellColor(col, 3), g.color());
        EXPECT_EQ(g.CellColor(col, 4), stripe);
    }
}

TEST(StringGridEx, DisplayMasks)
{
    struct Case { const char* text; const char* mask; const char* shown; };
    // Text that converts to a number is formatted with the mask as a number pattern, for example
    // "3" with "0.00" gives "3.00". Text that does not convert is either shown as typed or passed
    // to the edit-mask formatter. An empty mask or empty text leaves the text unchanged.
    const Case cases[] = {
        {"3", "0.00", "3.00"},
        {"2.25", "0.0", "2.3"},      // ties round away from zero
        {"-1.5", "0", "-2"},
        {"+7", "0.0", "7.0"},
        {"-", "0.00", "-"},          // looks numeric, does not convert: as typed
        {".", "0.00", "."},
        {"1.2.3", "0.00", "1.2.3"},
        {"+-", "0.00", "+-"},
        {"abc", "0.00", "a.c_"},     // not numeric: the edit-mask formatter
        {"abc", "", "abc"},
        {"", "0.00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // DisplayText is static, so no grid is needed for these cases.
        EXPECT_EQ(TStringGridEx::DisplayText(QString::fromUtf8(c.text), QString::fromUtf8(c.mask)),
                  QString::fromUtf8(c.shown));
    }
}

TEST(StringGridEx, EditMaskFormatter)
{
    struct Case { const char* mask; const char* text; const char* shown; };
    // The fields after the pattern are separated by ';': the second says whether the literals are
    // part of the text (1) or inserted (0), and the third is the character shown for missing
    // input. For example, "12" with "000-0000;0;*" fills the first two slots, inserts "-" and
    // fills the rest with "*".
    const Case cases[] = {
        {"000-0000;1;_", "123-4567", "123-4567"},   // literals are part of the text
        {"000-0000;0;_", "1234567", "123-4567"},    // literals are inserted
        {"000-0000;0;*", "12", "12*-****"},         // missing characters: the blank
        {"000-0000", "123-4", "123-4___"},          // default: literals saved, "_"
        {">LL<LL", "abCD", "ABcd"},
        {"\\(000\\)", "(12", "(12_)"},
        {"!00;0; ", "123", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(zz::FormatMaskText(QString::fromUtf8(c.mask), QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.shown));
    }
}

TEST(StringGridEx, PaintingOddTextNeverThrows)
{
    TStringGridEx g;
    g.resize(500, 200);
    g.setRowCount(5);
    g.setColCount(5);
    for (int c = 1; c < 5; ++c) {
        g.GridColumns().Items(c)->setDisplayMask(QStringLiteral("0.00"));
        g.GridColumns().Items(c)->setWordwrap(c == 4);
        g.GridColumns().Items(c)->setAlignment(c == 2 ? taRightJustify : taCenter);
    }
    g.GridColumns().Items(0)->setCaption(QStringLiteral("見出し"));
    // Values that are not numbers, partial numbers, and numbers too large for ordinary integer or
    // double types.
    const char* odd[] = {"-", "abc", "1.2.3", "3", ".", "+-", "1e309", "999999999999999999999"};
    int i = 0;
    for (int r = 1; r < 5; ++r)
        for (int c = 1; c < 5; ++c)
            g.setCells(c, r, QString::fromUtf8(odd[i++ % 8]));
    std::set<std::pair<int, int>> drawn;
    // Records every cell the grid reports as drawn, including the cells in row 0 and column 0.
    g.OnDrawCell = [&](QPainter&, int col, int row, const QRect&, zz::GridDrawState) {
        drawn.insert({col, row});
    };
    for (TGridStyle style : {gsNormal, gsStriped}) {
        g.setGridStyle(style);
        drawn.clear();
        // grab() paints the widget into a pixmap, so the grid does not have to be shown for this
        // test.
        const QImage img = g.grab().toImage();
        EXPECT_FALSE(img.isNull());
        // Every cell was drawn: no cell broke off the painting.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c)
                EXPECT_TRUE(drawn.count({c, r})) << c << "," << r;
    }
}

TEST(StringGridEx, FixedRowsAndColumnsStayWhileScrolling)
{
    TStringGridEx g;
    // A short widget, so only a few of the 50 rows fit and row 10 is already out of view.
    g.resize(300, 130);
    g.setColCount(10);
    g.setRowCount(50);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.show();
    // The title cell's position is saved before scrolling, so it can be compared afterwards.
    const QRect title = g.cellRect(3, 0);
    const QRect rowHead = g.cellRect(0, 10);
    // cellRect returns an empty rectangle for a cell that is not in view.
    EXPECT_TRUE(rowHead.isEmpty()); // row 10 is below the visible rows
    // Moving the focus to row 40 has to scroll the grid to bring that row into view.
    g.focusCell(3, 40);
    EXPECT_GT(g.topRow(), 1);
    EXPECT_FALSE(g.cellRect(3, 40).isEmpty());
    EXPECT_EQ(g.cellRect(3, 0).top(), title.top());      // the title row did not move
    EXPECT_FALSE(g.cellRect(0, 40).isEmpty());          // nor the fixed column
    EXPECT_EQ(g.cellRect(0, 40).left(), 0);
    EXPECT_TRUE(g.cellRect(3, 1).isEmpty());            // row 1 scrolled away
    EXPECT_GE(g.visibleRowCount(), 1);
}

TEST(StringGridEx, MoveRowCarriesCellsAndReports)
{
    TStringGridEx g;
    g.setRowCount(4);
    for (int r = 1; r < 4; ++r)
        g.setCells(1, r, QString::number(r));
    std::pair<int, int> moved{-1, -1};
    g.OnRowMoved = [&](int from, int to) { moved = {from, to}; };
    // Moving row 1 to row 3 takes its cells along and shifts rows 2 and 3 up by one.
    g.moveRow(1, 3);
    EXPECT_EQ(g.cells(1, 1), QStringLiteral("2"));
    EXPECT_EQ(g.cells(1, 2), QStringLiteral("3"));
    EXPECT_EQ(g.cells(1, 3), QStringLiteral("1"));
    EXPECT_EQ(moved, std::make_pair(1, 3));
}

TEST(StringGridEx, TabsMoveBetweenCellsOnlyWhenAsked)
{
    GridWindow w(zz::goTabs);
    TStringGridEx& g = *w.grid;
    g.focusCell(3, 1);
    // Tab from column 3, the last one, wraps to column 1 of the next row, not to column 0. Backtab
    // returns to the cell it started from.
    QTest::keyClick(w.target(), Qt::Key_Tab);
    EXPECT_EQ(g.col(), 1);
    EXPECT_EQ(g.row(), 2);
    QTest::keyClick(w.target(), Qt::Key_Backtab);
    EXPECT_EQ(g.col(), 3);
    EXPECT_EQ(g.row(), 1);
}

TEST(StringGridEx, EditorClosesWhenTheFocusLeavesTheGrid)
{
    GridWindow w;
    TStringGridEx& g = *w.grid;
    g.GridColumns().Items(1)->setDataType(dtInteger);
    g.focusCell(1, 1);
    // Typing opens the editor with "-" in it.
    QTest::keyClicks(w.target(), QStringLiteral("-"));
    ASSERT_TRUE(g.editorMode());
    w.after->setFocus();
    // QTRY_VERIFY keeps checking while the event loop runs, because the editor closes in response
    // to a focus event, not during the setFocus call itself.
    QTRY_VERIFY(!g.editorMode());
    // A lone "-" in an integer column is stored as "-0", as in the key-rule table.
    EXPECT_EQ(g.cells(1, 1), QStringLiteral("-0"));
}

TEST(StringGridEx, FrozenColumnsStayInViewAndAreEditedLikeOthers)
{
    // A narrow window: of eight 80-pixel columns only a few fit.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new TStringGridEx(&window);
    layout->addWidget(grid);
    grid->setColCount(8);
    grid->setRowCount(4);
    // Column 0 is made narrow, while the other columns are 80 pixels wide each.
    grid->setDefaultColWidth(80);
    grid->setColWidths(0, 20);
    // Columns 1 and 2 are the frozen ones: their rectangles are compared below before and after
    // scrolling.
    grid->setFrozenCols(2);
    grid->setOptions(grid->options() | zz::goEditing);
    window.resize(360, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The rectangles are saved before any scrolling.
    const QRect view = grid->viewport()->rect();
    const QRect frozen1 = grid->cellRect(1, 1);
    const QRect frozen2 = grid->cellRect(2, 1);

    // Walking right to the last column scrolls only the columns after the frozen ones.
    grid->setFocus();
    // Six presses reach column 7, so the current column starts at column 1.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_EQ(grid->col(), 7);
    EXPECT_GT(grid->leftCol(), 3);
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid->cellRect(1, 1), frozen1);
    EXPECT_EQ(grid->cellRect(2, 1), frozen2);
    EXPECT_TRUE(view.contains(grid->cellRect(7, 1)));
    // Column 3, the first column after the frozen ones, has scrolled out of view.
    EXPECT_TRUE(grid->cellRect(3, 1).isEmpty()); // scrolled away behind the frozen ones

    // A frozen cell is clicked, typed into and written back; nothing scrolls.
    const int left = grid->leftCol();
    // A click on the frozen cell's centre selects column 2 without scrolling.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, frozen2.center());
    EXPECT_EQ(grid->col(), 2);
    // The keys go to whichever widget has the focus, so after typing opens the editor, the rest of
    // the keys reach the editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(grid->cells(2, 1), QStringLiteral("abc"));
    EXPECT_EQ(grid->leftCol(), left);

    // The scroll bar's first step is the first column after the frozen ones.
    grid->horizontalScrollBar()->setValue(0);
    EXPECT_EQ(grid->leftCol(), 3);
    EXPECT_FALSE(grid->cellRect(3, 1).isEmpty());
    int col = -1, row = -1;
    // mouseToCell maps a point in the view back to the cell at that point, after scrolling as well
    // as before.
    ASSERT_TRUE(grid->mouseToCell(grid->cellRect(3, 2).center(), col, row));
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 2);
}

TEST(StringGridEx, ClosingTheEditorKeepsTheFocusInTheGrid)
{
    GridWindow w;
    TStringGridEx& g = *w.grid;
    g.focusCell(3, 1);
    QTest::keyClicks(w.target(), QStringLiteral("x"));
    ASSERT_TRUE(g.editorMode());
    // A control made after the editor: next to it in the window's focus chain.
    auto* later = new QWidget(&w.window);
    later->setFocusPolicy(Qt::StrongFocus);
    w.window.layout()->addWidget(later);
    later->show();
    // Every control that took the focus, in order.
    QStringList seen;
    // Records the name of each widget that gains the focus, in the order the focus moves.
    const auto watch = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
        seen << (now == later ? QStringLiteral("later") : now == &g ? QStringLiteral("grid") : QStringLiteral("other"));
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // closes the editor
    EXPECT_FALSE(g.editorMode());
    EXPECT_EQ(QApplication::focusWidget(), &g);
    // Disconnected before the checks, because the lambda captures local variables by reference and
    // qApp outlives them.
    QObject::disconnect(watch);
    // The grid must be the only widget that gains the focus; the new widget never receives it, not
    // even briefly.
    EXPECT_EQ(seen, QStringList{QStringLiteral("grid")});
    EXPECT_EQ(g.cells(3, 1), QStringLiteral("x"));
}

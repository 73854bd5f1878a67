// The dish editor driven as a user drives it, on the shipped food master:
// a click on a cell of the grid, then keys typed to whatever has the focus.
// Two foods are entered (one taken by Enter, one picked in the pop-up with a
// double-click), their net quantities typed; the gross quantities and the
// totals follow, and walking a row with Enter keeps its food in view.
#include "ui/controls/InplaceEdit.h"
#include "ui/controls/TStringGridEx.h"
#include "core/messages/MsgDialogs.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TFindZaiLite.h"

#include "common/DishEditFixture.h"
#include "WindowContextFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keys go where the focus is, as the keyboard sends them.
void typeKeys(const QString& text)
{
    for (const QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no focus for " << QString(ch).toStdString();
        QTest::keyClick(target, ch.toLatin1());
    }
}

void pressKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

void clickCell(TStringGridEx* grid, int col, int row)
{
    const QRect cell = grid->cellRect(col, row);
    ASSERT_FALSE(cell.isEmpty()) << "cell " << col << "," << row << " not shown";
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// The food number and name of the row are wholly inside the grid's view.
void expectKeyColumnsShown(TStringGridEx* grid, int row)
{
    const QRect view = grid->viewport()->rect();
    for (int col : {1, 2}) {
        const QRect cell = grid->cellRect(col, row);
        EXPECT_FALSE(cell.isEmpty()) << "column " << col << " scrolled away at column " << grid->col();
        EXPECT_TRUE(view.contains(cell)) << "column " << col << " cut at column " << grid->col();
    }
}

struct DishEditorByUser : ::testing::Test {
    dishtest::ShippedDb db;
    QPointer<TEditRyouri> w;
    zz::MsgDialogHook oldHook;
    QStringList messages;

    void SetUp() override
    {
        if (!db.open())
            GTEST_SKIP() << "shipped databases not generated";
        oldHook = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            messages << r.text;
            return int(zz::mrNo);
        });
        w = new TEditRyouri(zz::test::windowContext(), nullptr, nullptr, *db.con);
        w->LoadFileData();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override
    {
        if (w)
            w->close();
        delete w.data();
        zz::setMsgDialogHook(oldHook);
    }
};

} // namespace

TEST_F(DishEditorByUser, ClickTypeAndEnterTwoFoodsShowsGrossAndTotals)
{
    TStringGridEx* grid = w->grid();
    // As narrow as the window lets itself be made.
    w->resize(200, 420);
    QApplication::processEvents();

    // A new dish: the click on the food number of the input row starts it.
    clickCell(grid, 1, 1);
    EXPECT_TRUE(w->lookUp()->isVisible());
    typeKeys("01088");
    EXPECT_EQ(grid->cells(1, 1), "01088");
    ASSERT_NE(w->lookUp()->currentFood(), nullptr);
    EXPECT_EQ(w->lookUp()->currentFood()->Code, "01088");
    EXPECT_TRUE(w->servingsBox()->text() == "1" && w->nameBox()->text().isEmpty()); // nothing typed elsewhere

    pressKey(Qt::Key_Return); // takes the lookup's food, on to the net quantity
    EXPECT_EQ(grid->cells(2, 1), QString::fromUtf8("＜こめ＞　［水稲めし+］　精白米　うるち米"));
    EXPECT_EQ(grid->cells(5, 1), "g");
    EXPECT_FALSE(w->lookUp()->isVisible());
    EXPECT_EQ(grid->col(), 3);
    expectKeyColumnsShown(grid, 1);
    typeKeys("150");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid->cells(3, 1), "150.00");
    EXPECT_EQ(grid->cells(4, 1), "71.43"); // weight change 210 %: 150 x 100 / 210
    EXPECT_EQ(grid->col(), 4);
    expectKeyColumnsShown(grid, 1);
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid->col(), 5);
    EXPECT_TRUE(w->unitCombo()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->unitCombo());
    expectKeyColumnsShown(grid, 1);
    pressKey(Qt::Key_Return); // the unit stays, back to the grid
    pressKey(Qt::Key_Return); // on to the next row's food number
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 2);
    expectKeyColumnsShown(grid, 2);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);

    // The second food picked in the pop-up with the mouse.
    ASSERT_TRUE(w->lookUp()->isVisible());
    typeKeys("12005");
    EXPECT_EQ(grid->cells(1, 2), "12005");
    QListWidget* list = w->lookUp()->list();
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_TRUE(list->currentItem()->text().startsWith("12005"));
    const QRect item = list->visualItemRect(list->currentItem());
    ASSERT_TRUE(list->viewport()->rect().intersects(item));
    // A double-click as the mouse sends it: press, release, double-click, release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(grid->cells(2, 2), QString::fromUtf8("鶏卵　全卵　ゆで"));
    EXPECT_EQ(grid->col(), 3);
    EXPECT_EQ(grid->row(), 2);
    typeKeys("50");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid->cells(3, 2), "50.00");
    EXPECT_EQ(grid->cells(4, 2), "56.35"); // refuse 11 %: 56.18, weight change 99.7 %: 56.35
    expectKeyColumnsShown(grid, 2);
    EXPECT_EQ(w->totalsLabel()->text(), QString::fromUtf8("正味量 200.00 g    準備量 127.78 g"));
    EXPECT_EQ(w->Rows().size(), 2);
    EXPECT_TRUE(w->isEdited());
    EXPECT_EQ(grid->rowCount(), 4); // two foods and the input row

    // The name typed after a click into its box; the grid gets the focus back by a click.
    QTest::mouseClick(w->nameBox(), Qt::LeftButton);
    typeKeys("teishoku");
    EXPECT_EQ(w->nameBox()->text(), "teishoku");
    clickCell(grid, 3, 1);
    typeKeys("200");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid->cells(3, 1), "200.00");
    EXPECT_EQ(grid->cells(4, 1), "95.24");
    EXPECT_TRUE(messages.isEmpty());

    // Writes <build>/dish-editor-two-foods.png.
    w->resize(760, 420);
    clickCell(grid, 1, 3);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().toImage().save(QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/dish-editor-two-foods.png")));
}

TEST_F(DishEditorByUser, ClickOnTheCurrentCellAfterLeavingTheGridTypesIntoIt)
{
    TStringGridEx* grid = w->grid();
    QTest::mouseClick(w->nameBox(), Qt::LeftButton);
    typeKeys("gohan");
    // Row 1's food number is the current cell since the window opened.
    ASSERT_EQ(grid->col(), 1);
    ASSERT_EQ(grid->row(), 1);
    clickCell(grid, 1, 1);
    typeKeys("01088");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid->cells(1, 1), "01088");
    EXPECT_EQ(grid->col(), 3);
    typeKeys("100");
    // Leaving the grid for the servings box and clicking back on the same cell.
    QTest::mouseClick(w->servingsBox(), Qt::LeftButton);
    EXPECT_EQ(grid->cells(3, 1), "100.00");
    typeKeys("2");
    clickCell(grid, 3, 1);
    EXPECT_EQ(grid->col(), 3);
    typeKeys("120");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(grid->cells(3, 1), "120.00"); // the click's typing replaced the quantity
    EXPECT_EQ(w->servingsBox()->text(), "12");
}

TEST_F(DishEditorByUser, TitlesAndQuantitiesFitTheirColumnsAndLabelsShowWhole)
{
    TStringGridEx* grid = w->grid();
    const QStringList titles{"", "食品番号", "材料名", "正味量", "準備量", "単位"};
    for (int col = 1; col < grid->colCount(); ++col) {
        EXPECT_EQ(grid->cells(col, 0), titles[col]);
        // The grid draws titles 3 pixels inside their cell, other cells 2.
        const QFontMetrics title(grid->GridColumns().Items(col)->FixCellFont());
        EXPECT_LE(title.horizontalAdvance(grid->cells(col, 0)) + 6, grid->colWidths(col)) << col;
        EXPECT_LE(title.height() + 6, grid->rowHeights(0)) << col;
        const QFontMetrics cell(grid->GridColumns().Items(col)->Font());
        EXPECT_LE(cell.height() + 4, grid->rowHeights(1)) << col;
    }
    // The longest quantity a cell takes (six digits) as it is shown.
    const QFontMetrics cell(grid->GridColumns().Items(3)->Font());
    for (int col : {3, 4})
        EXPECT_LE(cell.horizontalAdvance("999999.00") + 4, grid->colWidths(col)) << col;
    // All columns inside the grid's view at the window's narrowest.
    w->resize(200, 300);
    QApplication::processEvents();
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->cellRect(grid->colCount() - 1, 0)));
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty()) {
            EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        }
}

// The dish editor window offscreen: a food number typed into the grid, the
// food picked in the pop-up, a net quantity entered; gross and totals follow.
// Rows moved by keys and dragging, the keys of the grid, the food finder.
#include "ui/controls/InplaceEdit.h"
#include "ui/controls/TStringGridEx.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TFindZaiLite.h"
#include "ui/editors/TZaiFinder.h"
#include "editing/TanEditLogic.h"

#include "common/DishEditFixture.h"
#include "WindowContextFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

void typeInto(TStringGridEx* grid, const QString& text)
{
    QWidget* target = grid->inplaceEditor() && grid->inplaceEditor()->isVisible()
                          ? static_cast<QWidget*>(grid->inplaceEditor())
                          : static_cast<QWidget*>(grid);
    QTest::keyClicks(target, text);
}

struct Messages {
    QStringList texts;
    zz::MsgDialogHook old;
    explicit Messages(int answer = zz::mrOk)
    {
        old = zz::setMsgDialogHook([this, answer](const zz::MsgRequest& r) {
            texts << r.text;
            return answer;
        });
    }
    ~Messages() { zz::setMsgDialogHook(old); }
};

} // namespace

TEST(DishEditorWindow, TypedNumberPickedNetEnteredShowsGrossAndTotals)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    auto* w = new TEditRyouri(zz::test::windowContext(), nullptr, nullptr, *c);
    w->LoadFileData();
    w->show();
    TStringGridEx* grid = w->grid();
    EXPECT_EQ(w->servingsBox()->text(), "1");
    EXPECT_EQ(grid->rowCount(), 2); // header and the input row
    EXPECT_EQ(grid->cells(0, 1), "*");

    ASSERT_TRUE(grid->focusCell(2, 1));
    ASSERT_TRUE(grid->focusCell(1, 1));
    EXPECT_TRUE(w->lookUp()->isVisible());
    typeInto(grid, "0600");
    EXPECT_EQ(grid->cells(1, 1), "0600");
    ASSERT_NE(w->lookUp()->currentFood(), nullptr);
    EXPECT_EQ(w->lookUp()->current(), 3); // prefix: the first food numbered 0600...
    QTest::keyClick(w->lookUp()->list(), Qt::Key_Return);
    EXPECT_FALSE(w->lookUp()->isVisible());
    EXPECT_EQ(grid->cells(1, 1), "06001");
    EXPECT_EQ(grid->cells(2, 1), QString::fromUtf8("じゃがいも"));
    EXPECT_EQ(grid->cells(5, 1), "g");
    EXPECT_EQ(grid->rowCount(), 3); // a new input row follows

    // The pick leaves the food number or moves on to the net quantity.
    grid->focusCell(3, 1);
    ASSERT_EQ(grid->col(), 3);
    ASSERT_EQ(grid->row(), 1);
    grid->setCells(3, 1, QString());
    typeInto(grid, "100");
    ASSERT_TRUE(grid->focusCell(4, 1));
    EXPECT_EQ(grid->cells(3, 1), "100.00");
    EXPECT_EQ(grid->cells(4, 1), "222.22"); // refuse 10 %, weight change 50 %
    EXPECT_NE(w->totalsLabel()->text().indexOf("100.00"), -1);
    EXPECT_NE(w->totalsLabel()->text().indexOf("222.22"), -1);
    EXPECT_TRUE(w->isEdited());

    // A quantity of the input row cannot be entered.
    EXPECT_FALSE(grid->focusCell(3, 2));

    // The calculation writes the rows and asks for the result window.
    w->nameBox()->setText(QString::fromUtf8("粉ふきいも"));
    w->servingsBox()->setText("4");
    std::vector<TCalcFlags> requests;
    w->calcRequest = [&](const TCalcFlags& f, QWidget* editor) {
        EXPECT_EQ(editor, w);
        requests.push_back(f);
    };
    w->CalcExecute();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].FileType, ftCook);
    EXPECT_EQ(requests[0].Title1, QString::fromUtf8("粉ふきいも"));
    const auto rows = c->query("SELECT PecNo, Syoumi FROM w_CalcData");
    ASSERT_EQ(rows.count(), 1);
    EXPECT_DOUBLE_EQ(rows.toDouble(0, "Syoumi"), 25.0);

    // Without a document the save fails: the warning shows, window and edits stay.
    {
        Messages m(zz::mrYes);
        EXPECT_FALSE(w->SaveFile());
        EXPECT_EQ(m.texts, QStringList{QString::fromUtf8("保存中にエラーが発生しました。")});
        EXPECT_TRUE(w->isEdited());
    }
    {
        Messages m(zz::mrCancel);
        EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(grid->cells(1, 1), "06001");
    }
    {
        Messages m(zz::mrNo);
        EXPECT_TRUE(w->close()); // deletes itself
    }
}

TEST(DishEditorWindow, ServingsOfDoubleZeroIsRefusedWithItsText)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    TEditRyouri w(zz::test::windowContext(), nullptr, nullptr, *c);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.nameBox()->setText("a");
    w.servingsBox()->setText("00");
    Messages m;
    EXPECT_FALSE(w.CheckInput());
    EXPECT_EQ(m.texts, QStringList{QString::fromUtf8("人数に1人以上の数値を入力してください。")});
}

namespace {

RyDataRecord food(qint32 pecNo, const char* code, const char* name, double net, double ref = 0, double wca = 0)
{
    RyDataRecord r;
    r.Code = 18;
    r.PecNo = pecNo;
    r.ZaiCode = QString::fromUtf8(code);
    r.Name = QString::fromUtf8(name);
    r.Syoumi = net;
    r.Junbi = net;
    r.Tanni = 1;
    r.TanniName = QStringLiteral("g");
    r.Juuryou = 1;
    r.Haiki = ref;
    r.Wca = wca;
    return r;
}

// An editor on the fixture with three loaded rows, shown and active.
struct EditorFixture {
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> c = dishtest::makeDishDb(dir);
    QPointer<TEditRyouri> w = new TEditRyouri(zz::test::windowContext(), nullptr, nullptr, *c);

    EditorFixture()
    {
        w->Rows() = {food(1, "01001", "アマランサス", 10), food(2, "01002", "あわ", 20, 10),
                     food(3, "06001", "じゃがいも", 30, 10, 50)};
        w->LoadFileData();
        w->nameBox()->setText(QString::fromUtf8("粉ふきいも"));
        w->show();
        w->activateWindow();
        (void)QTest::qWaitForWindowActive(w);
    }
    ~EditorFixture()
    {
        if (w) {
            Messages m(zz::mrNo);
            w->close();
        }
        delete w.data();
    }
    QStringList codes() const
    {
        QStringList out;
        for (const auto& r : w->Rows())
            out << r.ZaiCode;
        return out;
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < w->grid()->rowCount() - 1; ++r)
            out << w->grid()->cells(col, r);
        return out;
    }
    int starRow() const
    {
        for (int r = 1; r < w->grid()->rowCount(); ++r)
            if (w->grid()->cells(0, r) == "*")
                return r;
        return -1;
    }
    QPoint cellCenter(int col, int row) const { return w->grid()->cellRect(col, row).center(); }
};

} // namespace

TEST(DishEditorWindow, UpAndDownSwapRowsWithinTheIngredientRows)
{
    EditorFixture f;
    TStringGridEx* grid = f.w->grid();
    EXPECT_FALSE(f.w->isEdited());
    ASSERT_TRUE(grid->focusCell(1, 2));
    EXPECT_FALSE(f.w->isEdited());
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(f.codes(), (QStringList{"01002", "01001", "06001"}));
    EXPECT_EQ(f.column(1), f.codes()); // the cells moved with the records
    EXPECT_EQ(f.column(3), (QStringList{"20.00", "10.00", "30.00"}));
    EXPECT_EQ(grid->row(), 1); // the moved row stays current
    EXPECT_EQ(f.starRow(), 1);
    EXPECT_TRUE(f.w->isEdited()); // the new order is kept only by a save

    f.w->UpExecute(); // not above row 1
    EXPECT_EQ(f.codes(), (QStringList{"01002", "01001", "06001"}));

    f.w->button("BtnDown")->click();
    EXPECT_EQ(f.codes(), (QStringList{"01001", "01002", "06001"}));
    EXPECT_EQ(grid->row(), 2);
    ASSERT_TRUE(grid->focusCell(3, 3));
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Down, Qt::AltModifier); // not into the input row
    EXPECT_EQ(f.codes(), (QStringList{"01001", "01002", "06001"}));
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->cells(1, 4), "");
}

TEST(DishEditorWindow, DraggedRowStaysAboveTheInputRow)
{
    EditorFixture f;
    TStringGridEx* grid = f.w->grid();
    ASSERT_TRUE(grid->focusCell(1, 3));
    QWidget* vp = grid->viewport();
    // Row 1 dropped on the input row lands on the last ingredient row.
    QTest::mousePress(vp, Qt::LeftButton, {}, f.cellCenter(0, 1));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, f.cellCenter(0, 4));
    EXPECT_EQ(f.codes(), (QStringList{"01002", "06001", "01001"}));
    EXPECT_EQ(f.column(1), f.codes());
    EXPECT_EQ(grid->cells(1, 4), ""); // the input row is still last and empty
    EXPECT_TRUE(f.w->isEdited());
    // The current row went up with the rows below the dragged one.
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(f.starRow(), 2);

    // The input row cannot be dragged.
    QTest::mousePress(vp, Qt::LeftButton, {}, f.cellCenter(0, 4));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, f.cellCenter(0, 1));
    EXPECT_EQ(f.codes(), (QStringList{"01002", "06001", "01001"}));
    EXPECT_EQ(grid->rowCount(), 5);

    // A click in the first column selects the row's food number.
    QTest::mouseClick(vp, Qt::LeftButton, {}, f.cellCenter(0, 3));
    EXPECT_EQ(grid->row(), 3);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(f.starRow(), 3);
}

TEST(DishEditorWindow, KeysWalkTheRowAndAreFiltered)
{
    EditorFixture f;
    TStringGridEx* grid = f.w->grid();
    ASSERT_TRUE(grid->focusCell(1, 4)); // the input row
    grid->setFocus();
    ASSERT_TRUE(f.w->lookUp()->isVisible());
    QTest::keyClicks(grid->inplaceEditor(), "0a6.0");
    EXPECT_EQ(grid->cells(1, 4), "060"); // digits only
    EXPECT_EQ(f.w->lookUp()->current(), 3);
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Return); // takes the lookup's food
    EXPECT_EQ(grid->cells(2, 4), QString::fromUtf8("じゃがいも"));
    EXPECT_EQ(grid->col(), 3);
    EXPECT_EQ(grid->row(), 4);
    QTest::keyClicks(grid->inplaceEditor(), "12.3.4");
    EXPECT_EQ(grid->cells(3, 4), "12.34"); // one decimal point
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(grid->col(), 4);
    EXPECT_EQ(grid->cells(4, 4), "27.42"); // 12.34 / 0.9, then x 100 / 50
    QTest::keyClicks(grid->inplaceEditor(), "1234567");
    EXPECT_EQ(grid->cells(4, 4), "123456"); // at most six characters
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid->cells(4, 4), "27.42");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->col(), 5);

    // The unit list stands over the cell; the row takes the unit when it is left.
    QComboBox* units = f.w->unitCombo();
    ASSERT_TRUE(units->isVisible());
    EXPECT_EQ(units->currentText(), "g");
    units->setCurrentIndex(units->findText(QString::fromUtf8("個")));
    QTest::keyClick(units, Qt::Key_Return);
    EXPECT_FALSE(units->isVisible());
    EXPECT_EQ(grid->cells(5, 4), QString::fromUtf8("個"));
    EXPECT_DOUBLE_EQ(f.w->Rows()[3].Juuryou, 150);
    EXPECT_DOUBLE_EQ(f.w->Rows()[3].Syoumi, 12.34); // the quantity now counts the unit
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->col(), 1);
    EXPECT_EQ(grid->row(), 5);

    // Escape in the food number puts the row's food back.
    ASSERT_TRUE(grid->focusCell(1, 2));
    QTest::keyClicks(grid->inplaceEditor(), "0601");
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_Escape);
    EXPECT_EQ(grid->cells(1, 2), "01002");
    EXPECT_EQ(f.w->lookUp()->current(), 2);
    ASSERT_TRUE(grid->focusCell(2, 2));
    EXPECT_EQ(f.codes(), (QStringList{"01001", "01002", "06001", "06001"}));

    // Delete on a cell that is not being edited removes the row.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(f.codes(), (QStringList{"01001", "06001", "06001"}));
    EXPECT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->col(), 1);
}

TEST(DishEditorWindow, FinderPutsSelectedFoodsIntoConsecutiveRows)
{
    EditorFixture f;
    TStringGridEx* grid = f.w->grid();
    ASSERT_TRUE(grid->focusCell(1, 2));
    QTest::keyClick(grid->inplaceEditor(), Qt::Key_F3);
    TZaiFinder* finder = f.w->zaiFinder();
    ASSERT_NE(finder, nullptr);
    QPointer<TZaiFinder> guard(finder);
    EXPECT_TRUE(finder->isVisible());
    EXPECT_FALSE(f.w->lookUp()->isVisible());
    EXPECT_EQ(finder->windowTitle(), QString::fromUtf8("料理作成 > 材料検索"));
    f.w->ZFindExecute(); // shown again, not a second one
    EXPECT_EQ(f.w->zaiFinder(), finder);

    QTreeWidget* list = finder->ZaiList();
    ASSERT_EQ(list->topLevelItemCount(), 6);
    auto select = [&](const QStringList& captions) {
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (captions.contains(list->topLevelItem(i)->text(0)))
                list->topLevelItem(i)->setSelected(true);
    };
    select({QString::fromUtf8("06011 ポテト_チップス"), QString::fromUtf8("06001 じゃがいも（別表示）")});
    EXPECT_FALSE(finder->OpenAction()->isEnabled());
    EXPECT_FALSE(finder->DeleteAction()->isEnabled());

    finder->BitBtn4()->click();
    // List order: serial 6 fills row 2, serial 5 goes below it.
    QList<qint32> pecNos;
    for (const auto& r : f.w->Rows())
        pecNos << r.PecNo;
    EXPECT_EQ(pecNos, (QList<qint32>{1, 6, 5, 3}));
    EXPECT_EQ(f.column(1), (QStringList{"01001", "06001", "06011", "06001"}));
    EXPECT_EQ(f.column(2)[1], QString::fromUtf8("じゃがいも（別表示）"));
    EXPECT_EQ(grid->row(), 5); // the input row
    EXPECT_TRUE(f.w->isEdited());

    // Enter in the list adds the same way.
    select({QString::fromUtf8("01002 あわ")});
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(f.w->Rows().size(), 5);
    EXPECT_EQ(f.w->Rows().last().PecNo, 2);

    // A double-click adds the selection too; it opens no food editor.
    auto foodEditors = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            n += top->objectName() == QStringLiteral("FrmZaiEdit") && top->isVisible();
        return n;
    };
    const int editors = foodEditors();
    emit list->itemDoubleClicked(list->topLevelItem(1), 0);
    EXPECT_EQ(f.w->Rows().size(), 6);
    EXPECT_EQ(foodEditors(), editors);

    finder->close();
    QApplication::processEvents();
    EXPECT_EQ(f.w->zaiFinder(), nullptr);
    EXPECT_TRUE(guard.isNull());
}

// Writes <build>/dish-editor.png and <build>/zai-finder.png:
//   ./tests/test_editors --gtest_filter='DishEditorWindow.Screenshots'
TEST(DishEditorWindow, Screenshots)
{
    EditorFixture f;
    f.w->servingsBox()->setText("2");
    f.w->resize(760, 420);
    ASSERT_TRUE(f.w->grid()->focusCell(3, 3));
    QApplication::processEvents();
    const QString dir = QStringLiteral(ZZ_BINARY_DIR);
    const QImage editor = f.w->grab().toImage();
    EXPECT_EQ(editor.size(), QSize(760, 420));
    EXPECT_TRUE(editor.save(dir + QStringLiteral("/dish-editor.png")));

    // The finder with classification trees and a nutrient column.
    f.c->executeScript(QStringLiteral("ALTER TABLE zmst ADD COLUMN syou_cd INTEGER;"
                                      "ALTER TABLE zmst ADD COLUMN tou_cd INTEGER;"
                                      "ALTER TABLE zmst ADD COLUMN zin_cd INTEGER;"
                                      "ALTER TABLE zmst ADD COLUMN Ene REAL;"
                                      "UPDATE zmst SET syou_cd = CASE WHEN Code < '02' THEN 1 ELSE 2 END,"
                                      " tou_cd = 1, zin_cd = 1, Ene = 50 + PecNo * 37;"));
    auto gun = [](int syou, const char* name) {
        GunRecord r;
        r.dai_cd = syou;
        r.syou_cd = syou;
        r.dai_name = r.syou_name = QString::fromUtf8(name);
        return r;
    };
    TouRecord tou;
    tou.tou_cd = 1;
    tou.name = QStringLiteral("表1");
    tou.name2 = QString::fromUtf8("穀物・いも");
    ZinRecord zin;
    zin.Zin_cd = 1;
    zin.name = QStringLiteral("表1");
    zin.name2 = QString::fromUtf8("ご飯・パン");
    auto* finder = new TZaiFinder(f.c.get(), {{QStringLiteral("Ene"), QString::fromUtf8("ｴﾈﾙｷﾞｰ"), "0", true}},
                                  {gun(1, "穀類"), gun(2, "いも及びでん粉類")}, {tou}, {zin}, f.w, f.w,
                                  zz::test::windowContext());
    QPointer<TZaiFinder> guard(finder);
    // Its field in a corner: room beside it for the whole finder (with no room
    // it is made smaller, down to a usable size).
    finder->ServedField = [] { return QRect(0, 0, 20, 20); };
    finder->show();
    finder->ZaiList()->topLevelItem(2)->setSelected(true);
    QApplication::processEvents();
    const QImage shot = finder->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(655, 400));
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/zai-finder.png")));
    finder->close();
    QApplication::processEvents();
    EXPECT_TRUE(guard.isNull());
}

TEST(DishEditorWindow, ANewDishWithoutANameSendsTheGridFocusToTheName)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    QPointer<TEditRyouri> w = new TEditRyouri(zz::test::windowContext(), nullptr, nullptr, *c);
    w->LoadFileData();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->grid()->setFocus();
    EXPECT_TRUE(w->nameBox()->hasFocus());
    // With a name the grid keeps the focus; Enter in the servings box goes there.
    QTest::keyClicks(w->nameBox(), QString::fromUtf8("a"));
    QTest::keyClick(w->nameBox(), Qt::Key_Return);
    EXPECT_TRUE(w->servingsBox()->hasFocus());
    w->servingsBox()->clear();
    QTest::keyClicks(w->servingsBox(), "x3.");
    EXPECT_EQ(w->servingsBox()->text(), "3"); // digits only
    QTest::keyClick(w->servingsBox(), Qt::Key_Return);
    EXPECT_TRUE(w->grid()->hasFocus() || w->grid()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(w->isEdited());
    Messages m(zz::mrNo);
    w->close();
}

// A unit chosen in the list and not yet left counts when the window is
// closed: the row takes it and the close question comes.
TEST(DishEditorWindow, AUnitChosenButNotLeftCountsWhenTheWindowCloses)
{
    EditorFixture f;
    ASSERT_FALSE(f.w->isEdited());
    ASSERT_TRUE(f.w->grid()->focusCell(5, 3));
    QComboBox* units = f.w->unitCombo();
    ASSERT_TRUE(units->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), units);
    ASSERT_GE(units->findText(QString::fromUtf8("個")), 0);
    while (units->currentText() != QString::fromUtf8("個") && units->currentIndex() < units->count() - 1)
        QTest::keyClick(units, Qt::Key_Down);
    ASSERT_EQ(units->currentText(), QString::fromUtf8("個"));
    Messages m(zz::mrCancel);
    EXPECT_FALSE(f.w->close());
    EXPECT_EQ(m.texts, QStringList{zz::messageText(8)});
    EXPECT_DOUBLE_EQ(f.w->Rows()[2].Juuryou, 150);
    EXPECT_EQ(f.w->grid()->cells(5, 3), QString::fromUtf8("個"));
    EXPECT_TRUE(f.w->isEdited());
}

TEST(DishEditorWindow, UnitListOffersANewUnitThroughTheDialog)
{
    EditorFixture f;
    TStringGridEx* grid = f.w->grid();
    int asked = 0;
    bool answer = false;
    f.w->newUnitDialog = [&](zz::TTaniRec& rec) {
        ++asked;
        EXPECT_EQ(rec.PecNo, 3);
        EXPECT_EQ(rec.syoku_cd, "06001");
        if (!answer)
            return false;
        // What the dialog does on OK: the unit is written and handed back.
        f.c->execute("INSERT INTO tan_m VALUES ('06001', 3, 3, ?, 3, 200)", {QString::fromUtf8("皿")});
        rec.tan = QString::fromUtf8("皿");
        rec.jyuuryou = 200;
        return true;
    };
    ASSERT_TRUE(grid->focusCell(5, 3));
    QComboBox* units = f.w->unitCombo();
    ASSERT_TRUE(units->isVisible());
    EXPECT_EQ(units->itemText(units->count() - 1), QString::fromUtf8("新規追加"));

    // Cancelled: back to the first unit.
    units->setCurrentIndex(units->count() - 1);
    emit units->activated(units->count() - 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(units->currentIndex(), 0);

    answer = true;
    units->setCurrentIndex(units->count() - 1);
    emit units->activated(units->count() - 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(units->currentText(), QString::fromUtf8("皿"));
    QTest::keyClick(units, Qt::Key_Return);
    EXPECT_EQ(grid->cells(5, 3), QString::fromUtf8("皿"));
    EXPECT_EQ(f.w->Rows()[2].Tanni, 3);
    EXPECT_DOUBLE_EQ(f.w->Rows()[2].Juuryou, 200);
    EXPECT_TRUE(f.w->isEdited());
}

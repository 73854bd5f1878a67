// The dish editor window offscreen: a food number typed into the grid, the
// food picked in the pop-up, a net quantity entered; gross and totals follow.
#include "controls/InplaceEdit.h"
#include "controls/TStringGridEx.h"
#include "core/MsgDialogs.h"
#include "editors/TEditRyouri.h"
#include "editors/TFindZaiLite.h"

#include "DishEditFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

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
    auto* w = new TEditRyouri(nullptr, nullptr, *c);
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

    ASSERT_TRUE(grid->focusCell(3, 1));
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

    if (const char* shot = qgetenv("ZZ_SCREENSHOT_DIR").isEmpty() ? nullptr : "1") {
        Q_UNUSED(shot);
        w->grab().save(QString::fromLocal8Bit(qgetenv("ZZ_SCREENSHOT_DIR")) + "/dish-editor.png");
    }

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
    TEditRyouri w(nullptr, nullptr, *c);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.nameBox()->setText("a");
    w.servingsBox()->setText("00");
    Messages m;
    EXPECT_FALSE(w.CheckInput());
    EXPECT_EQ(m.texts, QStringList{QString::fromUtf8("人数に1人以上の数値を入力してください。")});
}

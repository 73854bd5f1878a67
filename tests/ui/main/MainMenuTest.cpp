// The main menu with the program's gradient buttons, as the program starts it.

#include "ui/controls/TplButton.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/main/TMainFrm.h"
#include "core/app/TZezozida.h"
#include "ui/main/TfrmMainMenu.h"

#include "StartupFixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Installs a message-dialog hook for its own lifetime and records every text shown. OK-only boxes
// get mrOk; others get mrYes only when their text equals message yesTo, and mrNo otherwise. The
// destructor puts the previous hook back, so the object must outlive the main window.
class MenuAnswers {
public:
    explicit MenuAnswers(int yesTo)
    {
        m_prev = zz::setMsgDialogHook([this, yesTo](const zz::MsgRequest& r) {
            shown.append(r.text);
            if (r.buttons == zz::mbOK)
                return int(zz::mrOk);
            return r.text == zz::messageText(yesTo) ? int(zz::mrYes) : int(zz::mrNo);
        });
    }
    ~MenuAnswers() { zz::setMsgDialogHook(m_prev); }
    QStringList shown;

private:
    zz::MsgDialogHook m_prev;
};

} // namespace

TEST(MainMenu, GradientButtonsWithCaptionsHoverColoursAndExit)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    // Message 44 is the one answered yes; the exit click further down must have shown it.
    MenuAnswers answers(44);
    {
        // Without this, hiding the main window at exit would let Qt quit the application while the
        // test still runs.
        QApplication::setQuitOnLastWindowClosed(false);
        TMainFrm frm;
        frm.FormCreate();
        frm.show();
        QTest::qWait(20);
        ASSERT_NE(frmMainMenu, nullptr);

        // Each button's two captions, compared exactly (leading half- and full-width spaces
        // included), its visibility, and the resting gradient shared by all eight.
        struct Case { const char* name; const char* a; const char* b; bool visible; };
        const Case cases[] = {
            {"plButton2", "      献立ライブラリ", "", true},
            {"plButton3", "  　 料理ライブラリ", "", true},
            {"plButton4", "　栄養分析", "", true},
            {"plButton5", "材料データ", "", true},
            {"plButton6", "バックアップ", "", true},
            {"plButton8", "Zezozida", "終 了", true},
            {"plButton1", "ダイアリー", "", false},
            {"plButton7", "外部データ", "インポート", false},
        };
        for (const auto& c : cases) {
            auto* b = qobject_cast<TplButton*>(frmMainMenu->button(QString::fromLatin1(c.name)));
            ASSERT_NE(b, nullptr) << c.name;
            EXPECT_EQ(b->CaptionA().Caption(), QString::fromUtf8(c.a)) << c.name;
            EXPECT_EQ(b->CaptionB().Caption(), QString::fromUtf8(c.b)) << c.name;
            // Visibility relative to the menu, so the result does not depend on whether the menu
            // itself is on screen.
            EXPECT_EQ(b->isVisibleTo(frmMainMenu), c.visible) << c.name;
            EXPECT_EQ(b->GradBeginColor(), QColor(238, 242, 248));
            EXPECT_EQ(b->GradEndColor(), QColor(168, 197, 248));
        }
        auto* ko = qobject_cast<TplButton*>(frmMainMenu->button(QStringLiteral("plButton2")));
        // A synthetic enter event changes only the begin colour of the gradient; the leave event
        // puts the resting colour back.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(ko, &enter);
        EXPECT_EQ(ko->GradBeginColor(), QColor(181, 241, 208));
        EXPECT_EQ(ko->GradEndColor(), QColor(168, 197, 248));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(ko, &leave);
        EXPECT_EQ(ko->GradBeginColor(), QColor(238, 242, 248));

        // The menu library opens once and is brought forward on the next click.
        ko->Click();
        QWidget* library = frm.LibraryWindow(ftMenu);
        ASSERT_NE(library, nullptr);
        ko->Click();
        EXPECT_EQ(frm.LibraryWindow(ftMenu), library);
        // Counts the MDI subwindows holding a TListKo; each bool adds 0 or 1, and a second click
        // must not add a window.
        int menuLibraries = 0;
        for (QMdiSubWindow* sub : frm.mdiArea()->subWindowList())
            menuLibraries += sub->widget() && sub->widget()->inherits("TListKo");
        EXPECT_EQ(menuLibraries, 1);
        // The import button (hidden) is usable: its window is part of the program.
        EXPECT_TRUE(frmMainMenu->button(QStringLiteral("plButton7"))->isEnabled());

        qobject_cast<TplButton*>(frmMainMenu->button(QStringLiteral("plButton8")))->Click();
        EXPECT_TRUE(answers.shown.contains(zz::messageText(44)));
        EXPECT_FALSE(frm.isVisible());
        frm.FormDestroy();
    }
    // After the window is destroyed at the end of the block, the data folder must hold nothing
    // left behind.
    EXPECT_TRUE(dd.leftovers().isEmpty());
}

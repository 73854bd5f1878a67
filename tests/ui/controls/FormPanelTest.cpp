// The form-hosting panel: hosting, giving back, replacing, windows that go
// away, look-up by name and title, and the menu merge.

#include "ui/controls/TFormPanel.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>

namespace {

// Collects the texts of a bar's top-level actions in order; a null bar gives an empty list, so the
// result of a qobject_cast that may be null can be passed in directly.
QStringList menuTitles(const QMenuBar* bar)
{
    QStringList titles;
    if (bar)
        for (const QAction* a : bar->actions())
            titles << a->text();
    return titles;
}

// The person editor's window: a main window whose panel has a raised outer
// and a lowered inner bevel, one pixel each.
struct Owner {
    QMainWindow window;
    TFormPanel* panel;
    // Builds the owner window, with a ファイル menu unless told not to, and waits for exposure so the
    // geometry checks see laid-out sizes.
    explicit Owner(bool withMenu = true)
    {
        if (withMenu)
            window.menuBar()->addMenu(QStringLiteral("ファイル"));
        panel = new TFormPanel;
        // One-pixel raised outer and lowered inner bevels with no border give a client margin of 1
        // + 1 = 2, which every geometry check below relies on.
        panel->setBevelOuter(TBevelPanel::bvRaised);
        panel->setBevelInner(TBevelPanel::bvLowered);
        panel->setBevelWidth(1);
        panel->setBorderWidth(0);
        window.setCentralWidget(panel);
        window.resize(420, 320);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// A separately created diary window with its own menu.
QMainWindow* diaryWindow(const QString& name, bool autoMerge = false)
{
    auto* form = new QMainWindow;
    form->setObjectName(name);
    form->setWindowTitle(name + QStringLiteral(" の日誌"));
    QMenuBar* bar = form->menuBar();
    bar->addMenu(QStringLiteral("日誌"));
    // The flag set on the bar decides whether the panel moves this menu into its owner's menu bar
    // while hosting.
    TFormPanel::setMenuAutoMerge(bar, autoMerge);
    form->setCentralWidget(new QWidget);
    return form;
}

// A given-back form is hidden, has the expected parent, and is again a top-level Qt::Window
// without the frameless hint.
void expectGivenBack(QWidget* form, QWidget* parent)
{
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->parentWidget(), parent);
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->windowType(), Qt::Window);
    EXPECT_FALSE(form->windowFlags() & Qt::FramelessWindowHint);
}

} // namespace

TEST(FormPanel, HostsInsideTheBevelsAndGivesBack)
{
    Owner owner;
    std::unique_ptr<QMainWindow> diary(diaryWindow(QStringLiteral("DiaryA")));
    diary->show();
    // Hosting reparents the shown diary into the panel, where it is no longer a window but stays
    // visible.
    owner.panel->setForm(diary.get());
    EXPECT_EQ(owner.panel->Form(), diary.get());
    EXPECT_EQ(diary->parentWidget(), owner.panel);
    EXPECT_FALSE(diary->isWindow());
    EXPECT_TRUE(diary->isVisible());
    EXPECT_EQ(owner.panel->ClientMargin(), 2);
    // The hosted form fills the panel less the 2-pixel margin on each side, so it is 4 pixels
    // smaller in each direction.
    EXPECT_EQ(diary->geometry(), QRect(2, 2, owner.panel->width() - 4, owner.panel->height() - 4));
    EXPECT_EQ(diary->menuWidget(), nullptr);   // no menu of its own while hosted
    // It follows the panel's size.
    owner.window.resize(500, 360);
    QApplication::processEvents();
    EXPECT_EQ(diary->geometry(), QRect(2, 2, owner.panel->width() - 4, owner.panel->height() - 4));
    // The name is the hosted form's object name and the caption its window title.
    EXPECT_EQ(owner.panel->FormName(), QStringLiteral("DiaryA"));
    EXPECT_EQ(owner.panel->FormCaption(), QStringLiteral("DiaryA の日誌"));

    // Clearing the form gives it back and restores its own bar with its 日誌 menu.
    owner.panel->setForm(nullptr);
    EXPECT_EQ(owner.panel->Form(), nullptr);
    expectGivenBack(diary.get(), nullptr);
    EXPECT_EQ(menuTitles(qobject_cast<QMenuBar*>(diary->menuWidget())), QStringList{QStringLiteral("日誌")});
}

TEST(FormPanel, ReplacingGivesTheFirstBackWithItsOwnParent)
{
    Owner owner;
    QWidget home;
    auto* first = new QWidget(&home, Qt::Window);
    first->setObjectName(QStringLiteral("First"));
    std::unique_ptr<QMainWindow> second(diaryWindow(QStringLiteral("Second")));
    owner.panel->setForm(first);
    // Replacing a hosted form gives the first back to home, its parent before hosting, and the
    // panel then has only the second as a direct child.
    owner.panel->setForm(second.get());
    expectGivenBack(first, &home);
    EXPECT_EQ(second->parentWidget(), owner.panel);
    EXPECT_EQ(owner.panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{second.get()});
}

TEST(FormPanel, AWindowThatGoesAwayReadsAsNull)
{
    Owner owner;
    QMainWindow* gone = diaryWindow(QStringLiteral("Gone"), true);
    owner.panel->setForm(gone);
    EXPECT_EQ(menuTitles(owner.window.menuBar()), (QStringList{QStringLiteral("ファイル"), QStringLiteral("日誌")}));
    // Deleting a hosted form is noticed: Form() reads null and the merged 日誌 menu leaves the
    // owner's bar.
    delete gone;
    EXPECT_EQ(owner.panel->Form(), nullptr);
    EXPECT_EQ(menuTitles(owner.window.menuBar()), QStringList{QStringLiteral("ファイル")});
    std::unique_ptr<QMainWindow> next(diaryWindow(QStringLiteral("Next")));
    // The panel hosts again afterwards, placed at the margin offset.
    owner.panel->setForm(next.get());
    EXPECT_EQ(owner.panel->Form(), next.get());
    EXPECT_EQ(next->geometry().topLeft(), QPoint(2, 2));
}

TEST(FormPanel, AnMdiChildComesBackAsAPlainWindow)
{
    Owner owner;
    QMdiArea area;
    area.show();
    QMainWindow* child = diaryWindow(QStringLiteral("MdiDiary"));
    area.addSubWindow(child)->show();
    // The form is taken out of its MDI sub-window and into the panel.
    owner.panel->setForm(child);
    EXPECT_EQ(child->parentWidget(), owner.panel);
    owner.panel->setForm(nullptr);
    expectGivenBack(child, nullptr);
    QApplication::processEvents();
    // The emptied sub-window goes away through a deferred delete, so those are flushed before the
    // area is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    // Given back with no parent, the child is deleted by the test itself.
    delete child;
}

TEST(FormPanel, FindsWindowsByNameAndTitle)
{
    Owner owner;
    std::unique_ptr<QMainWindow> diary(diaryWindow(QStringLiteral("DiaryByName")));
    // An unknown name leaves Form null but the name itself is kept.
    owner.panel->setFormName(QStringLiteral("NoSuchWindow"));
    EXPECT_EQ(owner.panel->Form(), nullptr);
    EXPECT_EQ(owner.panel->FormName(), QStringLiteral("NoSuchWindow"));
    // A name that matches an existing window's object name hosts that window.
    owner.panel->setFormName(QStringLiteral("DiaryByName"));
    EXPECT_EQ(owner.panel->Form(), diary.get());
    owner.panel->setForm(nullptr);
    // A caption finds the window by its title, here after the form was cleared.
    owner.panel->setFormCaption(QStringLiteral("DiaryByName の日誌"));
    EXPECT_EQ(owner.panel->Form(), diary.get());
    // A hosted window is still one of the application's windows.
    EXPECT_EQ(TFormPanel::FindForm(QStringLiteral("DiaryByName"), false), diary.get());
}

TEST(FormPanel, LooksAgainWhenShownIfTheWindowCameLater)
{
    QMainWindow window;
    auto* panel = new TFormPanel;
    window.setCentralWidget(panel);
    // The name is set before any window with it exists, so there is nothing to host yet.
    panel->setFormName(QStringLiteral("LateDiary"));
    EXPECT_EQ(panel->Form(), nullptr);
    std::unique_ptr<QMainWindow> late(diaryWindow(QStringLiteral("LateDiary")));
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Showing the owner makes the panel look the name up again; qWaitFor polls until the late
    // window is hosted or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->Form() == late.get(); }));
}

TEST(FormPanel, MenusMergeAndLeave)
{
    {
        Owner owner;
        std::unique_ptr<QMainWindow> diary(diaryWindow(QStringLiteral("Merged"), true));
        owner.panel->setForm(diary.get());
        EXPECT_EQ(menuTitles(owner.window.menuBar()), (QStringList{QStringLiteral("ファイル"), QStringLiteral("日誌")}));
        // Giving the form back takes the merged menu out of the owner's bar and returns it to the
        // diary's own bar.
        owner.panel->setForm(nullptr);
        EXPECT_EQ(menuTitles(owner.window.menuBar()), QStringList{QStringLiteral("ファイル")});
        EXPECT_EQ(menuTitles(qobject_cast<QMenuBar*>(diary->menuWidget())), QStringList{QStringLiteral("日誌")});
    }
    {
        // An owner without a menu shows the hosted menus, and none after.
        Owner owner(false);
        std::unique_ptr<QMainWindow> diary(diaryWindow(QStringLiteral("MenuOnly"), true));
        // With no bar of its own the owner shows only the hosted 日誌 menu.
        owner.panel->setForm(diary.get());
        EXPECT_EQ(menuTitles(qobject_cast<QMenuBar*>(owner.window.menuWidget())), QStringList{QStringLiteral("日誌")});
        owner.panel->setForm(nullptr);
        // Once the form leaves, the owner has no menu widget at all.
        EXPECT_EQ(owner.window.menuWidget(), nullptr);
    }
    {
        // Without the merge flag the owner's menu stays as it is.
        Owner owner;
        std::unique_ptr<QMainWindow> diary(diaryWindow(QStringLiteral("Unmerged"), false));
        owner.panel->setForm(diary.get());
        // The diary's menu is not merged, so the owner keeps only ファイル.
        EXPECT_EQ(menuTitles(owner.window.menuBar()), QStringList{QStringLiteral("ファイル")});
    }
}

TEST(FormPanel, DestroyingThePanelGivesTheWindowBack)
{
    // The diary is created outside the scope so it outlives the owner and its panel.
    std::unique_ptr<QMainWindow> diary(diaryWindow(QStringLiteral("Survivor"), true));
    {
        Owner owner;
        owner.panel->setForm(diary.get());
        EXPECT_TRUE(diary->isVisible());
    }
    // Destroying the panel with its owner gives the form back unparented and with its menu, so the
    // unique_ptr can still delete it.
    expectGivenBack(diary.get(), nullptr);
    EXPECT_EQ(menuTitles(qobject_cast<QMenuBar*>(diary->menuWidget())), QStringList{QStringLiteral("日誌")});
}

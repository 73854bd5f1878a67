// A window at work of its own: disabled meanwhile, and afterwards the window
// the user works in again with the focus where it was, whatever was or became
// active during the work, and nothing done for a form closed meanwhile.

#include "ui/shell/WindowHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A main window whose work area holds a menu (added first, so that its
// button is the first of the window to take the focus) and the form.
struct Desk {
    std::unique_ptr<QMainWindow> main = std::make_unique<QMainWindow>();
    QMdiArea* area = new QMdiArea;
    QPushButton* menuButton = nullptr;
    QMdiSubWindow* menu = nullptr;
    QPointer<QWidget> form = new QWidget;
    QLineEdit* edit = new QLineEdit(form);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), form);
    QMdiSubWindow* frame = nullptr;

    Desk()
    {
        main->setCentralWidget(area);
        auto* menuForm = new QWidget;
        menuButton = new QPushButton(QStringLiteral("menu"), menuForm);
        menu = area->addSubWindow(menuForm);
        auto* l = new QVBoxLayout(form);
        l->addWidget(edit);
        l->addWidget(button);
        frame = area->addSubWindow(form);
        main->resize(800, 600);
        main->show();
        menu->show();
        frame->show();
    }
};

struct Case {
    const char* what;
    std::function<void(Desk&)> work;
    // Where the focus is afterwards: 0 the field it was in, 1 the form's next widget.
    int focus;
    // Another window of the program was active when the work began (the
    // finder a menu dropped on the form was dragged from).
    bool startedElsewhere = false;
};

TEST(BusyWindow, TheFormIsTheActiveWindowWithTheFocusWhereItWasWhenTheWorkEnds)
{
    const Case cases[] = {
        {"a question of the work closes and the main window is activated while the form is disabled",
         [](Desk& d) {
             QWidget question;
             question.show();
             question.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
             question.hide();
             d.main->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(d.main.get()));
         },
         0},
        {"a question of the work has the keys and closes before the work ends",
         [](Desk&) {
             QWidget question;
             question.show();
             question.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
             question.hide();
         },
         0},
        {"the work leaves the field it started from disabled", [](Desk& d) { d.edit->setEnabled(false); }, 1},
        {"nothing else happens", [](Desk&) {}, 0},
        {"the work began with the keys in another window", [](Desk&) {}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.main.get()));
        d.area->setActiveSubWindow(d.frame);
        d.edit->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), d.edit);
        QWidget finder;
        if (c.startedElsewhere) {
            finder.show();
            finder.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&finder));
        }
        {
            zz::BusyWindow busy(d.form);
            EXPECT_FALSE(d.form->isEnabled());
            c.work(d);
        }
        EXPECT_TRUE(d.form->isEnabled());
        // A window manager grants the activation a moment later.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.main.get()));
        EXPECT_EQ(QApplication::activeWindow(), d.main.get());
        EXPECT_EQ(d.area->activeSubWindow(), d.frame);
        EXPECT_EQ(QApplication::focusWidget(), c.focus == 0 ? static_cast<QWidget*>(d.edit) : d.button);
    }
}

TEST(BusyWindow, AFormClosedDuringTheWorkIsLeftAlone)
{
    Desk d;
    d.main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.main.get()));
    d.area->setActiveSubWindow(d.frame);
    d.edit->setFocus();
    {
        zz::BusyWindow busy(d.form);
        delete d.frame;
    }
    EXPECT_TRUE(d.form.isNull());
    EXPECT_TRUE(d.menu->isEnabled());
    EXPECT_EQ(d.area->subWindowList().size(), 1);
}

} // namespace

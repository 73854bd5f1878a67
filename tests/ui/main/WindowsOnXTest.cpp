// The windows as a user sees them on a real X server, without and with a
// window manager: which window has the focus after an editor closes through
// its question, the question above an open finder, and the finders at the
// screen's bottom-right corner. They run in the CTest entries ui_on_x_bare and
// ui_on_x_openbox (tests/ui/onx/run_on_x.sh: a private Xvfb at 1280x800);
// elsewhere they are skipped.

#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/controls/TTextEdit.h"
#include "ui/controls/InplaceEdit.h"
#include "ui/controls/TStringGridEx.h"
#include "ui/controls/TDecEdit.h"
#include "platform/db/Database.h"
#include "ui/controls/TGridCalendar.h"
#include "ui/editors/TEditParsonal.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TEdit_Ko.h"
#include "ui/editors/TKoFinder.h"
#include "ui/editors/TRyFinder.h"
#include "ui/editors/TPDiary.h"
#include "ui/editors/TZaiFinder.h"
#include "ui/editors/TfrmBatch.h"
#include "ui/shell/TCustomDragObject.h"
#include "WindowsFixture.h"
#include "common/DamageFixture.h"
#include "common/ShownWindow.h"
#include "core/messages/FileFaults.h"
#include "ui/editors/TFrmZaiEdit.h"
#include "ui/editors/TZaiSctFrm.h"
#include "ui/exchange/TfrmBackUp.h"
#include "ui/onx/XUser.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabBar>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QList>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace {

// What the user saw of a question before answering it.
struct Seen {
    QString text;
    bool active = false;    // it had the focus
    double shown = 0;       // share of its pixels on the screen that are its own
    QRect frame;            // where it stood (global)
};

// Answers the program's real message boxes as they come, as a user would:
// waits until a box has the focus, looks at the screen, then clicks the
// button with the caption `answers` gives for its text (OK for the others).
class Answerer : public QObject {
public:
    explicit Answerer(std::function<QString(const QString&)> answers) : m_answers(std::move(answers))
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start(20);
    }

    QList<Seen> seen;
    // Called while a box is up, before it is answered (a picture of the screen).
    std::function<void()> whileShown;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || m_busy || !box->isVisible())
            return;
        m_busy = true;
        Seen s;
        s.text = box->text();
        s.active = QTest::qWaitForWindowActive(box, 3000);
        // The window manager draws and stacks it a moment after it is mapped.
        QTest::qWait(300);
        s.frame = box->frameGeometry();
        s.shown = shownShare(box);
        seen << s;
        if (whileShown)
            whileShown();
        const QString caption = m_answers(s.text);
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption || (!chosen && b->text() == QLatin1String("OK")))
                chosen = b;
        if (!chosen)
            chosen = box->buttons().value(0);
        QTest::mouseClick(chosen, Qt::LeftButton, {}, chosen->rect().center());
        m_busy = false;
    }

    // The box as the screen shows it against the box as it draws itself.
    static double shownShare(QWidget* box)
    {
        const QRect inside(box->mapToGlobal(QPoint(0, 0)), box->size());
        const QImage screen =
            box->screen()->grabWindow(0, inside.x(), inside.y(), inside.width(), inside.height()).toImage().convertToFormat(
                QImage::Format_RGB32);
        const QImage own = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (screen.size() != own.size() || own.isNull())
            return 0;
        qint64 same = 0;
        for (int y = 0; y < own.height(); ++y)
            for (int x = 0; x < own.width(); ++x)
                same += screen.pixel(x, y) == own.pixel(x, y);
        return double(same) / (qint64(own.width()) * own.height());
    }

    std::function<QString(const QString&)> m_answers;
    QTimer m_poll;
    bool m_busy = false;
};

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    return QTest::qWaitFor(done, ms);
}

// Waits as the program's own event loop does, windows freed only when the
// loop comes back to them (QTest's waits free them at every turn).
bool waitInLoop(const std::function<bool()>& done, int ms = 5000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// The program's windows the X server shows, by their X window.
QList<unsigned long> programWindows()
{
    QList<unsigned long> ids;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle())
            ids << w->winId();
    return ids;
}

QString xName(unsigned long id)
{
    if (id == 0)
        return QStringLiteral("none");
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() && w->winId() == id)
            return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return QStringLiteral("0x%1").arg(id, 0, 16);
}

QPoint centreOf(QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

// Answers the program's message boxes through the X server as a user would:
// waits until the box has the keys, then clicks the button captioned
// `answer`, or moves to it with Tab and presses Enter.
class XAnswerer : public QObject {
public:
    XAnswerer(zztest::XUser& x, QString answer, bool byEnter) : m_x(x), m_answer(std::move(answer)), m_enter(byEnter)
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
        m_poll.start(20);
    }

    QList<Seen> seen;
    // Other modal dialogs too (their caption as the text): Enter answers them
    // with the button captioned `answer`, else with their default button.
    bool anyDialog = false;
    // The answer by the question's text, when not always the same one.
    std::function<QString(const QString& text)> answers;
    // Called while a box is up, before it is answered.
    std::function<void()> whileShown;

    // Questions still up long after their answer, with what the screen and
    // the program said then; each was closed so that the test goes on to fail.
    QStringList lost;

    std::string asked() const
    {
        QStringList texts;
        for (const Seen& s : seen)
            texts << s.text;
        for (const QString& l : lost)
            texts << QStringLiteral("LOST ANSWER: ") + l;
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

private:
    // Far beyond a slow machine's delay: the answer never reached the question.
    static constexpr int kLostAfterMs = 20000;

    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!dialog || (!box && !anyDialog) || m_busy || !dialog->isVisible())
            return;
        if (m_answered.contains(dialog)) {
            if (dialog == m_last && m_lastAt.elapsed() > kLostAfterMs) {
                QWidget* focus = dialog->focusWidget();
                QWidget* active = QApplication::activeWindow();
                lost << QStringLiteral("%1 (keys in %2, X active %3, active window %4)")
                            .arg(box ? box->text() : dialog->windowTitle(),
                                 focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("none"),
                                 xName(m_x.activeWindow()),
                                 active ? QString::fromLatin1(active->metaObject()->className()) : QStringLiteral("none"));
                m_last = nullptr;
                dialog->done(QDialog::Rejected);
            }
            return;
        }
        m_busy = true;
        m_answered << dialog;
        Seen s;
        s.text = box ? box->text() : dialog->windowTitle();
        const unsigned long id = dialog->winId();
        // A user answers once the question is there, has the keys and stands
        // still: the X server shows it at the size the program gave it.
        s.active = QTest::qWaitFor(
            [&] { return m_x.activeWindow() == id && dialog->isActiveWindow() && m_x.size(id) == dialog->size(); },
            10000);
        s.frame = dialog->frameGeometry();
        seen << s;
        if (whileShown)
            whileShown();
        const QString caption = answers ? answers(s.text) : m_answer;
        QList<QAbstractButton*> buttons;
        if (box)
            buttons = box->buttons();
        else
            for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
                if (b->isVisible())
                    buttons << b;
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : buttons)
            if (b->text() == caption)
                chosen = b;
        const bool named = chosen;
        if (!chosen)
            chosen = buttons.value(0);
        if (m_enter && !box && !named) {
            m_x.key("Return");
        } else if (m_enter) {
            // Enter in a dialog's field does not answer it: Tab to the button first.
            // One Tab at a time, each seen to move the focus: a second one sent
            // before the first arrives would pass the button by.
            for (int i = 0; i < 12 && dialog->focusWidget() != chosen; ++i) {
                QWidget* was = dialog->focusWidget();
                m_x.key("Tab");
                (void)QTest::qWaitFor([&] { return dialog->focusWidget() != was; }, 5000);
            }
            m_x.key("Return");
        } else {
            m_x.click(centreOf(chosen));
        }
        m_last = dialog;
        m_lastAt.start();
        m_busy = false;
    }

    zztest::XUser& m_x;
    QString m_answer;
    bool m_enter;
    QTimer m_poll;
    bool m_busy = false;
    QList<QPointer<QDialog>> m_answered;
    QPointer<QDialog> m_last;   // answered last, at m_lastAt
    QElapsedTimer m_lastAt;
};

// A click through the X server, waited for until the program has had its release.
class ReleaseCatcher : public QObject {
public:
    ReleaseCatcher() { qApp->installEventFilter(this); }
    ~ReleaseCatcher() override { qApp->removeEventFilter(this); }
    bool released = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::NonClientAreaMouseButtonRelease)
            released = true;
        return false;
    }
};

bool clickAndWait(zztest::XUser& x, QPoint global)
{
    ReleaseCatcher catcher;
    x.click(global);
    const bool seen = waitFor([&] { return catcher.released; });
    QApplication::processEvents();
    return seen;
}

// システム > 終了, by mouse.
void chooseExit(zztest::XUser& x, TMainFrm& frm)
{
    QMenuBar* bar = frm.menuBar();
    ASSERT_TRUE(clickAndWait(x, bar->mapToGlobal(bar->actionGeometry(frm.SystemMenu()->menuAction()).center())));
    ASSERT_TRUE(waitFor([&] { return frm.SystemMenu()->isVisible(); }));
    QAction* exit = frm.SystemMenu()->findChild<QAction*>(QStringLiteral("N2"));
    ASSERT_NE(exit, nullptr);
    x.click(frm.SystemMenu()->mapToGlobal(frm.SystemMenu()->actionGeometry(exit).center()));
}

// The widget that one of the given keys, sent through the X server, reaches first.
class KeyCatcher : public QObject {
public:
    explicit KeyCatcher(QList<int> keys)
        : m_keys(std::move(keys))
    {
        qApp->installEventFilter(this);
    }
    ~KeyCatcher() override { qApp->removeEventFilter(this); }
    QPointer<QWidget> receiver;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !receiver
            && m_keys.contains(static_cast<QKeyEvent*>(event)->key()))
            receiver = qobject_cast<QWidget*>(watched);
        return false;
    }

private:
    QList<int> m_keys;
};

// The title bar of a window of the work area, and its close button (global).
QStyleOptionTitleBar titleBarOption(QMdiSubWindow* sub)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    return opt;
}

QPoint closeButtonOf(QMdiSubWindow* sub)
{
    const QStyleOptionTitleBar opt = titleBarOption(sub);
    const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub);
    return sub->mapToGlobal(r.center());
}

class WindowsOnX : public WindowsWhereAUserLooks {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server: ctest -R ui_on_x";
        WindowsWhereAUserLooks::SetUp();
    }

    // A new day menu on March 10th copied through the diary's copy (its range
    // answered OK), then its editor closed again.
    bool copyTenthsMenu(TEditDiary* diary)
    {
        TEdit_DiKo* tenth = newDay(diary, QDate(2026, 3, 10));
        if (!tenth)
            return false;
        const auto realRange = diary->rangeDialog;
        diary->rangeDialog = [](TCalcFlags&, bool) { return int(zz::mrOk); };
        diary->CopyClick(ccCopy);
        diary->rangeDialog = realRange;
        QPointer<TEdit_DiKo> dayEditor = tenth;
        zz::closeEditorWindow(tenth);
        return waitInLoop([&] { return dayEditor.isNull() || !dayEditor->isVisible(); });
    }

    void TearDown() override
    {
        if (m_realBoxes)
            zz::setMsgDialogHook(testHook);
        WindowsWhereAUserLooks::TearDown();
    }

    // The program's own message boxes instead of the recording hook.
    void realBoxes()
    {
        testHook = zz::setMsgDialogHook({});
        m_realBoxes = true;
    }

    static QString wm() { return qEnvironmentVariable("ZZ_WINDOW_MANAGER", QStringLiteral("none")); }

    // The window in front of the work area.
    QMdiSubWindow* front() const
    {
        const QList<QMdiSubWindow*> stack = mdi()->subWindowList(QMdiArea::StackingOrder);
        return stack.isEmpty() ? nullptr : stack.last();
    }

    // The user's keys go to `form` of the work area, and it is in front.
    ::testing::AssertionResult hasTheFocus(QWidget* form)
    {
        QMdiSubWindow* sub = subOf(form);
        const bool ok = waitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            return QApplication::activeWindow() == frm.get() && mdi()->activeSubWindow() == sub && front() == sub
                   && focus && sub->isAncestorOf(focus);
        });
        if (ok)
            return ::testing::AssertionSuccess();
        QWidget* active = QApplication::activeWindow();
        QMdiSubWindow* now = mdi()->activeSubWindow();
        return ::testing::AssertionFailure()
               << "active window " << (active ? active->objectName().toStdString() : "none") << ", active in the area "
               << (now && now->widget() ? now->widget()->objectName().toStdString() : "none") << ", in front "
               << (front() && front()->widget() ? front()->widget()->objectName().toStdString() : "none");
    }

    // What the X server and the work area say after a window closed: the
    // main window has the keys and is the program's top window, and `form`
    // is the active window of the area, in front, and gets a key pressed
    // (`focus` of it, when given).
    ::testing::AssertionResult hasTheKeys(zztest::XUser& x, QWidget* form, QWidget* focus = nullptr)
    {
        QMdiSubWindow* sub = subOf(form);
        const unsigned long main = frm->winId();
        const auto state = [&] {
            return x.activeWindow() == main && x.topmostOf(programWindows()) == main
                   && mdi()->activeSubWindow() == sub && front() == sub;
        };
        const bool settled = waitInLoop(state, 5000);
        // Settled, it stays so: a late activation would still move it.
        waitInLoop([] { return false; }, wm() == QLatin1String("none") ? 100 : 400);
        QString where;
        if (settled && state()) {
            KeyCatcher keys({Qt::Key_Shift});
            x.key("Shift_L");
            waitInLoop([&] { return !keys.receiver.isNull(); }, 3000);
            if (keys.receiver && (focus ? keys.receiver == focus : sub->isAncestorOf(keys.receiver)))
                return ::testing::AssertionSuccess();
            where = QStringLiteral("a key went to ")
                    + (keys.receiver ? keys.receiver->objectName() + QLatin1Char('/')
                                           + QString::fromLatin1(keys.receiver->metaObject()->className())
                                     : QStringLiteral("nothing"));
        }
        QMdiSubWindow* now = mdi()->activeSubWindow();
        return ::testing::AssertionFailure()
               << "X: active " << xName(x.activeWindow()).toStdString() << ", top "
               << xName(x.topmostOf(programWindows())).toStdString() << "; area: active "
               << (now && now->widget() ? now->widget()->objectName().toStdString() : "none") << ", in front "
               << (front() && front()->widget() ? front()->widget()->objectName().toStdString() : "none")
               << "; wanted " << form->objectName().toStdString() << (where.isEmpty() ? "" : "; ")
               << where.toStdString();
    }

    // A point of its title bar that no window above it covers.
    QPoint titleBarOf(QMdiSubWindow* sub) const
    {
        const QStyleOptionTitleBar opt = titleBarOption(sub);
        const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarLabel, sub);
        const QList<QMdiSubWindow*> stack = mdi()->subWindowList(QMdiArea::StackingOrder);
        const QList<QMdiSubWindow*> above = stack.mid(stack.indexOf(sub) + 1);
        for (int dx = 0; dx < r.width() / 2; dx += 8)
            for (const int x : {r.center().x() - dx, r.center().x() + dx}) {
                const QPoint p = sub->mapTo(mdi()->viewport(), QPoint(x, r.center().y()));
                const QPoint global = mdi()->viewport()->mapToGlobal(p);
                // Nor a window of its own, as a finder placed over it.
                const QWidgetList tops = QApplication::topLevelWidgets();
                if (std::none_of(above.begin(), above.end(),
                                 [&](QMdiSubWindow* w) { return w->isVisible() && w->geometry().contains(p); })
                    && std::none_of(tops.begin(), tops.end(), [&](QWidget* w) {
                           return w != frm.get() && w->isVisible() && w->frameGeometry().contains(global);
                       }))
                    return global;
            }
        return sub->mapToGlobal(r.center());
    }

    // Types a food number into the first row of a dish through the X server
    // and leaves the cell with Esc, or makes the row whole with its quantity.
    void typeIntoDish(zztest::XUser& x, TEditRyouri* dish, bool whole)
    {
        TStringGridEx* grid = dish->grid();
        ASSERT_TRUE(clickAndWait(x, grid->viewport()->mapToGlobal(grid->cellRect(1, 1).center())));
        ASSERT_TRUE(waitFor([&] { return dish->isAncestorOf(QApplication::focusWidget()); }));
        x.type(QStringLiteral("01088"));
        const auto typed = [] {
            auto* edit = qobject_cast<zz::InplaceEdit*>(QApplication::focusWidget());
            return edit && edit->text() == QStringLiteral("01088");
        };
        ASSERT_TRUE(waitFor(typed));
        if (!whole) {
            x.key("Escape");
            ASSERT_TRUE(waitFor([&] { return !typed(); }));
            return;
        }
        x.key("Return");
        x.type(QStringLiteral("150"));
        x.key("Return");
        ASSERT_TRUE(waitFor([&] { return grid->cells(3, 1) == QStringLiteral("150.00"); }))
            << grid->cells(3, 1).toStdString();
    }

    static void typeKeys(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
    }

    static void pressKey(Qt::Key key)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    }

    zz::MsgDialogHook testHook;
    bool m_realBoxes = false;
};

// A dish closed by its frame's close button and its question answered, all
// through the X server as a user's mouse and keys: the window used before the
// dish has the keys and is in front, whatever the answer and however given.
TEST_F(WindowsOnX, ClosingADishThroughItsQuestionWithRealInputGivesTheWindowUsedBeforeBack)
{
    realBoxes();
    SCOPED_TRACE(wm().toStdString());
    zztest::XUser x;
    ASSERT_TRUE(x.ok()) << "the X server takes XTEST input";
    // The library opened from the main menu by a click.
    ASSERT_TRUE(clickAndWait(x, centreOf(frmMainMenu->button(QStringLiteral("plButton3")))));
    ASSERT_TRUE(waitFor([&] { return frm->LibraryWindow(ftCook) != nullptr; }));
    auto* library = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftCook));
    ASSERT_NE(library, nullptr);
    TEdit_DiKo* day = nullptr;

    struct Case {
        bool fromDay;      // a dish of the day menu, else of the library
        const char* answer;
        bool byEnter;      // Tab to the answer and Enter, else a click on it
        bool byFrame;      // the close button of its title bar, else its own "閉じる"
    };
    const Case cases[] = {
        {false, "いいえ", false, false}, {false, "いいえ", true, false}, {false, "はい", false, false},
        {false, "はい", true, false},    {true, "いいえ", false, false},  {true, "いいえ", true, false},
        {true, "はい", false, false},    {true, "はい", true, false},     {true, "はい", true, true},
        {false, "いいえ", false, true},
    };
    int saved = 0;
    for (const Case& c : cases) {
        const QString answer = QString::fromUtf8(c.answer);
        SCOPED_TRACE(std::string(c.fromDay ? "day-menu dish, " : "library dish, ")
                     + (c.byFrame ? "its title bar's close button, " : "閉じる, ") + c.answer
                     + (c.byEnter ? " by Enter" : " by mouse"));
        // The day-menu editor of a diary, opened after the library's cases.
        if (c.fromDay && !day) {
            TEditDiary* diary = newDiary();
            ASSERT_NE(diary, nullptr);
            day = newDay(diary, QDate(2026, 3, 10));
            ASSERT_NE(day, nullptr);
        }
        QWidget* before = c.fromDay ? static_cast<QWidget*>(day) : library;
        // The user works in it first: a click on its title bar.
        ASSERT_TRUE(clickAndWait(x, titleBarOf(subOf(before))));
        ASSERT_TRUE(waitFor([&] { return mdi()->activeSubWindow() == subOf(before); }));
        TEditRyouri* dish = nullptr;
        if (c.fromDay) {
            day->FileCreateExecute();
            QApplication::processEvents();
            dish = qobject_cast<TEditRyouri*>(mdi()->activeSubWindow() ? mdi()->activeSubWindow()->widget() : nullptr);
        } else {
            TKTFiles* dishes = zz::Libraries::Library(ftCook);
            library->SelectFolder(dishes->Root());
            library->FileCreateExecute();
            dish = dynamic_cast<TEditRyouri*>(dishes->NewItems().Get(dishes->NewItems().Count() - 1)->Form());
        }
        ASSERT_NE(dish, nullptr);
        const bool yes = answer == QStringLiteral("はい");
        if (yes)
            dish->nameBox()->setText(QStringLiteral("dish%1").arg(++saved));
        typeIntoDish(x, dish, yes);
        // The user worked in the dish: it is in front, the one used last.
        ASSERT_TRUE(waitFor([&] { return mdi()->activeSubWindow() == subOf(dish); }));

        QPointer<TEditRyouri> guard = dish;
        XAnswerer answerer(x, answer, c.byEnter);
        x.click(c.byFrame ? closeButtonOf(subOf(dish)) : centreOf(dish->button(QStringLiteral("BtnClose"))));
        ASSERT_TRUE(waitInLoop([&] { return guard.isNull() || !guard->isVisible(); }, 10000))
            << "the dish closes; asked: " << answerer.asked();
        ASSERT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
        ASSERT_EQ(answerer.seen.size(), 1) << answerer.asked();
        EXPECT_EQ(answerer.seen.first().text,
                  zz::messageText(c.fromDay ? 9 : 8).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        EXPECT_TRUE(answerer.seen.first().active) << "the question has the keys";
        EXPECT_TRUE(hasTheKeys(x, before));
        if (!c.byEnter && !yes && !c.byFrame)
            shoot(c.fromDay ? "x-closed-dish-day-menu" : "x-closed-dish-library");
    }
}

// A person's diary is disabled while it pastes copied days or takes a day
// dropped on another, each asking the user first: afterwards it is still the
// window the user works in, in front, and the keys go where they went before,
// whether the question was answered by a click or by Enter. So too after
// 計算's range question, cancelled: any modal dialog gives the keys back.
TEST_F(WindowsOnX, APasteOrADropInAPersonsDiaryLeavesItActiveWithTheFocusWhereItWas)
{
    SCOPED_TRACE(wm().toStdString());
    zztest::XUser x;
    ASSERT_TRUE(x.ok());
    auto* person = newDocument<TEditParsonal>("plButton4", ftParson);
    ASSERT_NE(person, nullptr);
    // Nothing of the basic data is asked here.
    person->reculcDialog = [](qint32*) { return int(zz::mrNo); };
    person->energyDialog = [](PData*, double*) { return false; };
    // Basic data that pass their check: leaving them for the diary asks nothing more.
    person->EditName->setText(QStringLiteral("花子"));
    person->Form().NameLeft(QStringLiteral("花子"));
    person->Form().HeightLeft(158.0);
    person->Form().WeightLeft(52.0);
    person->PDchgTab->setCurrentIndex(1);
    ASSERT_EQ(person->PDchgTab->currentIndex(), 1);
    // Its calendar and buttons on the screen.
    subOf(person)->move(0, 0);
    TPDiary* diary = person->Diary();
    ASSERT_NE(diary, nullptr);
    // A day menu on the 10th, copied; its editor closed again.
    ASSERT_TRUE(copyTenthsMenu(diary));
    ASSERT_TRUE(diary->BtnPaste->isEnabled());
    realBoxes();

    const auto cellOf = [&](int day) {
        for (int row = 1; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (diary->Calendar->GetCellText(col, row) == QString::number(day))
                    return diary->Calendar->CellRect(col, row).center();
        return QPoint(-1, -1);
    };
    enum Kind { Paste, Drop, CalcCancelled };
    struct Case {
        Kind kind;    // the copy pasted on `day`; the day `from` dropped on `day` (asked: 追 加); or 計算's range cancelled
        bool byEnter; // the question answered by Enter, else by a click
        int day;
        int from;
    };
    // The pastes fill the 20th and the 21st; each then takes the other's menu.
    const Case cases[] = {{Paste, false, 20, 0}, {Paste, true, 21, 0},         {Drop, false, 21, 20},
                          {Drop, true, 20, 21},  {CalcCancelled, false, 20, 0}, {CalcCancelled, true, 21, 0}};
    const char* const kinds[] = {"a paste", "a drop", "a calculation cancelled"};
    for (const Case& c : cases) {
        const bool drop = c.kind == Drop;
        SCOPED_TRACE(std::string(kinds[c.kind]) + (c.byEnter ? ", by Enter" : ", by click") + " on the "
                     + std::to_string(c.day));
        const QDate date(2026, 3, c.day);
        // The user works in the diary: its title bar, then the day's cell.
        ASSERT_TRUE(clickAndWait(x, titleBarOf(subOf(person))));
        const QPoint cell = cellOf(c.day);
        ASSERT_GE(cell.x(), 0);
        ASSERT_TRUE(clickAndWait(x, diary->Calendar->mapToGlobal(cell)));
        ASSERT_TRUE(waitFor([&] {
            return QApplication::focusWidget() == diary->Calendar && mdi()->activeSubWindow() == subOf(person);
        }));
        ASSERT_EQ(diary->SelectedDate(), date);
        XAnswerer answerer(x, QString::fromUtf8(drop ? "追 加" : c.kind == Paste ? "貼り付け" : "キャンセル"), c.byEnter);
        answerer.anyDialog = true;
        QWidget* focus = nullptr;
        if (drop) {
            // As the toolkit delivers the end of a drag of the other day out of this calendar.
            TDiKoFile* from = diary->KoFiles()->SerchDateItem(QDate(2026, 3, c.from));
            ASSERT_NE(from, nullptr);
            TDragDocumentMime mime;
            mime.document = from;
            mime.fileType = ftMenu;
            mime.code = from->FileCode();
            QDragEnterEvent enter(cell, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(diary->Calendar, &enter);
            ASSERT_TRUE(enter.isAccepted());
            QDropEvent dropped(QPointF(cell), Qt::CopyAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(diary->Calendar, &dropped);
            focus = diary->Calendar;
        } else {
            x.click(centreOf(c.kind == Paste ? diary->BtnPaste : diary->BtnCalc));
            ASSERT_TRUE(waitInLoop(
                [&] { return !answerer.seen.isEmpty() && !QApplication::activeModalWidget() && diary->isEnabled(); },
                10000))
                << answerer.asked();
            // The buttons take the focus by Tab only: it stays on the calendar.
            focus = diary->Calendar;
        }
        ASSERT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
        ASSERT_EQ(answerer.seen.size(), 1) << answerer.asked();
        EXPECT_EQ(answerer.seen.first().text,
                  drop ? zz::messageText(22).replace(QLatin1Char('\r'), QLatin1Char('\n'))
                       : c.kind == Paste ? QStringLiteral("貼付範囲設定") : QStringLiteral("範囲設定"));
        EXPECT_TRUE(answerer.seen.first().active) << "the question has the keys";
        EXPECT_NE(diary->KoFiles()->SerchDateItem(date), nullptr) << "the day has a menu";
        EXPECT_TRUE(hasTheKeys(x, person, focus));
        if (drop && c.byEnter)
            shoot("x-person-diary-after-drop");
    }
}

// After the work the keys are in `form`, of the main window, as the user
// finds them: the X server's active window is the main window, `form` is the
// active one of the work area, an arrow key reaches `focus` (and does there
// what `moved` says) and F1 then brings the main menu forward.
::testing::AssertionResult keysReach(zztest::XUser& x, QMdiArea* area, QMainWindow* main, QWidget* form,
                                     QWidget* focus, const char* arrow, const std::function<bool()>& moved)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    const auto state = [&] {
        return x.activeWindow() == main->winId() && QApplication::activeWindow() == main
               && area->activeSubWindow() == sub && QApplication::focusWidget() == focus;
    };
    const auto failure = [&](const char* what) {
        QWidget* f = QApplication::focusWidget();
        return ::testing::AssertionFailure()
               << what << "; X: active " << xName(x.activeWindow()).toStdString() << "; keys in "
               << (f ? f->objectName().toStdString() + "/" + f->metaObject()->className() : std::string("nothing"));
    };
    if (!waitInLoop(state, 5000))
        return failure("the keys are not in the window");
    // Settled, it stays so: a late activation would still move it.
    waitInLoop([] { return false; }, 400);
    if (!state())
        return failure("the keys moved on");
    KeyCatcher caught({Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down});
    x.key(arrow);
    if (!waitInLoop([&] { return !caught.receiver.isNull(); }, 3000) || caught.receiver != focus)
        return failure("the arrow key went elsewhere");
    if (moved && !waitInLoop(moved, 3000))
        return failure("the arrow key did nothing");
    x.key("F1");
    if (!waitInLoop([&] { return frmMainMenu && area->activeSubWindow() == frmMainMenu->parentWidget(); }, 3000))
        return failure("F1 did not bring the main menu");
    return ::testing::AssertionSuccess();
}

// A menu dragged from 献立検索 with the mouse onto a day of the diary: on an
// empty day, then on the same day again (asked 追加 or 上書き, answered by a
// click or by Enter). Afterwards the diary that took the menu has the keys,
// not the finder the drag came from, and the finder is still in view for
// the next drag.
TEST_F(WindowsOnX, TheKeysAfterAMenuDraggedFromTheFinderAreInTheDiary)
{
    realBoxes();
    SCOPED_TRACE(wm().toStdString());
    zztest::XUser x;
    ASSERT_TRUE(x.ok());
    Zezozida->RWCon()->executeScript(R"SQL(
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (21, '朝定食', '2026-01-02 00:00:00', 3, 0);
INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (21, 1, 1, 1, '朝A', 1, '2026-01-02 00:00:00', '');
INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (21, 1, 1, 0, '01088', 82, 150, 150, 1);
)SQL");
    zz::Libraries::SetLibrary(ftMenu, nullptr);
    TEditDiary* diary = newDiary();
    ASSERT_NE(diary, nullptr);
    subOf(diary)->move(0, 0);
    diary->SelectDate(QDate(2026, 3, 1));
    ASSERT_TRUE(clickAndWait(x, centreOf(diary->BtnFind)));
    TKoFinder* finder = nullptr;
    ASSERT_TRUE(waitInLoop([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TKoFinder*>(w); f && f->isVisible())
                finder = f;
        return finder != nullptr;
    }));
    // Once a window manager has framed it, the finder is placed once more:
    // the user moves it only after that.
    ASSERT_TRUE(waitInLoop([&] { return !finder->findChild<QObject*>(QStringLiteral("zzPlaceWhenFramed")); }));
    // The user moves the finder off the calendar the menu is dragged onto.
    const QRect calendar(diary->Calendar->mapToGlobal(QPoint(0, 0)), diary->Calendar->size());
    const QRect screen = finder->screen()->availableGeometry();
    const QPoint aside = calendar.right() + 8 + finder->frameGeometry().width() <= screen.right()
                             ? QPoint(calendar.right() + 8, calendar.top())
                             : QPoint(screen.right() - finder->frameGeometry().width(), calendar.bottom() + 8);
    finder->move(aside);
    ASSERT_TRUE(waitInLoop([&] { return !finder->frameGeometry().intersects(calendar); }))
        << "the finder stays over the calendar";
    finder->SelectFolder(zz::Libraries::Library(ftMenu)->Root());
    ASSERT_EQ(finder->ListView1->topLevelItemCount(), 1);
    QTreeWidgetItem* menu = finder->ListView1->topLevelItem(0);

    const auto cellOf = [&](int day) {
        for (int row = 1; row < 7; ++row)
            for (int col = 0; col < 7; ++col)
                if (diary->Calendar->GetCellText(col, row) == QString::number(day))
                    return diary->Calendar->mapToGlobal(diary->Calendar->CellRect(col, row).center());
        return QPoint(-1, -1);
    };
    struct Case {
        const char* answer; // the question's answer; nullptr: not asked
        bool byEnter;
    };
    const Case cases[] = {{nullptr, false}, {"追 加", false}, {"上書き", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "an empty day");
        // The user clicks the 12th, picks the menu in the finder, then drags it onto the 12th.
        const QPoint to = cellOf(12);
        ASSERT_GE(to.x(), 0);
        // Back from the main menu that F1 brought forward after the last drop.
        mdi()->setActiveSubWindow(subOf(diary));
        ASSERT_TRUE(waitInLoop([&] { return front() == subOf(diary); }));
        ASSERT_TRUE(clickAndWait(x, to));
        ASSERT_EQ(diary->SelectedDate(), QDate(2026, 3, 12));
        const QPoint from = finder->ListView1->viewport()->mapToGlobal(finder->ListView1->visualItemRect(menu).center());
        // The press on the row picks the menu, and the drag starts from it: a
        // click on the row just before would make the press a double click,
        // which opens the menu instead.
        x.moveTo(from);
        x.press();
        ASSERT_TRUE(waitInLoop([&] {
            return x.activeWindow() == finder->winId() && finder->ListView1->currentItem() == menu;
        }));
        XAnswerer answerer(x, QString::fromUtf8(c.answer ? c.answer : ""), c.byEnter);
        // The moves and the release come from a timer: once the drag has
        // begun, the program waits for the release in a loop of its own,
        // below which a loop of the test would never return.
        int step = 0;
        QTimer hand;
        hand.setInterval(30);
        QObject::connect(&hand, &QTimer::timeout, [&] {
            if (++step <= 20) {
                x.moveTo(from + (to - from) * step / 20);
                return;
            }
            hand.stop();
            x.release();
        });
        hand.start();
        ASSERT_TRUE(waitInLoop([&] { return !hand.isActive(); }, 10000)) << "the drag ended";
        ASSERT_TRUE(waitInLoop(
            [&] {
                return answerer.seen.size() == (c.answer ? 1 : 0) && !QApplication::activeModalWidget()
                       && diary->isEnabled() && diary->KoFiles()->SerchDateItem(QDate(2026, 3, 12));
            },
            10000))
            << answerer.asked();
        ASSERT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
        TDiKoFile* day = diary->KoFiles()->SerchDateItem(QDate(2026, 3, 12));
        ASSERT_NE(day, nullptr) << "the menu reached the day";
        EXPECT_TRUE(keysReach(x, mdi(), frm.get(), diary, diary->Calendar, "Right",
                              [&] { return diary->SelectedDate() == QDate(2026, 3, 13); }))
            << answerer.asked();
        if (c.byEnter)
            shoot("x-diary-after-finder-drop");
    }
}

// Two dialogs in a row: the basic data's recalculation prompt followed by
// the energy dialog, and a paste over a day that has a menu (the range, then
// the copy's way). Afterwards the window the user worked in has the keys.
TEST_F(WindowsOnX, TheKeysAfterTwoDialogsInARowAreInTheWindowTheUserWorksIn)
{
    realBoxes();
    SCOPED_TRACE(wm().toStdString());
    zztest::XUser x;
    ASSERT_TRUE(x.ok());
    auto* person = newDocument<TEditParsonal>("plButton4", ftParson);
    ASSERT_NE(person, nullptr);
    subOf(person)->move(0, 0);
    TPDiary* diary = person->Diary();
    ASSERT_NE(diary, nullptr);
    // The basic data typed through the X server: name, age, height, weight.
    const auto typeInto = [&](QLineEdit* field, const char* text) {
        ASSERT_TRUE(clickAndWait(x, centreOf(field)));
        ASSERT_TRUE(waitInLoop([&] { return QApplication::focusWidget() == field; }));
        field->selectAll();
        x.type(QString::fromLatin1(text));
        ASSERT_TRUE(waitInLoop([&] { return field->text() == QLatin1String(text); }))
            << text << " typed, the field has " << field->text().toStdString();
    };
    typeInto(person->EditName, "Hanako");
    typeInto(person->EditOlder, "30");
    typeInto(person->EditHeight, "158");
    typeInto(person->EditWeight, "52");
    {
        SCOPED_TRACE("the recalculation prompt, then the energy dialog");
        XAnswerer answerer(x, QString(), false);
        answerer.anyDialog = true;
        answerer.answers = [](const QString& title) {
            return title == QStringLiteral("食事摂取基準の再計算") ? QStringLiteral("はい") : QStringLiteral("設　定");
        };
        QTabBar* pages = person->PageControl2->tabBar();
        x.click(pages->mapToGlobal(pages->tabRect(1).center()));
        ASSERT_TRUE(waitInLoop([&] { return answerer.seen.size() >= 2 && !QApplication::activeModalWidget(); },
                               20000))
            << answerer.asked();
        ASSERT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
        EXPECT_EQ(person->PageControl2->currentIndex(), 1);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && person->isAncestorOf(focus)) << answerer.asked();
        // Looked at before F1 brings the main menu over it.
        shoot("x-person-after-energy-dialog");
        EXPECT_TRUE(keysReach(x, mdi(), frm.get(), person, focus, "Down", {})) << answerer.asked();
    }

    // The diary's page; the 10th's menu copied, pasted on the 20th, then
    // pasted on the 20th again.
    // F1 above brought the main menu in front: the user goes back to the person first.
    ASSERT_TRUE(clickAndWait(x, titleBarOf(subOf(person))));
    QTabBar* tabs = person->PDchgTab->tabBar();
    ASSERT_TRUE(clickAndWait(x, tabs->mapToGlobal(tabs->tabRect(1).center())));
    ASSERT_TRUE(waitInLoop([&] { return person->PDchgTab->currentIndex() == 1 && !QApplication::activeModalWidget(); }))
        << "page " << person->PDchgTab->currentIndex() << ", asked: "
        << (QApplication::activeModalWidget() ? QApplication::activeModalWidget()->windowTitle().toStdString() + " / "
                                                    + QApplication::activeModalWidget()->metaObject()->className()
                                              : std::string("nothing"));
    ASSERT_TRUE(copyTenthsMenu(diary));
    QPoint cell(-1, -1);
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (diary->Calendar->GetCellText(col, row) == QStringLiteral("20"))
                cell = diary->Calendar->mapToGlobal(diary->Calendar->CellRect(col, row).center());
    ASSERT_GE(cell.x(), 0);
    for (const int dialogs : {1, 2}) {
        SCOPED_TRACE(dialogs == 1 ? "a paste on an empty day" : "a paste over a day with a menu");
        ASSERT_TRUE(clickAndWait(x, titleBarOf(subOf(person))));
        ASSERT_TRUE(clickAndWait(x, cell));
        ASSERT_EQ(diary->SelectedDate(), QDate(2026, 3, 20));
        XAnswerer answerer(x, QString(), false);
        answerer.anyDialog = true;
        answerer.answers = [](const QString& text) {
            return text == QStringLiteral("貼付範囲設定") ? QStringLiteral("貼り付け") : QStringLiteral("上書き");
        };
        x.click(centreOf(diary->BtnPaste));
        ASSERT_TRUE(waitInLoop(
            [&] {
                return answerer.seen.size() == dialogs && !QApplication::activeModalWidget() && diary->isEnabled();
            },
            20000))
            << answerer.asked();
        ASSERT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
        EXPECT_NE(diary->KoFiles()->SerchDateItem(QDate(2026, 3, 20)), nullptr);
        EXPECT_TRUE(keysReach(x, mdi(), frm.get(), person, diary->Calendar, "Right",
                              [&] { return diary->SelectedDate() == QDate(2026, 3, 21); }))
            << answerer.asked();
    }
}

// The windows the program places beside the diary stand wholly on the
// screen, with the frame a window manager draws around them, as the X server
// shows them: the menu finder, the batch edit and the batch edit's dish
// finder, with the diary at the top-left and at the edges of the frame. The
// dish finder stays clear of the batch edit it serves.
TEST_F(WindowsOnX, TheWindowsPlacedBesideTheDiaryLieWhollyOnTheScreen)
{
    SCOPED_TRACE(wm().toStdString());
    zztest::XUser x;
    ASSERT_TRUE(x.ok());
    TEditDiary* diary = newDiary();
    ASSERT_NE(diary, nullptr);
    const QRect screen = available();
    const bool managed = wm() != QLatin1String("none");
    // Where the X server shows a window once it is framed (under a window
    // manager) and has stopped moving: what the user finds.
    const auto shownAt = [&](QWidget* w) {
        QRect last;
        int still = 0;
        waitInLoop(
            [&] {
                const QRect now = x.frame(w->winId());
                const bool framed = !managed || now.size() != w->size();
                still = framed && now == last ? still + 1 : 0;
                last = now;
                return still >= 20;
            },
            10000);
        return last;
    };
    const auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x"
               + std::to_string(r.height());
    };
    // Where the diary opened, then at the top-left corner and at the edges.
    const std::optional<Edge> places[] = {std::nullopt, std::nullopt, Edge::Right, Edge::Bottom, Edge::BottomRight};
    bool opened = true;
    for (const std::optional<Edge>& edge : places) {
        SCOPED_TRACE(edge ? edgeName(*edge) : opened ? "where it opened" : "top-left corner");
        if (edge) {
            toEdge(diary, *edge, QSize(560, 430));
        } else if (!opened) {
            subOf(diary)->resize(QSize(560, 430).expandedTo(subOf(diary)->minimumSizeHint()));
            subOf(diary)->move(0, 0);
        }
        opened = false;

        click(diary->BtnFind);
        auto* menus = diary->findChild<TKoFinder*>();
        ASSERT_NE(menus, nullptr);
        const QRect menusAt = shownAt(menus);
        EXPECT_TRUE(screen.contains(menusAt)) << "the menu finder at " << text(menusAt);
        click(menus->findChild<QPushButton*>(QStringLiteral("BtnClose")));

        click(diary->BtnBatch);
        QPointer<TfrmBatch> batch = diary->findChild<TfrmBatch*>();
        ASSERT_TRUE(batch);
        const QRect batchAt = shownAt(batch);
        EXPECT_TRUE(screen.contains(batchAt)) << "the batch edit at " << text(batchAt);
        click(batch->BitBtn13);
        auto* dishes = batch->findChild<TRyFinder*>();
        ASSERT_NE(dishes, nullptr);
        const QRect dishesAt = shownAt(dishes);
        EXPECT_TRUE(screen.contains(dishesAt)) << "its dish finder at " << text(dishesAt);
        EXPECT_FALSE(dishesAt.intersects(x.frame(batch->winId())))
            << "its dish finder at " << text(dishesAt) << " over the batch edit at " << text(batchAt);
        if (edge == Edge::BottomRight)
            shoot("x-batch-edit-dish-finder");
        click(dishes->findChild<QPushButton*>(QStringLiteral("BtnClose")));
        click(batch->CloseBtn);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (batch)
            delete batch.data();
    }
}

// At the exit an unsaved dish behind the library asks its question: the dish
// comes in front first, so that the user sees what the question is about.
TEST_F(WindowsOnX, TheExitQuestionOfAnUnsavedWindowComesWithThatWindowInFront)
{
    realBoxes();
    SCOPED_TRACE(wm().toStdString());
    zztest::XUser x;
    ASSERT_TRUE(x.ok());
    ASSERT_TRUE(clickAndWait(x, centreOf(frmMainMenu->button(QStringLiteral("plButton3")))));
    auto* library = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftCook));
    ASSERT_NE(library, nullptr);
    TKTFiles* dishes = zz::Libraries::Library(ftCook);
    library->SelectFolder(dishes->Root());
    library->FileCreateExecute();
    auto* dish = dynamic_cast<TEditRyouri*>(dishes->NewItems().Get(dishes->NewItems().Count() - 1)->Form());
    ASSERT_NE(dish, nullptr);
    typeIntoDish(x, dish, false);
    // The user goes back to the library, which covers the dish.
    ASSERT_TRUE(clickAndWait(x, titleBarOf(subOf(library))));
    ASSERT_TRUE(waitFor([&] { return front() == subOf(library); }));

    QMdiSubWindow* frontAtQuestion = nullptr;
    QMdiSubWindow* activeAtQuestion = nullptr;
    XAnswerer answerer(x, QString(), false);
    answerer.answers = [](const QString& text) {
        return text == zz::messageText(44).replace(QLatin1Char('\r'), QLatin1Char('\n')) ? QStringLiteral("はい")
                                                                                        : QStringLiteral("キャンセル");
    };
    answerer.whileShown = [&] {
        if (answerer.seen.size() == 2) {
            frontAtQuestion = front();
            activeAtQuestion = mdi()->activeSubWindow();
            shoot("x-exit-question");
        }
    };
    chooseExit(x, *frm);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitInLoop([&] { return answerer.seen.size() >= 2 && !QApplication::activeModalWidget(); }, 10000))
        << answerer.asked();
    ASSERT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
    EXPECT_EQ(answerer.seen[1].text, zz::messageText(8).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    EXPECT_EQ(frontAtQuestion, subOf(dish)) << "the dish in front while its question is up";
    EXPECT_EQ(activeAtQuestion, subOf(dish));
    // Cancelled: the program goes on with the dish open.
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(dish->isVisible());
}

// The backup window closes the main menu while it is open; the main menu made
// again when it closes stands where the first one stood.
TEST_F(WindowsOnX, TheMainMenuKeepsItsPlaceAfterTheBackupWindowCloses)
{
    realBoxes();
    SCOPED_TRACE(wm().toStdString());
    zztest::XUser x;
    ASSERT_TRUE(x.ok());
    const QRect place = subOf(frmMainMenu)->geometry();
    XAnswerer answerer(x, QStringLiteral("はい"), false);
    ASSERT_TRUE(clickAndWait(x, centreOf(frmMainMenu->button(QStringLiteral("plButton6")))));
    ASSERT_TRUE(waitInLoop([&] { return frm->BackUpWindow() != nullptr && frmMainMenu == nullptr; }, 10000))
        << answerer.asked();
    ASSERT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
    QWidget* backUp = frm->BackUpWindow();
    shoot("x-backup-window");
    x.click(closeButtonOf(subOf(backUp)));
    ASSERT_TRUE(waitInLoop([&] { return frm->BackUpWindow() == nullptr && frmMainMenu != nullptr; }, 10000));
    ASSERT_TRUE(waitInLoop([&] { return frmMainMenu->isVisible(); }));
    EXPECT_EQ(subOf(frmMainMenu)->geometry(), place);
    EXPECT_TRUE(hasTheKeys(x, frmMainMenu));
    shoot("x-main-menu-after-backup");
}

TEST_F(WindowsOnX, TheRegistrationQuestionHasTheFocusAboveTheOpenFinder)
{
    realBoxes();
    SCOPED_TRACE(wm().toStdString());
    TEditDiary* diary = newDiary();
    ASSERT_NE(diary, nullptr);
    TEdit_DiKo* day = newDay(diary, QDate(2026, 3, 10));
    ASSERT_NE(day, nullptr);
    toEdge(day, Edge::BottomRight, QSize(860, 600));
    click(day->BitBtn13);
    TRyFinder* finder = day->Finder();
    ASSERT_NE(finder, nullptr);
    // The user looks for a dish in the finder, then clicks "保存" in the editor:
    // the click asks the X server to activate the main window.
    finder->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(finder, 3000));
    Answerer answerer([](const QString&) { return QStringLiteral("いいえ"); });
    answerer.whileShown = [this] { shoot("registration-question"); };
    frm->activateWindow();
    click(day->BitBtn11);
    ASSERT_EQ(answerer.seen.size(), 1);
    const Seen& q = answerer.seen.first();
    EXPECT_EQ(q.text, zz::messageText(6).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    EXPECT_TRUE(q.active) << "the question has the focus";
    EXPECT_TRUE(q.frame.intersects(finder->frameGeometry())) << "it stands over the finder";
    EXPECT_GT(q.shown, 0.97) << "nothing covers the question";
    // Answered, the editor has the focus again and the finder stays open.
    EXPECT_TRUE(hasTheFocus(day));
    EXPECT_TRUE(finder->isVisible());
    shoot("registration-answered");
}

TEST_F(WindowsOnX, FindersAtTheBottomRightCornerAreMadeSmallerAndNeverCoverTheColumnsTheUserReads)
{
    SCOPED_TRACE(wm().toStdString());
    ASSERT_EQ(frm->screen()->geometry().size(), QSize(1280, 800));
    const int settle = wm() == QLatin1String("none") ? 50 : 400;
    // Whether a window of `usable` size fits beside `field` inside `room`.
    const auto roomBeside = [](const QRect& field, const QRect& room, const QSize& usable) {
        const int left = field.left() - room.left() - 4, right = room.right() - field.right() - 4;
        const int above = field.top() - room.top() - 4, below = room.bottom() - field.bottom() - 4;
        return (std::max(left, right) >= usable.width() && room.height() >= usable.height())
               || (std::max(above, below) >= usable.height() && room.width() >= usable.width());
    };

    // A dish in the library, to be added to a day menu through the finder.
    Zezozida->RWCon()->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES (15, 'ごはん', 1, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES (15, '01088', 82, 0, 150, 150, 1);
)SQL");
    zz::Libraries::SetLibrary(ftCook, nullptr);
    TEditDiary* diary = newDiary();
    ASSERT_NE(diary, nullptr);
    TEdit_DiKo* day = newDay(diary, QDate(2026, 3, 10));
    ASSERT_NE(day, nullptr);
    // The editor at its own size in the corner, then filling nearly the whole frame.
    for (const QSize size : {QSize(860, 600), QSize(1180, 700)}) {
        SCOPED_TRACE(size.width());
        toEdge(day, Edge::BottomRight, size);
        click(day->BitBtn13);
        TRyFinder* finder = day->Finder();
        ASSERT_NE(finder, nullptr);
        // A window manager frames it, and it is placed once more.
        if (wm() != QLatin1String("none")) {
            EXPECT_TRUE(waitFor([&] { return finder->frameGeometry() != finder->geometry(); }, 3000));
        }
        QTest::qWait(settle);
        const QSize wished = finder->frameGeometry().size();
        if (day->ListView1->topLevelItemCount() == 0) {
            TKTFiles* dishes = zz::Libraries::Library(ftCook);
            finder->SelectFolder(dishes->Root());
            ASSERT_GT(finder->ListView1->topLevelItemCount(), 0);
            finder->ListView1->setCurrentItem(finder->ListView1->topLevelItem(0));
            click(finder->findChild<QPushButton*>(QStringLiteral("BtnAddRy")));
            ASSERT_EQ(day->ListView1->topLevelItemCount(), 1);
        }
        const QRect field = zz::globalRect(day->TabControl1).united(zz::globalRect(day->Panels));
        const QRect read = finder->ReadColumn();
        const QRect frame = frameOnScreen(finder);
        const auto where = [&] {
            const auto r = [](const QRect& q) {
                return std::to_string(q.x()) + "," + std::to_string(q.y()) + " " + std::to_string(q.width()) + "x"
                       + std::to_string(q.height());
            };
            return "frame " + r(frame) + ", field " + r(field) + ", read " + r(read);
        };
        EXPECT_TRUE(available().contains(frame)) << where();
        EXPECT_FALSE(frame.intersects(read)) << "the dish names stay in view: " << where();
        const QSize usable = zz::usableSize(finder) + (wished - finder->size());
        if (roomBeside(field, available(), usable)) {
            EXPECT_FALSE(frame.intersects(field)) << "made smaller beside the tabs and list";
        }
        EXPECT_GE(frame.width(), usable.width());
        EXPECT_GE(frame.height(), usable.height());
        if (size.width() == 860)
            shoot("corner-dish-finder");
        click(finder->findChild<QPushButton*>(QStringLiteral("BtnClose")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(day->Finder(), nullptr);
    }

    // The food finder of a dish editor, a window of the frame.
    auto* dish = newDocument<TEditRyouri>("plButton3", ftCook);
    ASSERT_NE(dish, nullptr);
    TStringGridEx* grid = dish->grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 1).center());
    typeKeys(QStringLiteral("01088"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(grid->cells(1, 1), QStringLiteral("01088"));
    const QRect area(mdi()->viewport()->mapToGlobal(QPoint(0, 0)), mdi()->viewport()->size());
    for (const QSize size : {QSize(720, 480), QSize(1180, 700)}) {
        SCOPED_TRACE(size.width());
        toEdge(dish, Edge::BottomRight, size);
        click(dish->button(QStringLiteral("BtnSerch")));
        TZaiFinder* finder = dish->zaiFinder();
        ASSERT_NE(finder, nullptr);
        QTest::qWait(settle);
        const QRect frame = frameOnScreen(finder);
        const QRect field = zz::globalRect(grid);
        const QRect read = finder->ReadColumn();
        ASSERT_TRUE(read.isValid());
        EXPECT_TRUE(area.contains(frame));
        EXPECT_FALSE(frame.intersects(read)) << "the food numbers and names stay in view";
        const QSize usable = zz::usableSize(finder) + (zz::windowFrame(finder)->size() - finder->size());
        if (roomBeside(field, area, usable)) {
            EXPECT_FALSE(frame.intersects(field)) << "made smaller beside the grid";
        }
        EXPECT_GE(frame.width(), usable.width());
        EXPECT_GE(frame.height(), usable.height());
        if (size.width() == 720)
            shoot("corner-food-finder");
        zz::windowFrame(finder)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dish->zaiFinder(), nullptr);
    }
}

} // namespace

namespace {

// A backup file dropped on the backup window's panel, as the toolkit
// delivers a drop from a file manager; after the test's turn, so that the
// questions it asks are answered through the X server meanwhile.
void dropLater(TfrmBackUp* backUp, const QString& file)
{
    QTimer::singleShot(0, backUp->DropPanel, [panel = backUp->DropPanel, file] {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        const QPoint at = panel->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(panel, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(panel, &drop);
    });
}

using zztest::shownFoodEditor;

QString boxText(const QString& text)
{
    return QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// The road back from damage through the X server, with the program's own
// message boxes answered by the keys and the mouse: damage met under the
// running program (保存 refused, naming the file), or found by the start (the
// recovery window); a spoilt backup refused (its message closed with Enter,
// then a click: the program goes on), the program's own backup restored
// through the backup window; then, without a restart, the food master shows
// all its columns and its food groups and a new food its nutrient fields, and
// the exit ends the error log normally.
TEST(RoadBackOnX, AfterTheRestoreTheProgramIsWholeWithoutARestart)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server: ctest -R ui_on_x";
    const std::string wm = qEnvironmentVariable("ZZ_WINDOW_MANAGER", QStringLiteral("none")).toStdString();
    SCOPED_TRACE(wm);
    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "damage found by the start" : "damage met while working");
        const char* const row = atStart ? "start" : "working";
        zztest::DataDir dd;
        if (!dd.ok())
            GTEST_SKIP() << "shipped databases not generated";
        const QString ktc = dd.file(QStringLiteral("KTC.mdb"));
        QTemporaryDir backups;
        const QString good = backups.filePath(QStringLiteral("good.KTB"));
        const QString spoilt = backups.filePath(QStringLiteral("spoilt.KTB"));
        QApplication::setQuitOnLastWindowClosed(false);
        {
            // The data and its backup, written by an earlier run.
            const zz::MsgDialogHook previous = zz::setMsgDialogHook([](const zz::MsgRequest& r) {
                return r.buttons == zz::mbOK ? int(zz::mrOk) : r.text == zz::messageText(44) ? int(zz::mrYes) : int(zz::mrNo);
            });
            TMainFrm frm;
            frm.FormCreate();
            ASSERT_FALSE(frm.StartingErrorOccurred());
            Zezozida->RWCon()->executeScript(zztest::seedPerson() + zztest::seed());
            ASSERT_TRUE(Zezozida->CreateBackUp(good));
            frm.close();
            frm.FormDestroy();
            zz::setMsgDialogHook(previous);
        }
        ASSERT_TRUE(QFile::copy(good, spoilt));
        ASSERT_TRUE(zztest::spoilMember(spoilt, QStringLiteral("KTC.mdb")));
        if (atStart) {
            ASSERT_TRUE(zztest::scramblePages(ktc, 2, 3));
        }

        // The program's own boxes from here on, answered through the X server:
        // by Enter (Tab to はい for a question), as the user closed them.
        const zz::MsgDialogHook testHook = zz::setMsgDialogHook({});
        zztest::XUser x;
        ASSERT_TRUE(x.ok());
        XAnswerer answerer(x, QStringLiteral("はい"), true);
        // Nothing edited is kept at the exit, and no backup made there.
        answerer.answers = [](const QString& text) {
            return text == boxText(zz::messageText(8)) || text == boxText(zz::messageText(45)) ? QStringLiteral("いいえ")
                                                                                              : QStringLiteral("はい");
        };
        const auto seenText = [&](const QString& text) {
            return std::any_of(answerer.seen.cbegin(), answerer.seen.cend(),
                               [&](const Seen& s) { return s.text == boxText(text); });
        };
        const auto settled = [&] { return !QApplication::activeModalWidget(); };
        std::optional<TMainFrm> frm(std::in_place);
        frm->FormCreate();
        frm->setGeometry(frm->screen()->availableGeometry());
        frm->show();
        // On an X server the activation comes a moment after the window is shown.
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&*frm, 10000));
        const QString damaged = zz::damagedFileText(QStringLiteral("KTC.mdb"));

        if (atStart) {
            ASSERT_TRUE(waitInLoop([&] { return frm->BackUpWindow() && !answerer.seen.isEmpty() && settled(); },
                                   30000))
                << answerer.asked();
            EXPECT_TRUE(frm->StartingErrorOccurred());
            EXPECT_TRUE(answerer.seen.first().text.startsWith(boxText(damaged))) << answerer.asked();
        } else {
            ASSERT_FALSE(frm->StartingErrorOccurred()) << answerer.asked();
            const QString damage = zztest::damageUnseen(ktc, QStringLiteral("name = 'D_Ry_s' AND pagetype = 'leaf'"));
            if (damage == zztest::kNoDbstat) {
                zz::setMsgDialogHook(testHook);
                GTEST_SKIP() << damage.toStdString();
            }
            ASSERT_TRUE(damage.isEmpty()) << damage.toStdString();
            // A read meets the damage (the rows of a diary): the user is told
            // once, writes are held, and the backup window comes up.
            EXPECT_THROW(Zezozida->RWCon()->query(QStringLiteral("SELECT sum(Syoumi) FROM D_Ry_s WHERE Diary = 50")),
                         zz::db::DbError);
            ASSERT_TRUE(waitInLoop([&] { return frm->BackUpWindow() && !answerer.seen.isEmpty() && settled(); }, 30000))
                << answerer.asked();
            EXPECT_EQ(answerer.seen.first().text,
                      boxText(zz::damageWhileWorkingText(QStringLiteral("KTC.mdb")) + QStringLiteral("\r")
                              + QDir::toNativeSeparators(ktc)));
            // The person, renamed and saved with the keys and the mouse.
            ASSERT_TRUE(frm->ShowLibrary(ftParson));
            TKTFile* person = zz::Libraries::Library(ftParson)->GetItem(70);
            ASSERT_NE(person, nullptr);
            person->Open(frm->LibraryWindow(ftParson));
            auto* ed = dynamic_cast<TEditParsonal*>(person->Form());
            ASSERT_NE(ed, nullptr);
            ed->reculcDialog = [](qint32*) { return int(zz::mrNo); };
            // It opens on its diary: the basic data's tab first.
            ASSERT_TRUE(waitFor([&] { return ed->PDchgTab->isVisible(); }));
            QTabBar* tabs = ed->PDchgTab->tabBar();
            ASSERT_TRUE(clickAndWait(x, tabs->mapToGlobal(tabs->tabRect(0).center())));
            ASSERT_TRUE(waitFor([&] { return ed->EditName->isVisible(); })) << answerer.asked();
            ASSERT_TRUE(clickAndWait(x, ed->EditName->mapToGlobal(QPoint(5, ed->EditName->height() / 2))));
            ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == ed->EditName; }));
            x.key("End");
            x.type(QStringLiteral("A"));
            ASSERT_TRUE(waitFor([&] { return ed->EditName->text() == QStringLiteral("佐藤A"); }));
            x.click(centreOf(ed->BtnSave));
            const QString refused = QStringLiteral("保存中にエラーが発生しました。\r")
                + zz::writesHeldText(QStringLiteral("KTC.mdb"));
            ASSERT_TRUE(waitInLoop([&] { return seenText(refused) && settled(); }, 30000)) << answerer.asked();
            ASSERT_TRUE(Zezozida->DamageSeen());
            for (const Seen& s : answerer.seen)
                EXPECT_FALSE(s.text.contains(boxText(zz::messageText(58)))) << answerer.asked();
        }
        auto* backUp = qobject_cast<TfrmBackUp*>(frm->BackUpWindow());
        ASSERT_NE(backUp, nullptr);
        ASSERT_TRUE(waitFor([&] { return backUp->DropPanel->isVisible(); })) << "the window opens on 読み込み";
        shootScreen(frm->screen(), (std::string("x-road-") + row + "-backup-window").c_str());

        const QString confirmSpoilt = QStringLiteral("\"") + spoilt + QStringLiteral("\"を読み込みます。よろしいですか？");
        if (!atStart) {
            // A spoilt backup: refused, naming the member; the message closed
            // with Enter, then the user clicks into the main window.
            const int before = int(answerer.seen.size());
            dropLater(backUp, spoilt);
            ASSERT_TRUE(waitInLoop([&] { return answerer.seen.size() >= before + 2 && settled(); }, 60000))
                << answerer.asked();
            EXPECT_EQ(answerer.seen[before].text, boxText(confirmSpoilt));
            EXPECT_EQ(answerer.seen[before + 1].text,
                      boxText(QStringLiteral("バックアップ読み込み中にエラーが発生しました。\r対象ファイル：KTC.mdb")));
            ASSERT_TRUE(clickAndWait(x, centreOf(frm->mdiArea()->viewport())));
            ASSERT_TRUE(waitInLoop([&] { return frm->isVisible() && backUp->isEnabled(); }, 5000));
            EXPECT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
        }

        // The program's own backup: restored, and the program made whole.
        const int before = int(answerer.seen.size());
        dropLater(backUp, good);
        ASSERT_TRUE(waitInLoop([&] { return seenText(QStringLiteral("バックアップの読み込みが完了しました。")) && settled(); },
                               120000))
            << answerer.asked() << dd.log().toStdString();
        EXPECT_EQ(answerer.seen[before].text,
                  boxText(QStringLiteral("\"") + good + QStringLiteral("\"を読み込みます。よろしいですか？")));
        EXPECT_FALSE(Zezozida->DamageSeen());
        EXPECT_FALSE(frm->StartingErrorOccurred());
        x.click(closeButtonOf(qobject_cast<QMdiSubWindow*>(backUp->parentWidget())));
        ASSERT_TRUE(waitInLoop([&] { return !frm->BackUpWindow() && frmMainMenu && frmMainMenu->isVisible(); }, 10000));

        // 材料データ from the main menu: every column and the food groups.
        ASSERT_TRUE(clickAndWait(x, centreOf(frmMainMenu->button(QStringLiteral("plButton5")))));
        ASSERT_TRUE(waitInLoop([&] { return frm->FoodMasterWindow() && frm->FoodMasterWindow()->isVisible() && settled(); },
                               30000))
            << answerer.asked();
        auto* master = qobject_cast<TZaiSctFrm*>(frm->FoodMasterWindow());
        ASSERT_NE(master, nullptr);
        EXPECT_GE(master->ZaiList()->columnCount(), 10);
        EXPECT_GT(master->GunTree()->topLevelItemCount(), 0);
        EXPECT_GT(master->ZaiList()->topLevelItemCount(), 0);
        shootScreen(frm->screen(), (std::string("x-road-") + row + "-food-master").c_str());
        // 材料作成: the food editor with its nutrient fields and its groups.
        QPushButton* create = nullptr;
        for (QPushButton* b : master->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("材料作成"))
                create = b;
        ASSERT_NE(create, nullptr);
        ASSERT_TRUE(clickAndWait(x, centreOf(create)));
        ASSERT_TRUE(waitInLoop([&] { return shownFoodEditor() != nullptr; }, 10000));
        TFrmZaiEdit* food = shownFoodEditor();
        EXPECT_GE(food->NutEditCount(), 10);
        EXPECT_GT(food->CmbGun()->count(), 0);
        shootScreen(frm->screen(), (std::string("x-road-") + row + "-food-editor").c_str());
        EXPECT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
        // Both closed with their 閉じる: the main menu is back.
        const auto closeButton = [](QWidget* window, QWidget* other) -> QPushButton* {
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("閉じる") && b->isVisible() && !(other && other->isAncestorOf(b)))
                    return b;
            return nullptr;
        };
        QPointer<TFrmZaiEdit> foodGuard = food;
        QPushButton* closeFood = closeButton(food, nullptr);
        ASSERT_NE(closeFood, nullptr);
        ASSERT_TRUE(clickAndWait(x, centreOf(closeFood)));
        ASSERT_TRUE(waitInLoop([&] { return (foodGuard.isNull() || !foodGuard->isVisible()) && settled(); }, 10000))
            << answerer.asked();
        QPushButton* closeMaster = closeButton(master, nullptr);
        ASSERT_NE(closeMaster, nullptr);
        ASSERT_TRUE(clickAndWait(x, centreOf(closeMaster)));
        ASSERT_TRUE(waitInLoop([&] { return !frm->FoodMasterWindow() && frmMainMenu && frmMainMenu->isVisible() && settled(); },
                               10000))
            << answerer.asked();

        // The exit, as the user leaves: システム > 終了, はい.
        chooseExit(x, *frm);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        ASSERT_TRUE(waitInLoop([&] { return !frm->isVisible() && settled(); }, 30000)) << answerer.asked();
        EXPECT_TRUE(seenText(zz::messageText(44))) << answerer.asked();
        frm->FormDestroy();
        frm.reset();
        zz::setMsgDialogHook(testHook);
        const QList<QByteArray> lines = dd.log().trimmed().split('\n');
        EXPECT_TRUE(lines.last().startsWith("End")) << dd.log().toStdString();
        EXPECT_TRUE(answerer.lost.isEmpty()) << answerer.asked();
    }
}

// The windows as a user sees them on a real X server, without and with a
// window manager: which window has the focus after an editor closes through
// its question, the question above an open finder, and the finders at the
// screen's bottom-right corner. They run in the CTest entries ui_on_x_bare and
// ui_on_x_openbox (tests/ui/onx/run_on_x.sh: a private Xvfb at 1280x800);
// elsewhere they are skipped.

#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/controls/TStringGridEx.h"
#include "platform/db/Database.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TEdit_Ko.h"
#include "ui/editors/TRyFinder.h"
#include "ui/editors/TZaiFinder.h"
#include "WindowsFixture.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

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

class WindowsOnX : public WindowsWhereAUserLooks {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server: ctest -R ui_on_x";
        WindowsWhereAUserLooks::SetUp();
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

    // Types a food number into the first row of a dish and leaves the cell
    // with Esc, or makes the row whole with its net quantity.
    void editDish(TEditRyouri* dish, bool whole)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get(), 3000));
        TStringGridEx* grid = dish->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 1).center());
        typeKeys(QStringLiteral("01088"));
        if (!whole) {
            pressKey(Qt::Key_Escape);
            return;
        }
        pressKey(Qt::Key_Return);
        typeKeys(QStringLiteral("150"));
        pressKey(Qt::Key_Return);
        ASSERT_EQ(grid->cells(3, 1), QStringLiteral("150.00"));
    }

    // Closes a dish editor by its "閉じる" and answers the question.
    void closeThroughQuestion(TEditRyouri* dish, const QString& answer, int message)
    {
        QPointer<TEditRyouri> guard = dish;
        Answerer answerer([&](const QString&) { return answer; });
        click(dish->button(QStringLiteral("BtnClose")));
        const auto asked = [&] {
            QStringList texts;
            for (const Seen& s : answerer.seen)
                texts << s.text;
            return texts.join(QStringLiteral(" | ")).toStdString();
        };
        ASSERT_TRUE(waitFor([&] { return guard.isNull() || !guard->isVisible(); })) << "the editor closes: " << asked();
        ASSERT_FALSE(answerer.seen.isEmpty()) << "the question was asked";
        const Seen& q = answerer.seen.first();
        EXPECT_EQ(q.text, zz::messageText(message).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        EXPECT_TRUE(q.active) << "the question has the focus";
        EXPECT_GT(q.shown, 0.97) << "the question is whole on the screen";
    }

    zz::MsgDialogHook testHook;
    bool m_realBoxes = false;
};

TEST_F(WindowsOnX, ClosingADishEditorThroughItsQuestionGivesTheFocusBackToTheWindowUsedBefore)
{
    realBoxes();
    SCOPED_TRACE(wm().toStdString());
    // From the dish library, a new dish; answered no and, with a name, yes.
    QWidget* plButton3 = frmMainMenu->button(QStringLiteral("plButton3"));
    click(plButton3);
    auto* library = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(ftCook));
    ASSERT_NE(library, nullptr);
    for (const QString answer : {QStringLiteral("いいえ"), QStringLiteral("はい")}) {
        SCOPED_TRACE(answer.toStdString());
        TKTFiles* dishes = zz::Libraries::Library(ftCook);
        library->SelectFolder(dishes->Root());
        library->FileCreateExecute();
        auto* dish = dynamic_cast<TEditRyouri*>(dishes->NewItems().Get(dishes->NewItems().Count() - 1)->Form());
        ASSERT_NE(dish, nullptr);
        if (answer == QStringLiteral("はい"))
            dish->nameBox()->setText(QStringLiteral("ごはん"));
        editDish(dish, answer == QStringLiteral("はい"));
        closeThroughQuestion(dish, answer, 8);
        EXPECT_TRUE(hasTheFocus(library));
        if (answer == QStringLiteral("いいえ"))
            shoot("closed-dish-library");
    }

    // From a day menu of a diary: the day menu, not the diary or the main menu.
    TEditDiary* diary = newDiary();
    ASSERT_NE(diary, nullptr);
    TEdit_DiKo* day = newDay(diary, QDate(2026, 3, 10));
    ASSERT_NE(day, nullptr);
    for (const QString answer : {QStringLiteral("いいえ"), QStringLiteral("はい")}) {
        SCOPED_TRACE(answer.toStdString());
        day->FileCreateExecute();
        QApplication::processEvents();
        auto* dish = qobject_cast<TEditRyouri*>(mdi()->activeSubWindow() ? mdi()->activeSubWindow()->widget() : nullptr);
        ASSERT_NE(dish, nullptr) << "a new dish of the day opens its editor";
        if (answer == QStringLiteral("はい"))
            dish->nameBox()->setText(QStringLiteral("みそ汁"));
        editDish(dish, answer == QStringLiteral("はい"));
        closeThroughQuestion(dish, answer, 9);
        EXPECT_TRUE(hasTheFocus(day));
        if (answer == QStringLiteral("はい"))
            shoot("closed-dish-day-menu");
    }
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

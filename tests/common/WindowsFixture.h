#pragma once
// The started program with its frame filling the screen, and what the window
// tests do as a user: open documents from the main menu, put an editor at an
// edge of the frame, click, take a picture of the screen, and check that a
// window stands whole on the screen beside the field it serves.

#include "core/app/TZezozida.h"
#include "documents/Libraries.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TKTFiles.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEditDiary.h"
#include "ui/editors/TEdit_DiKo.h"
#include "ui/shell/WindowPlace.h"
#include "StartedProgram.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTabBar>

enum class Edge { Right, Bottom, BottomRight };

inline const char* edgeName(Edge e)
{
    switch (e) {
    case Edge::Right: return "right edge";
    case Edge::Bottom: return "bottom edge";
    case Edge::BottomRight: return "bottom-right corner";
    }
    return "";
}

// The whole screen as the user sees it, written to <build>/windows-<name>-<platform>[-<wm>].png.
inline void shootScreen(QScreen* screen, const char* name)
{
    // A window manager maps and frames a window a moment after it is shown.
    QTest::qWait(QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 400);
    const QPixmap shot = screen->grabWindow(0);
    // On an X server of the tests' own, the window manager's name too (none or openbox).
    const QString wm = qEnvironmentVariable("ZZ_WINDOW_MANAGER");
    const QString path = QStringLiteral(ZZ_BINARY_DIR "/windows-") + QString::fromLatin1(name) + QLatin1Char('-')
                         + QGuiApplication::platformName() + (wm.isEmpty() ? QString() : QLatin1Char('-') + wm)
                         + QStringLiteral(".png");
    EXPECT_TRUE(!shot.isNull() && shot.save(path)) << path.toStdString();
}

class WindowsWhereAUserLooks : public StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(started);
        // The frame fills the screen, as at a start, and has the focus: on an
        // X server the activation comes a moment after the window is shown.
        frm->setGeometry(available());
        frm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get(), 5000));
    }

    QRect available() const { return frm->screen()->availableGeometry(); }
    QMdiArea* mdi() const { return frm->mdiArea(); }

    static QMdiSubWindow* subOf(QWidget* form) { return qobject_cast<QMdiSubWindow*>(form->parentWidget()); }

    // Puts an editor's frame at an edge of the main window's area.
    void toEdge(QWidget* form, Edge edge, QSize size)
    {
        QMdiSubWindow* sub = subOf(form);
        ASSERT_NE(sub, nullptr);
        // Never smaller than its layout allows: its own texts would overlap.
        sub->resize(size.expandedTo(sub->minimumSizeHint()));
        const QSize area = mdi()->viewport()->size();
        const int right = area.width() - sub->width();
        const int bottom = area.height() - sub->height();
        sub->move(edge == Edge::Bottom ? 0 : right, edge == Edge::Right ? 0 : bottom);
        QApplication::processEvents();
    }

    // A window's whole frame on the screen (its MDI frame when it has one).
    static QRect frameOnScreen(QWidget* w)
    {
        QWidget* frame = zz::windowFrame(w);
        if (frame != w)
            return QRect(frame->parentWidget()->mapToGlobal(frame->pos()), frame->size());
        return w->frameGeometry();
    }

    void expectBeside(QWidget* w, const QRect& served)
    {
        ASSERT_TRUE(w && w->isVisible());
        const QRect frame = frameOnScreen(w);
        EXPECT_TRUE(available().contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                                 << frame.width() << "x" << frame.height();
        EXPECT_FALSE(frame.intersects(served))
            << "covers the field at " << served.x() << "," << served.y() << " " << served.width() << "x"
            << served.height();
        if (QWidget* f = zz::windowFrame(w); f != w) {
            EXPECT_TRUE(QRect(QPoint(0, 0), mdi()->viewport()->size()).contains(f->geometry()));
        }
    }

    // Esc to the focused widget closes the window.
    static void expectClosedByEscape(QWidget* w)
    {
        QPointer<QWidget> guard = w;
        // As after the user's click into it.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window(), 2000));
        w->setFocus();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && (focus == w || w->isAncestorOf(focus)) ? focus : w, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    }

    // The editor of a new document made in the library window of `kind`;
    // the document in *document when asked.
    template <typename Editor>
    Editor* newDocument(const char* button, TKTFileType kind, TKTFile** document = nullptr)
    {
        QWidget* b = frmMainMenu->button(QString::fromLatin1(button));
        if (!b)
            return nullptr;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        auto* lib = qobject_cast<TBaseFileForm*>(frm->LibraryWindow(kind));
        TKTFiles* docs = zz::Libraries::Library(kind);
        if (!lib || !docs)
            return nullptr;
        lib->SelectFolder(docs->Root());
        lib->FileCreateExecute();
        if (docs->NewItems().Count() < 1)
            return nullptr;
        TKTFile* doc = docs->NewItems().Get(docs->NewItems().Count() - 1);
        if (document)
            *document = doc;
        return dynamic_cast<Editor*>(doc->Form());
    }

    TEditDiary* newDiary() { return newDocument<TEditDiary>("plButton1", ftCallender); }

    // The whole screen as the user sees it (shootScreen).
    void shoot(const char* name) { shootScreen(frm->screen(), name); }

    static void click(QWidget* b)
    {
        ASSERT_TRUE(b && b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    // The day-menu editor of a new day of the diary, on its first meal tab.
    TEdit_DiKo* newDay(TEditDiary* diary, const QDate& day)
    {
        diary->SelectDate(day);
        diary->CreateClick();
        TDiKoFile* dayMenu = diary->KoFiles()->SerchDateItem(day);
        auto* ed = dayMenu ? dynamic_cast<TEdit_DiKo*>(dayMenu->Form()) : nullptr;
        if (ed) {
            QTabBar* tabs = ed->TabControl1;
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        }
        return ed;
    }
};

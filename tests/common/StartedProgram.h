#pragma once
// The program started in-process on a fresh copy of the shipped data, with the
// viewer and the message boxes recorded; the tests drive it from the main menu.

#include "core/messages/MsgDialogs.h"
#include "documents/Libraries.h"
#include "documents/TKTFiles.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/main/TMainFrm.h"
#include "ui/main/TfrmMainMenu.h"

#include "StartupFixture.h"
#include "common/ViewerCatcher.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!dd.ok())
            GTEST_SKIP() << "shipped databases not generated";
        viewer = std::make_unique<zztest::ViewerCatcher>(tmp.path());
        oldDialogs = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            shown.append(r.text);
            if (r.buttons == zz::mbOK)
                return int(zz::mrOk);
            return yesTo.contains(r.text) ? int(zz::mrYes) : int(zz::mrNo);
        });
        QApplication::setQuitOnLastWindowClosed(false);
        frm = std::make_unique<TMainFrm>();
        frm->FormCreate();
        frm->resize(1280, 900);
        frm->show();
        QTest::qWait(20);
        started = frmMainMenu != nullptr;
    }

    void TearDown() override
    {
        if (!dd.ok())
            return;
        if (frm) {
            EXPECT_TRUE(frm->AllWindowClose(QString())) << shown.join(QStringLiteral(" | ")).toStdString();
            frm->FormDestroy();
            frm.reset();
        }
        zz::setMsgDialogHook(oldDialogs);
        viewer.reset();
    }

    // Renames a document of the library's root in the library window as a
    // user does: a click on its name in the list, F2, the new name, Enter.
    ::testing::AssertionResult renameInLibrary(TBaseFileForm* lib, TKTFileType kind, const QString& name,
                                               const QString& renamed)
    {
        if (!lib || !zz::Libraries::Library(kind))
            return ::testing::AssertionFailure() << "no library window";
        lib->SelectFolder(zz::Libraries::Library(kind)->Root());
        QTreeWidgetItem* item = nullptr;
        for (int i = 0; i < lib->ListView1->topLevelItemCount(); ++i)
            if (lib->ListView1->topLevelItem(i)->text(0) == name)
                item = lib->ListView1->topLevelItem(i);
        if (!item)
            return ::testing::AssertionFailure() << name.toStdString() << " is not listed";
        // A save's progress window took the activation; a desktop gives it
        // back to the main window when it closes, the offscreen platform does not.
        frm->activateWindow();
        if (!QTest::qWaitForWindowActive(frm.get()))
            return ::testing::AssertionFailure() << "the main window is not active";
        frm->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(lib->parentWidget()));
        // On the name: the row runs on beyond the visible columns.
        QTest::mouseClick(lib->ListView1->viewport(), Qt::LeftButton, {},
                          QPoint(20, lib->ListView1->visualItemRect(item).center().y()));
        if (QApplication::focusWidget() != lib->ListView1)
            return ::testing::AssertionFailure() << "the click left the focus elsewhere";
        QTest::keyClick(lib->ListView1, Qt::Key_F2);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!box)
            return ::testing::AssertionFailure() << "F2 did not open the name for editing";
        box->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(renamed);
        QCoreApplication::sendEvent(box, &typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view takes the name after the key
        return ::testing::AssertionSuccess();
    }
    QStringList windowMenu() const
    {
        QStringList out;
        for (const QAction* a : frm->WindowMenuItems())
            out << a->text();
        return out;
    }

    zztest::DataDir dd;
    QTemporaryDir tmp;
    std::unique_ptr<TMainFrm> frm;
    bool started = false;
    std::unique_ptr<zztest::ViewerCatcher> viewer;
    QStringList shown;
    QStringList yesTo;
    zz::MsgDialogHook oldDialogs;
};

#pragma once
// Driving a library or editor list as a user does: a row's pop-up menu
// ("削除", "名前の変更"), a click on a button of the real message box that
// asks, and a name typed into the in-place editor.

#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEdit_Ko.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace usertest {

// Clicks the button captioned `button` on the next real message box once it
// shows; the box's text lands in *seen. The watch ends with the click; the
// caller deletes the returned watch when no box came.
inline QPointer<QTimer> answerNextBox(const QString& button, QStringList* seen)
{
    auto* t = new QTimer(qApp);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        t->stop();
        t->deleteLater();
        if (seen)
            *seen << box->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString();
        box->reject();
    });
    t->start();
    return t;
}

// The list row captioned `name`, null when none.
inline QTreeWidgetItem* rowNamed(QTreeWidget* list, const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i);
    return nullptr;
}

// The names of the list's rows, top to bottom.
inline QStringList rowNames(QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

// Right-clicks the list row `name` and clicks `entry` in its pop-up menu;
// false (with a failure) when there is no such row or enabled entry.
inline bool chooseFromRowMenu(TBaseFileForm* w, const QString& name, const QString& entry)
{
    QTreeWidget* list = w->ListView1;
    QTreeWidgetItem* row = rowNamed(list, name);
    if (!row) {
        ADD_FAILURE() << "no row " << name.toStdString();
        return false;
    }
    const QPoint at = list->visualItemRect(row).center();
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &ev);
    QApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
        ADD_FAILURE() << "no pop-up menu";
        return false;
    }
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == entry)
            chosen = a;
    if (!chosen || !chosen->isEnabled()) {
        ADD_FAILURE() << "no enabled entry " << entry.toStdString();
        menu->close();
        return false;
    }
    const QPoint p = menu->actionGeometry(chosen).center();
    QTest::mouseMove(menu, p);
    QTest::mouseClick(menu, Qt::LeftButton, {}, p);
    QApplication::processEvents();
    return true;
}

// Deletes the list row `name` through its pop-up menu's "削除" and answers
// the question with `answer`; returns the texts the message boxes showed.
inline QStringList deleteRow(TBaseFileForm* w, const QString& name, const QString& answer = QStringLiteral("はい"))
{
    QStringList seen;
    QPointer<QTimer> watch = answerNextBox(answer, &seen);
    chooseFromRowMenu(w, name, QStringLiteral("削除"));
    delete watch.data();
    return seen;
}

} // namespace usertest

namespace usertest {

// Renames the list row `from` as a user does: its pop-up menu's
// "名前の変更", the new name typed into the editor that opens, Enter.
inline void renameRow(TBaseFileForm* w, const QString& from, const QString& to)
{
    if (!chooseFromRowMenu(w, from, QStringLiteral("名前の変更")))
        return;
    QWidget* editor = QApplication::focusWidget();
    if (!qobject_cast<QLineEdit*>(editor)) {
        ADD_FAILURE() << "no name editor opened";
        return;
    }
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    // Japanese text arrives as an input method's commit, as it does from an IME.
    QInputMethodEvent commit;
    commit.setCommitString(to);
    QApplication::sendEvent(editor, &commit);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

// Clicks `button` and answers the message box it shows with "はい".
inline QStringList clickAndAnswerYes(QAbstractButton* button)
{
    QStringList seen;
    QPointer<QTimer> watch = answerNextBox(QStringLiteral("はい"), &seen);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    delete watch.data();
    return seen;
}

} // namespace usertest

namespace usertest {

// One delete in a menu or day-menu editor: the meal tab, an unsaved rename
// first when given, the dish deleted, the rows before and after.
struct DishDelete {
    int tab;
    QString rename, renamed;
    QString remove;
    QStringList before, after;
};

// Shows the editor on the step's meal tab and does the step as a user does;
// a screenshot of the result goes to shot when given.
inline void deleteDish(TEdit_Ko* ed, const DishDelete& s, const QString& shot = {})
{
    ed->resize(900, 600);
    ed->show();
    QApplication::processEvents();
    ed->TabControl1->setCurrentIndex(s.tab);
    QApplication::processEvents();
    ASSERT_EQ(rowNames(ed->ListView1), s.before);
    if (!s.rename.isEmpty()) {
        renameRow(ed, s.rename, s.renamed);
        ASSERT_TRUE(ed->Edited()) << "the rename is an unsaved change";
    }
    EXPECT_EQ(deleteRow(ed, s.remove).size(), 1) << "the delete question";
    EXPECT_EQ(rowNames(ed->ListView1), s.after);
    EXPECT_TRUE(ed->Edited());
    if (!shot.isEmpty()) {
        EXPECT_TRUE(ed->grab().save(shot));
    }
}

} // namespace usertest

/*
 * Checks the message functions two ways. With a hook set through setMsgDialogHook, the hook
 * receives each request (kind, text, buttons, default, title, choices) and its return value
 * becomes the result without any dialog. With no hook, a real QMessageBox runs modally, and a
 * zero-delay timer queued before the call finds it as the active modal widget, records what it
 * shows and clicks a button. Tests that set a hook put the previous one back, so later tests get
 * real dialogs again. The last test checks that the toolkit's own Japanese translations load.
 */
#include <gtest/gtest.h>

#include "core/messages/MsgDialogs.h"
#include "ui/shell/ShellServices.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

using namespace zz;

TEST(MsgDialogs, HookReceivesKindTextButtonsAndDefault)
{
    std::vector<MsgRequest> seen;
    MsgDialogHook previous = setMsgDialogHook([&](const MsgRequest& r) {
        seen.push_back(r);
        // Confirmations get mrNo and everything else mrOk, so each call's result shows that the
        // hook's value is returned unchanged.
        return r.kind == MsgKind::Confirmation ? int(mrNo) : int(mrOk);
    });
    EXPECT_EQ(MsgWarning(messageText(19), mbOK, mbOK), mrOk);
    EXPECT_EQ(MsgError(messageText(41)), mrOk);
    EXPECT_EQ(MsgInfo(messageText(16)), mrOk);
    EXPECT_EQ(MsgConfirm(messageText(44), mbYes | mbNo, mbNo), mrNo);
    // The hook is put back before the ASSERT below, because a failing ASSERT returns early and
    // would otherwise leave it installed.
    setMsgDialogHook(previous);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, MsgKind::Warning);
    EXPECT_EQ(seen[1].kind, MsgKind::Error);
    EXPECT_EQ(seen[2].kind, MsgKind::Information);
    EXPECT_EQ(seen[3].kind, MsgKind::Confirmation);
    EXPECT_EQ(seen[3].text, messageText(44));
    EXPECT_EQ(seen[3].buttons, mbYes | mbNo);
    EXPECT_EQ(seen[3].defaultButton, mbNo);
}

namespace {
// Presses a button of the next message box once it is shown.
void pressLater(std::function<QAbstractButton*(QMessageBox*)> pick, QMessageBox::Icon* iconSeen,
                QString* textSeen)
{
    // The timer fires only once the dialog's modal loop is running, so it must be queued before
    // the blocking Msg call. The pointers it writes through are locals of the calling test, which
    // is still waiting inside that call.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *iconSeen = box->icon();
        *textSeen = box->text();
        pick(box)->click();
    });
}
}

TEST(MsgDialogs, RealDialogReturnsThePressedButton)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;

    // Pressing the default button of the exit question gives No.
    pressLater([](QMessageBox* b) { return b->defaultButton(); }, &icon, &text);
    // The default passed is mbNo, and clicking the box's default button yields mrNo, so the
    // default reaches the real dialog.
    EXPECT_EQ(MsgConfirm(messageText(44), mbYes | mbNo, mbNo), mrNo);
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(text, QStringLiteral("Zezozidaを終了します。\nよろしいですか？"));

    pressLater([](QMessageBox* b) { return b->button(QMessageBox::Yes); }, &icon, &text);
    // The default mbOK is not among Yes and No; pressing Yes still gives mrYes.
    EXPECT_EQ(MsgWarning(messageText(39), mbYes | mbNo, mbOK), mrYes);
    EXPECT_EQ(icon, QMessageBox::Warning);

    pressLater([](QMessageBox* b) { return b->button(QMessageBox::Cancel); }, &icon, &text);
    EXPECT_EQ(MsgConfirm(messageText(8), mbYes | mbNo | mbCancel), mrCancel);

    pressLater([](QMessageBox* b) { return b->button(QMessageBox::Ok); }, &icon, &text);
    EXPECT_EQ(MsgError(messageText(41)), mrOk);
    EXPECT_EQ(icon, QMessageBox::Critical);

    pressLater([](QMessageBox* b) { return b->button(QMessageBox::Ok); }, &icon, &text);
    EXPECT_EQ(MsgInfo(messageText(16)), mrOk);
    EXPECT_EQ(icon, QMessageBox::Information);
}

TEST(MsgDialogs, ChoiceReturnsTheIndexOfTheCaption)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    // Whatever button comes second in the box is clicked. The test then checks only that the
    // result is one of the three caption indexes.
    pressLater([](QMessageBox* b) { return b->buttons().value(1); }, &icon, &text);
    const int choice = msgChoice(QStringLiteral("確認"), messageText(22),
                                 {QStringLiteral("追 加"), QStringLiteral("上書き"), QStringLiteral("キャンセル")});
    EXPECT_GE(choice, 0);
    EXPECT_LT(choice, 3);

    MsgDialogHook previous = setMsgDialogHook([](const MsgRequest& r) {
        EXPECT_EQ(r.choices.size(), 3);
        EXPECT_EQ(r.title, QStringLiteral("確認"));
        return 1;
    });
    // With a hook set, its return value 1 is the result as it stands.
    EXPECT_EQ(msgChoice(QStringLiteral("確認"), messageText(22),
                        {QStringLiteral("追 加"), QStringLiteral("上書き"), QStringLiteral("キャンセル")}),
              1);
    setMsgDialogHook(previous);
}

TEST(MsgDialogs, RealDialogButtonsReadInJapanese)
{
    struct Case { MsgButtons buttons; QStringList texts; };
    const Case cases[] = {
        {mbYes | mbNo, {QStringLiteral("はい"), QStringLiteral("いいえ")}},
        {mbYes | mbNo | mbCancel, {QStringLiteral("はい"), QStringLiteral("いいえ"), QStringLiteral("キャンセル")}},
        {mbOK, {QStringLiteral("OK")}},
        {mbOK | mbCancel, {QStringLiteral("OK"), QStringLiteral("キャンセル")}},
    };
    for (const Case& c : cases) {
        QStringList seen;
        // Both lists are sorted before they are compared, so only the set of captions matters, not
        // their order in the box.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                seen << b->text();
            // Any button ends the dialog; the result is not checked here.
            box->buttons().first()->click();
        });
        MsgConfirm(messageText(44), c.buttons, mbNone);
        seen.sort();
        QStringList want = c.texts;
        want.sort();
        EXPECT_EQ(seen, want);
    }
}

TEST(ShellServices, ToolkitTranslationsGiveTheToolkitsOwnButtonsInJapanese)
{
    // A null result means the translation file was not found.
    std::unique_ptr<QTranslator> texts = loadToolkitTranslations();
    ASSERT_NE(texts, nullptr) << "qtbase_ja.qm comes with the project's packages";
    QCoreApplication::installTranslator(texts.get());
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text();
    const QString open = box.button(QDialogButtonBox::Open)->text();
    // The texts are read while the translator is installed and it is removed right after; contains
    // allows the toolkit's caption to hold more than the word itself.
    QCoreApplication::removeTranslator(texts.get());
    EXPECT_TRUE(cancel.contains(QStringLiteral("キャンセル"))) << cancel.toStdString();
    EXPECT_TRUE(open.contains(QStringLiteral("開く"))) << open.toStdString();
}

#pragma once
// The program started in-process on a fresh copy of the shipped data, with the
// viewer and the message boxes recorded; the tests drive it from the main menu.

#include "core/messages/MsgDialogs.h"
#include "ui/main/TMainFrm.h"
#include "ui/main/TfrmMainMenu.h"

#include "StartupFixture.h"
#include "common/ViewerCatcher.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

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

    zztest::DataDir dd;
    QTemporaryDir tmp;
    std::unique_ptr<TMainFrm> frm;
    bool started = false;
    std::unique_ptr<zztest::ViewerCatcher> viewer;
    QStringList shown;
    QStringList yesTo;
    zz::MsgDialogHook oldDialogs;
};

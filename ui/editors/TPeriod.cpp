/*
 * Asks for a period of days. Each time the dialog goes from hidden to shown, fillIn copies the
 * request's dates into the two fields. OK and the clipboard button both go through acceptWith,
 * which closes the dialog with mrOk or mrYes only when StoreDates accepts the dates. Cancel closes
 * with mrCancel and leaves the request as it was. fillIn and StoreDates are virtual so a derived
 * dialog can replace how dates are read and stored.
 */
#include "ui/editors/TPeriod.h"

#include "core/messages/MsgDialogs.h"
#include "ui/controls/TplDateEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPeriod::TPeriod(QWidget* owner, TCalcFlags* flags, bool forClip) : QDialog(owner), CalcFlag(flags), ClipBtnOn(forClip)
{
    setObjectName(QStringLiteral("TPeriod"));
    setWindowTitle(QStringLiteral("範囲設定"));
    StartEdit = new TplDateEdit(this);
    StartEdit->setEditStyle(TplDateEditStyle::desYearMonthDay);
    EndEdit = new TplDateEdit(this);
    EndEdit->setEditStyle(TplDateEditStyle::desYearMonthDay);
    Tilde = new QLabel(QStringLiteral("～"), this);
    OkBtn = new QPushButton(QStringLiteral("O K"), this);
    ClipBtn = new QPushButton(QStringLiteral("クリップボードへコピー"), this);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    // The clipboard button exists in every case but is only visible when forClip was passed.
    ClipBtn->setVisible(ClipBtnOn);
    OkBtn->setDefault(true);

    auto* dates = new QHBoxLayout;
    dates->addWidget(StartEdit);
    dates->addWidget(Tilde);
    dates->addWidget(EndEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ClipBtn);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* box = new QVBoxLayout(this);
    box->addLayout(dates);
    box->addLayout(buttons);

    connect(OkBtn, &QPushButton::clicked, this, [this] { acceptWith(zz::mrOk); });
    connect(ClipBtn, &QPushButton::clicked, this, [this] { acceptWith(zz::mrYes); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(zz::mrCancel); });
}

void TPeriod::setVisible(bool visible)
{
    // Filled before it is sized and placed: the dialog appears at the size it
    // keeps, centred, its buttons where they stay (filled once shown, it grew
    // under the user's pointer).
    if (visible && !isVisible())
        fillIn();
    QDialog::setVisible(visible);
}

void TPeriod::fillIn()
{
    // With no request there is nothing to fill in; the fields keep what the date edits start with.
    if (!CalcFlag)
        return;
    // A request without dates leaves the fields empty to be filled in.
    if (CalcFlag->CStart.isValid())
        StartEdit->setDate(CalcFlag->CStart);
    if (CalcFlag->CEnd.isValid())
        EndEdit->setDate(CalcFlag->CEnd);
}

bool TPeriod::StoreDates()
{
    const std::optional<QDate> start = StartEdit->Date();
    // An unreadable start or end keeps the dialog open and does not touch the request.
    if (!start)
        return false;
    const std::optional<QDate> end = EndEdit->Date();
    if (!end)
        return false;
    // Equal dates pass as a one-day period. For example, a start of 4/10 with an end of 4/9 gives
    // the warning and the dialog stays open.
    if (*end < *start) {
        MsgWarning(QStringLiteral("終了日の日付は、開始日以降になるように指定して下さい。"));
        return false;
    }
    // Without a request the dates are still checked and the dialog still closes, but they are
    // stored nowhere.
    if (CalcFlag) {
        CalcFlag->CStart = *start;
        CalcFlag->CEnd = *end;
    }
    return true;
}

void TPeriod::acceptWith(int result)
{
    // When StoreDates refuses, the dialog stays open with the user's input as it was.
    if (StoreDates())
        done(result);
}

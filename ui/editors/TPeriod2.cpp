/*
 * Turns the period dialog into a paste-target picker. The end field is hidden, and a label shows
 * the start plus Days, so the length of the copied range is fixed. Days is taken from the
 * request's span each time the dialog is shown. The label is redrawn whenever the start changes or
 * loses the focus. "貼り付け" closes with mrYes after StoreDates writes the start and the derived end
 * into the request.
 */
#include "ui/editors/TPeriod2.h"

#include "core/calendar/JapaneseEras.h"
#include "core/messages/MsgDialogs.h"
#include "ui/controls/TplDateEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TPeriod2::TPeriod2(QWidget* owner, TCalcFlags* flags) : TPeriod(owner, flags, false)
{
    setObjectName(QStringLiteral("TPeriod2"));
    setWindowTitle(QStringLiteral("貼付範囲設定"));
    EndEdit->setVisible(false);
    EndLabel = new QLabel(this);
    EndLabel->setObjectName(QStringLiteral("EndLabel"));
    // Walks from EndEdit's parent layout to its first item, which is the date row TPeriod built,
    // and appends the label after the hidden end field.
    if (auto* row = qobject_cast<QHBoxLayout*>(EndEdit->parentWidget()->layout()->itemAt(0)->layout()))
        row->addWidget(EndLabel);
    OkBtn->setText(QStringLiteral("貼り付け"));
    // Drops TPeriod's OK connection so this button gives only mrYes, never mrOk.
    disconnect(OkBtn, &QPushButton::clicked, this, nullptr);
    connect(OkBtn, &QPushButton::clicked, this, [this] { acceptWith(zz::mrYes); });
    connect(StartEdit, &TplDateEdit::changed, this, [this] { showEnd(); });
    connect(StartEdit, &TplDateEdit::exited, this, [this] { showEnd(); });
}

QString TPeriod2::EndText(const QDate& end, const QString& era)
{
    if (!end.isValid())
        return {};
    // A negative index means the date falls in no known era, so the western format is used even
    // when an era is selected.
    const int index = zz::eraIndexOf(end);
    // With an empty era or "西暦" the result is western, for example 2024-03-05 gives "2024 年 03 月
    // 05 日". Otherwise the era year is padded to two digits, so era year 5 shows as "05".
    if (!era.isEmpty() && era != QStringLiteral("西暦") && index >= 0)
        return zz::japaneseEras()[index].name + QStringLiteral(" ") +
               QStringLiteral("%1").arg(zz::eraYearOf(end), 2, 10, QLatin1Char('0')) +
               end.toString(QStringLiteral(" 年 MM 月 dd 日"));
    return end.toString(QStringLiteral("yyyy 年 MM 月 dd 日"));
}

void TPeriod2::fillIn()
{
    TPeriod::fillIn();
    // For example, a request from 4/1 to 4/7 gives Days = 6. If either date is invalid, daysTo
    // gives 0 and the end shown is the start.
    if (CalcFlag)
        Days = int(CalcFlag->CStart.daysTo(CalcFlag->CEnd));
    showEnd();
}

void TPeriod2::showEnd()
{
    // Read quietly: a half-typed date is no reason for a message box.
    StartEdit->setDisplayError(false);
    const std::optional<QDate> start = StartEdit->Date();
    // The error display is switched back on at once, so StoreDates still reports a bad start when
    // the user confirms.
    StartEdit->setDisplayError(true);
    // The era the selector shows, "西暦" included: GengoStr always holds the
    // date's era name, whichever display was chosen.
    EndLabel->setText(start ? EndText(start->addDays(Days), StartEdit->GengoCombo()->currentText()) : QString());
}

bool TPeriod2::StoreDates()
{
    const std::optional<QDate> start = StartEdit->Date();
    if (!start)
        return false;
    // There is no end-before-start check here: the end is always derived from the start and Days.
    if (CalcFlag) {
        CalcFlag->CStart = *start;
        CalcFlag->CEnd = start->addDays(Days);
    }
    return true;
}

/*
 * Fits the diary window into the person editor: its own close and save buttons are hidden, a name
 * label is added above the rest, and the bottom button row is rebuilt. The naming and calculation
 * hooks are replaced by ones tied to the person. SetPerson stores the person and the two pointers,
 * then updates the label and the document's shown name. DayOpened passes the same values, and a
 * settle check, to each person day editor it opens. Every calculation first goes through
 * personSettled, which asks the person editor's settlePerson hook.
 */
#include "ui/editors/TPDiary.h"

#include "documents/DocumentEnvironment.h"
#include "documents/TDiFile.h"
#include "documents/TDiKoFile.h"
#include "documents/TPDataFile.h"
#include "ui/controls/TGridCalendar.h"
#include "ui/editors/TEdit_ParsonalDiKo.h"
#include "ui/results/TKTCalc.h"

#include <QApplication>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

TPDiary::TPDiary(const zz::WindowContext& context, QWidget* host, TDiFile* diary)
    : TEditDiary(context, host, diary), m_document(diary)
{
    setObjectName(QStringLiteral("TPDiary"));
    lblPName = new QLabel(QStringLiteral("分析対象："), this);
    lblPName->setObjectName(QStringLiteral("lblPName"));
    BtnClose->hide();
    BtnSave->hide();

    // The five period buttons stand right-aligned, 6 pixels apart, 8 from the edge.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
        box->setContentsMargins(8, 8, 8, 8);
        box->insertWidget(0, lblPName);
        // The last item of the vertical layout is the bottom button row. All its items are
        // deleted, which leaves the buttons themselves alive, and the row is rebuilt: batch
        // buttons on the left, then a stretch, then the five buttons on the right.
        if (auto* bottom = qobject_cast<QHBoxLayout*>(box->itemAt(box->count() - 1)->layout())) {
            while (QLayoutItem* it = bottom->takeAt(0))
                delete it;
            bottom->setSpacing(6);
            bottom->addWidget(BtnBatch);
            bottom->addWidget(BtnBatchDelete);
            bottom->addStretch();
            const QList<QPushButton*> right{BtnCopy, BtnCut, BtnPaste, BtnCalc, BtnPrint};
            for (QPushButton* b : right)
                bottom->addWidget(b);
        }
    }

    // The person editor saves the diary under the person's name: no question.
    nameDialog = [this](const QString& current) -> std::optional<QString> {
        // This never returns an empty optional, so no name question is asked. It returns the
        // person's file name when a person with a non-empty name is set, and otherwise the name
        // offered.
        return FPData && !FPData->FileName.isEmpty() ? FPData->FileName : current;
    };
    calcRequest = [this](const TCalcFlags& flags, QWidget* owner) {
        // A calculation is dropped when the person editor's check refuses it.
        if (!personSettled())
            return;
        // The check handed to the result window holds a QPointer. Once this diary is gone it
        // answers true instead of touching a destroyed window.
        TKTCalc::ShowResult(flags, owner, Env().SharedConnection(), FPData, FIBN, FISN, Context(),
                            [diary = QPointer<TPDiary>(this)] { return !diary || diary->personSettled(); });
    };
    // Delete removes the day's menu only from the calendar, the grid or the
    // delete button; elsewhere in the person editor it edits text as usual.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // The shortcut fires whenever the focus is in this window or one of its children; deleteKey
    // narrows that down.
    connect(del, &QShortcut::activated, this, [this] { deleteKey(); });
}

TPDiary::~TPDiary()
{
    // m_document is a QPointer, so a diary document that was already destroyed is skipped.
    if (m_document)
        m_document->SetShownName(std::nullopt);
}

void TPDiary::SetPerson(PPData person, TIBNutrition* ib, TISNutrition* is)
{
    FPData = person;
    FIBN = ib;
    FISN = is;
    lblPName->setText(QStringLiteral("分析対象：") + (person ? person->FileName : QString()));
    // A null person leaves the document's shown name as it was.
    if (m_document && person)
        m_document->SetShownName(person->FileName);
}

void TPDiary::DocumentRenamed()
{
    TEditDiary::DocumentRenamed();
    // Runs after the base, so the person's caption replaces whatever caption the base set.
    if (FPData)
        setWindowTitle(TPDataFile::CaptionFor(FPData->FileName));
}

bool TPDiary::personSettled()
{
    // With no hook set, the person counts as settled.
    return !settlePerson || settlePerson();
}

void TPDiary::DayOpened(TDiKoFile* day)
{
    // Only day forms that are person day editors get the person; a null day or any other form is
    // skipped.
    if (auto* editor = dynamic_cast<TEdit_ParsonalDiKo*>(day ? day->Form() : nullptr)) {
        editor->SetPerson(FPData, FIBN, FISN);
        editor->settlePerson = [diary = QPointer<TPDiary>(this)] { return !diary || diary->personSettled(); };
    }
}

void TPDiary::deleteKey()
{
    QWidget* f = QApplication::focusWidget();
    // The viewport is checked too, because a click in the grid's cells gives the focus to the
    // viewport, not to the grid.
    if (f && (f == Calendar || f == KoGrid || f == KoGrid->viewport() || f == BtnDelete))
        DeleteClick();
}

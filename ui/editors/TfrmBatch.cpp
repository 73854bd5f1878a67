/*
 * Provides a modeless batch-edit dialog on top of TPeriod that runs over a diary's date range for
 * one meal. Its first tab adds a dish to that range, picked by dragging a dish file onto a panel
 * or through a TRyFinder window. Its second tab scales quantities by a percentage. RunClick clamps
 * the period and percentage, then passes the current tab's action to the owning TEditDiary.
 */
#include "ui/editors/TfrmBatch.h"

#include "documents/Libraries.h"
#include "documents/TDiKoFiles.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"
#include "platform/db/Database.h"
#include "ui/controls/TplDateEdit.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TEditDiary.h"
#include "ui/editors/TRyFinder.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

TfrmBatch::TfrmBatch(const zz::WindowContext& context, TEditDiary* owner, TCalcFlags* flags)
    : TPeriod(owner, flags), m_ctx(context), m_diary(owner)
{
    setObjectName(QStringLiteral("TfrmBatch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle((owner ? owner->windowTitle() : QString()) + QStringLiteral(" > ") + QStringLiteral("一括編集"));
    // Hook returning the cook-file library; findDish and RunClick call it each time instead of
    // keeping the pointer.
    dishLibrary = [] { return dynamic_cast<TRyouriFiles*>(zz::Libraries::Library(ftCook)); };

    // TPeriod's dialog buttons are replaced by RunBtn and CloseBtn added below.
    OkBtn->hide();
    CancelBtn->hide();
    ClipBtn->hide();
    if (flags) {
        StartEdit->setDate(flags->CStart);
        EndEdit->setDate(flags->CEnd);
    }
    connect(StartEdit, &TplDateEdit::exited, this, [this] { limitPeriod(); });
    connect(EndEdit, &TplDateEdit::exited, this, [this] { limitPeriod(); });

    cmbMeal = new QComboBox(this);
    cmbMeal->setObjectName(QStringLiteral("cmbMeal"));
    if (owner) {
        try {
            // Fills the meal combo from the Meal table in Sort_No order, with each Name as text
            // and its Code as item data; a failed query is logged and leaves the combo empty.
            const auto rows = owner->Controller().Days().Env().Connection().query(
                QStringLiteral("select Meal.* From Meal Order by Sort_No"));
            for (int i = 0; i < rows.count(); ++i)
                cmbMeal->addItem(rows.toText(i, QStringLiteral("Name")), rows.toInt(i, QStringLiteral("Code")));
        } catch (const std::exception&) {
            owner->Controller().Days().Env().Log(QStringLiteral("TfrmBatch-FormCreate-ADOQuery ERR!"));
        }
    }
    // With no meals the index is -1, so MealCode returns 0.
    cmbMeal->setCurrentIndex(cmbMeal->count() > 0 ? 0 : -1);

    PageControl1 = new QTabWidget(this);
    auto* addPage = new QWidget;
    Panel1 = new QLabel(addPage);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setMinimumSize(220, 24);
    Panel1->setToolTip(QStringLiteral("料理ファイルをドラッグできます"));
    Panel1->setAcceptDrops(true);
    Panel1->installEventFilter(this);
    BitBtn13 = new QPushButton(QStringLiteral("料理検索"), addPage);
    auto* addRow = new QHBoxLayout(addPage);
    addRow->addWidget(new QLabel(QStringLiteral("料理："), addPage));
    addRow->addWidget(Panel1, 1);
    addRow->addWidget(BitBtn13);
    PageControl1->addTab(addPage, QStringLiteral(" 料理追加 "));

    auto* scalePage = new QWidget;
    DecEdit1 = new QLineEdit(QStringLiteral("100"), scalePage);
    DecEdit1->setObjectName(QStringLiteral("DecEdit1"));
    DecEdit1->setMaxLength(3);
    // The validator allows up to three digits (0-999); limitPercent narrows the value to 30-120
    // when editing ends.
    DecEdit1->setValidator(new QIntValidator(0, 999, DecEdit1));
    DecEdit1->setAlignment(Qt::AlignRight);
    DecEdit1->setFixedWidth(48);
    connect(DecEdit1, &QLineEdit::editingFinished, this, [this] { limitPercent(); });
    auto* scaleRow = new QHBoxLayout(scalePage);
    scaleRow->addWidget(new QLabel(QStringLiteral("分量を"), scalePage));
    scaleRow->addWidget(DecEdit1);
    scaleRow->addWidget(new QLabel(QStringLiteral("% に変更する。　※30～120%で設定可"), scalePage));
    scaleRow->addStretch();
    PageControl1->addTab(scalePage, QStringLiteral(" 分量変更 "));

    RunBtn = new QPushButton(QStringLiteral("実 行"), this);
    CloseBtn = new QPushButton(QStringLiteral("閉じる"), this);
    auto* meal = new QHBoxLayout;
    meal->addWidget(new QLabel(QStringLiteral("食事："), this));
    meal->addWidget(cmbMeal);
    meal->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(RunBtn);
    buttons->addWidget(CloseBtn);
    // The rows are inserted into TPeriod's layout only if it is a vertical box: the meal row at
    // position 1 and the tabs at position 2, with the buttons last.
    if (auto* box = qobject_cast<QVBoxLayout*>(layout())) {
        box->insertLayout(1, meal);
        box->insertWidget(2, PageControl1);
        box->addLayout(buttons);
    }
    connect(RunBtn, &QPushButton::clicked, this, [this] { RunClick(); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { close(); });
    connect(BitBtn13, &QPushButton::clicked, this, [this] { findDish(); });
}

TfrmBatch::~TfrmBatch()
{
    if (RyFinder) {
        // The callbacks are cleared before deletion so the finder cannot call into this form while
        // it is being destroyed.
        RyFinder->OnClose = nullptr;
        RyFinder->OnAdd = nullptr;
        delete RyFinder.data();
    }
}

qint32 TfrmBatch::MealCode() const
{
    return cmbMeal->currentIndex() >= 0 ? cmbMeal->currentData().toInt() : 0;
}

void TfrmBatch::limitPeriod()
{
    const auto start = StartEdit->Date();
    const auto end = EndEdit->Date();
    // At most 32 days: the end is cut to start + 31.
    if (start && end && *end > start->addDays(31))
        EndEdit->setDate(start->addDays(31));
}

void TfrmBatch::limitPercent()
{
    const int v = DecEdit1->text().toInt();
    // Clamps to the allowed range: 150 becomes 120, 10 becomes 30, and an empty field parses as 0
    // and becomes 30.
    DecEdit1->setText(QString::number(std::clamp(v, 30, 120)));
}

bool TfrmBatch::TakeDish(TKTFile* doc)
{
    // Only cook files are taken; the dish is stored by its code and looked up again in RunClick.
    if (!doc || doc->FileType() != ftCook)
        return false;
    m_dishCode = doc->FileCode();
    Panel1->setText(doc->FileName());
    return true;
}

void TfrmBatch::findDish()
{
    // Only one finder exists at a time; a second click brings it to the front.
    if (RyFinder) {
        RyFinder->raise();
        return;
    }
    TRyouriFiles* lib = dishLibrary ? dishLibrary() : nullptr;
    if (!lib)
        return;
    RyFinder = new TRyFinder(m_ctx, this, lib);
    RyFinder->OnAdd = [this](const QList<TKTFile*>& docs) {
        if (!docs.isEmpty())
            TakeDish(docs.first());
    };
    // The finder reports its own closing, so a later click creates a new one.
    RyFinder->OnClose = [this] { RyFinder = nullptr; };
    RyFinder->show();
}

bool TfrmBatch::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != Panel1)
        return TPeriod::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* ev = static_cast<QDropEvent*>(e);
        const QList<TKTFile*> docs = zz::LibraryDragMime::ItemsOf(ev->mimeData());
        // The drag is accepted only when the first dragged item is a cook file, so the cursor
        // shows refusal for anything else.
        if (!docs.isEmpty() && docs.first()->FileType() == ftCook)
            ev->acceptProposedAction();
        else
            ev->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* ev = static_cast<QDropEvent*>(e);
        const QList<TKTFile*> docs = zz::LibraryDragMime::ItemsOf(ev->mimeData());
        // From a list the first selected item is taken.
        if (!docs.isEmpty() && TakeDish(docs.first()))
            ev->acceptProposedAction();
        else
            ev->ignore();
        return true;
    }
    default:
        return TPeriod::eventFilter(watched, e);
    }
}

void TfrmBatch::RunClick()
{
    if (!m_diary)
        return;
    // The limits are applied again here because the fields may still hold unchecked values if
    // editingFinished or exited has not yet fired.
    limitPeriod();
    limitPercent();
    const auto start = StartEdit->Date();
    const auto end = EndEdit->Date();
    if (!start || !end)
        return;
    // The active tab decides the action: tab 0 adds the dish, any other tab scales quantities.
    if (PageControl1->currentIndex() == 0) {
        // The dish is looked up now: one deleted meanwhile adds nothing.
        TRyouriFiles* lib = dishLibrary ? dishLibrary() : nullptr;
        // A code of 0 means no dish was chosen, so nothing is added.
        TRyouriFile* dish = lib && m_dishCode > 0 ? lib->GetDish(m_dishCode) : nullptr;
        if (dish)
            m_diary->BatchInjection(*start, *end, MealCode(), dish);
    } else {
        const int percent = int(std::lround(DecEdit1->text().toDouble()));
        // 100 percent would change nothing, so no call is made.
        if (percent != 100)
            m_diary->BatchChangeTheQuantity(*start, *end, MealCode(), percent);
    }
}

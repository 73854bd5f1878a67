/*
 * The diary editing window: a month calendar on the left and, on the right, a grid of the selected
 * day's meals and dishes with one column per visible nutrient, plus buttons for range copy, cut
 * and paste, batch edits, nutrient totals, listings, save and close. Selecting a day asks
 * zz::DiaryController for the day, then hands a grid request to a DiaryGridWorker. The worker's
 * Rebuilt signal returns with a generation number, and only the newest generation fills the grid.
 * Bulk changes turn GridChgAccept off so that day change notices do not refresh the window midway,
 * then refresh once at the end. Closing first closes the open day editors, then asks about saving,
 * then stops the worker.
 */
#include "ui/editors/TEditDiary.h"

#include "ui/shell/WindowPlace.h"

#include "core/app/ProgramServices.h"
#include "core/calendar/HolidayChk.h"
#include "core/format/FormatFloat.h"
#include "core/messages/FileFaults.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/DocumentEnvironment.h"
#include "documents/GridBuilder.h"
#include "documents/Libraries.h"
#include "documents/TDiFile.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TKTFileList.h"
#include "evaluation/TMeisaiPrint.h"
#include "platform/db/Database.h"
#include "ui/controls/TGridCalendar.h"
#include "ui/controls/TplDateEdit.h"
#include "editing/LibraryWindowLogic.h"
#include "ui/editors/TBaseFileForm.h"
#include "ui/editors/TInputName.h"
#include "ui/editors/TKoFinder.h"
#include "ui/editors/TPeriod.h"
#include "ui/editors/TPeriod2.h"
#include "ui/editors/TfrmBatch.h"
#include "ui/results/DetailListingClipboard.h"
#include "ui/results/TKTCalc.h"
#include "ui/shell/TCustomDragObject.h"
#include "ui/shell/WindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The grid's fixed top rows: nutrient names, units, and a third row that drawHeader sets to zero
// height. Data rows are appended after them, so fillGrid's meal spans start at row 3.
constexpr int kHeaderRows = 3;
// Background that the calendar gives to days for which the controller reports data.
const QColor kHaveData(217, 235, 255);

// The nutrient properties marked Visible, in the global list's order, or an empty list when the
// global list is null. Both drawHeader and fillGrid place nutrient i in grid column 2 + i, so
// their columns stay aligned only while both calls see the same set.
QList<const NutritionProperty*> visibleNutrients()
{
    QList<const NutritionProperty*> out;
    if (NutritionPropertys)
        for (int i = 0; i < NutritionPropertys->Count(); ++i)
            if (NutritionPropertys->Get(i)->Visible)
                out << NutritionPropertys->Get(i);
    return out;
}

// True only when the whole text parses as a double: "12.5" is true, while "" and "12g" are false.
// fillGrid uses it to right-align numeric cells.
bool readsAsNumber(const QString& s)
{
    bool ok = false;
    s.toDouble(&ok);
    return ok;
}
} // namespace

TEditDiary::TEditDiary(const zz::WindowContext& context, QWidget* owner, TDiFile* diary)
    : QWidget(owner), m_diary(diary), m_ctx(context), m_env(*context.env)
{
    setObjectName(QStringLiteral("TEditDiary"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The window owns the day documents of this diary. FormAdd puts the window among the set's
    // forms, so day changes arrive in DataChange. The destructor undoes this with FormDelete
    // before the set is freed.
    m_days = std::make_unique<TDiKoFiles>(m_env, QString(), QStringLiteral("D_Ko"), QStringLiteral("D_Ko"), diary);
    m_days->FormAdd(this);
    // The controller holds the diary and a reference to *m_days, so the destructor resets it
    // before m_days.
    m_ctl = std::make_unique<zz::DiaryController>(diary, *m_days);
    m_worker = std::make_unique<zz::DiaryGridWorker>(m_env.Connection());
    // Each result carries the generation of the request it answers and any error text; onRebuilt
    // sorts out stale results.
    connect(m_worker.get(), &zz::DiaryGridWorker::Rebuilt, this,
            [this](quint64 generation, const QString& error) { onRebuilt(generation, error); });

    // Modal dialogs and result windows go through these function members. rangeDialog returns the
    // dialog's result; PrintClick passes forClip true and reads mrYes as "to the clipboard".
    rangeDialog = [this](TCalcFlags& flags, bool forClip) {
        TPeriod dlg(this, &flags, forClip);
        return zz::execModal(dlg);
    };
    pasteDialog = [this](TCalcFlags& flags) {
        TPeriod2 dlg(this, &flags);
        return zz::execModal(dlg);
    };
    // Returns nullopt on cancel, otherwise the typed name after LibraryWindowLogic::CleanName;
    // Save uses the result as the diary's new name.
    nameDialog = [this](const QString& current) -> std::optional<QString> {
        TInputName dlg(this, m_diary.data());
        dlg.FileName->setText(current);
        if (zz::execModal(dlg) != QDialog::Accepted)
            return std::nullopt;
        return zz::LibraryWindowLogic::CleanName(dlg.FileName->text());
    };
    // Keeps the result window in CalcForm, so the next CalcClick can delete it before opening
    // another.
    calcRequest = [this](const TCalcFlags& flags, QWidget* parent) {
        CalcForm = TKTCalc::ShowResult(flags, parent, m_env.SharedConnection(), m_ctx);
    };
    printRequest = [](const TCalcFlags& flags, bool toClipboard) {
        if (toClipboard)
            return zz::copyDetailListing(flags);
        return TMeisaiPrint::Print(flags);
    };

    buildForm();
    const QString caption = diary ? diary->EditWindowCaption() : QStringLiteral("ダイアリー");
    setWindowTitle(caption);
    // Only a window with a host and no owner widget gets a default size and becomes a child of the
    // host.
    if (m_ctx.host && !owner) {
        resize(900, 560);
        m_ctx.host->AddChild(this);
    }
    // Only the plain diary is listed in the window menu.
    if (m_ctx.program && diary && diary->FileType() == ftCallender)
        m_ctx.program->WindowCreate(this, caption);
    // Grid requests and change notices are honoured only from here on, after the form is built.
    GridChgAccept = true;
}

TEditDiary::~TEditDiary()
{
    // Marking the window as closing and bumping the generation makes any late Rebuilt result or
    // pending hide timer do nothing.
    m_closing = true;
    ++m_generation;
    // The worker goes first, as its comment says, because it uses the connection and the documents
    // freed below.
    m_worker.reset(); // joined before the documents and the connection go
    if (KoFinder) {
        // The finder's callbacks write to this window; they are cleared so that deleting the
        // finder cannot call back into a half-destroyed window.
        KoFinder->OnClose = nullptr;
        KoFinder->OnAdd = nullptr;
        delete KoFinder.data();
    }
    // A day editor must not outlive the day objects freed with this window.
    closeDayEditors();
    if (m_days)
        m_days->FormDelete(this);
    m_ctl.reset();
    m_days.reset();
    if (m_ctx.program)
        m_ctx.program->WindowClose(this);
    // The diary document is closed last, after its day set and controller are gone.
    if (m_diary)
        m_diary->Close();
}

// The environment's shared clipboard; range copy, cut, paste and the paste button's state all read
// it.
TKTClipBord* TEditDiary::clipboard() const
{
    return m_env.ClipBoard();
}

void TEditDiary::buildForm()
{
    // Buttons take focus by Tab only, so clicking one leaves focus where it was, for example in
    // the date edit that SelectDate checks.
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setFocusPolicy(Qt::TabFocus);
        return b;
    };
    BtnCopy = button(QStringLiteral("コピー"));
    BtnCut = button(QStringLiteral("切り取り"));
    BtnPaste = button(QStringLiteral("貼り付け"));
    BtnPrint = button(QStringLiteral("明細表印刷"));
    BtnClose = button(QStringLiteral("閉じる"));
    BtnCreate = button(QStringLiteral("献立作成"));
    BtnFind = button(QStringLiteral("献立検索"));
    BtnDelete = button(QStringLiteral("献立削除"));
    BtnSave = button(QStringLiteral("保存"));
    BtnCalc = button(QStringLiteral("栄養価集計"));
    BtnBatch = button(QStringLiteral("一括編集"));
    BtnBatchDelete = button(QStringLiteral("一括削除"));
    // Paste starts enabled only when the clipboard holds a range of at least one day.
    BtnPaste->setEnabled(zz::DiaryController::RangeLength(*clipboard()) > 0);

    Calendar = new TGridCalendar(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setDefaultColWidth(33);
    Calendar->setDefaultRowHeight(34);
    Calendar->setStartOfWeek(0);
    Calendar->setHaveDataColor(kHaveData);
    // The have-data callback checks m_ctl, so a repaint without a controller shows no marks
    // instead of failing.
    Calendar->setOnCheckHaveData([this](int y, int m, int d) { return m_ctl && m_ctl->HasData(QDate(y, m, d)); });
    Calendar->setOnCheckHoliday([](int y, int m, int d) { return !GetHolidayName(QDate(y, m, d)).isEmpty(); });
    Calendar->setAcceptDrops(true);
    Calendar->setAutoResize(true);
    // Seven 33-pixel columns and seven 34-pixel rows plus an 8-pixel margin; row 0 holds no day,
    // since dayAt rejects it.
    Calendar->setMinimumSize(7 * 33 + 8, 7 * 34 + 8);
    // Drags out of the calendar, drops of menus onto a day, and double clicks are handled in
    // eventFilter.
    Calendar->installEventFilter(this);
    connect(Calendar, &TGridCalendar::changeDate, this, [this](int y, int m, int d) {
        // A cell without a day reports d <= 0 and changes nothing.
        if (d > 0)
            SelectDate(QDate(y, m, d));
    });

    DateEdit = new TplDateEdit(this);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setEditStyle(TplDateEditStyle::desYearMonth);
    connect(DateEdit, &TplDateEdit::exited, this, [this] {
        // The date edit picks only a year and month. A different month jumps to its first day; the
        // same month keeps the selected day.
        if (const auto d = DateEdit->Date(); d && (d->year() != m_selected.year() || d->month() != m_selected.month()))
            SelectDate(QDate(d->year(), d->month(), 1));
    });

    KoGrid = new QTableWidget(this);
    KoGrid->setObjectName(QStringLiteral("KoGrid"));
    KoGrid->horizontalHeader()->setVisible(false);
    KoGrid->verticalHeader()->setVisible(false);
    KoGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    KoGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    KoGrid->verticalHeader()->setDefaultSectionSize(20);

    // The loading label is a child of the grid, so SelectDate centres it in grid coordinates over
    // the rows being loaded.
    PnlNowLoading = new QLabel(QStringLiteral("      読み込み中・・・・"), KoGrid);
    PnlNowLoading->setObjectName(QStringLiteral("PnlNowLoading"));
    PnlNowLoading->setFrameShape(QFrame::Panel);
    PnlNowLoading->setAutoFillBackground(true);
    PnlNowLoading->setAlignment(Qt::AlignCenter);
    PnlNowLoading->resize(220, 40);
    PnlNowLoading->hide();

    InfFileName = new QLabel(this);
    InfFileName->setObjectName(QStringLiteral("InfFileName"));

    auto* left = new QVBoxLayout;
    left->addWidget(DateEdit);
    left->addWidget(Calendar);
    left->addStretch();
    auto* info = new QHBoxLayout;
    info->addWidget(InfFileName, 1);
    info->addWidget(BtnCreate);
    info->addSpacing(6);
    info->addWidget(BtnFind);
    info->addSpacing(3);
    info->addWidget(BtnDelete);
    auto* right = new QVBoxLayout;
    right->addLayout(info);
    right->addWidget(KoGrid, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* b : {BtnCopy, BtnCut, BtnPaste, BtnBatch, BtnBatchDelete})
        bottom->addWidget(b);
    bottom->addStretch();
    for (QPushButton* b : {BtnCalc, BtnPrint, BtnSave, BtnClose})
        bottom->addWidget(b);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top, 1);
    box->addLayout(bottom);

    connect(BtnCopy, &QPushButton::clicked, this, [this] { CopyClick(ccCopy); });
    connect(BtnCut, &QPushButton::clicked, this, [this] { CopyClick(ccCut); });
    connect(BtnPaste, &QPushButton::clicked, this, [this] { PasteClick(); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { RequestClose(); });
    connect(BtnCreate, &QPushButton::clicked, this, [this] { CreateClick(); });
    connect(BtnFind, &QPushButton::clicked, this, [this] { FindClick(); });
    connect(BtnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(BtnCalc, &QPushButton::clicked, this, [this] { CalcClick(); });
    connect(BtnBatchDelete, &QPushButton::clicked, this, [this] { BatchDeleteClick(); });
    connect(BtnBatch, &QPushButton::clicked, this, [this] { BatchClick(); });
    drawHeader();
}

// Rebuilds the grid as header only: all spans, items and data rows are removed, leaving three
// header rows and two fixed columns plus one per visible nutrient.
void TEditDiary::drawHeader()
{
    const auto props = visibleNutrients();
    KoGrid->clearSpans();
    KoGrid->clear();
    KoGrid->setRowCount(kHeaderRows);
    KoGrid->setColumnCount(2 + int(props.size()));
    const QBrush face = palette().button();
    auto head = [&](int r, int c, const QString& text, Qt::Alignment align) {
        auto* it = new QTableWidgetItem(text);
        it->setBackground(face);
        it->setTextAlignment(align | Qt::AlignVCenter);
        it->setFlags(Qt::ItemIsEnabled);
        KoGrid->setItem(r, c, it);
    };
    head(0, 0, QStringLiteral("食事"), Qt::AlignCenter);
    head(0, 1, QStringLiteral("料理名"), Qt::AlignCenter);
    // The meal and dish-name captions each cover the name row and the unit row.
    KoGrid->setSpan(0, 0, 2, 1);
    KoGrid->setSpan(0, 1, 2, 1);
    for (int i = 0; i < props.size(); ++i) {
        head(0, 2 + i, props[i]->Name, Qt::AlignCenter);
        head(1, 2 + i, props[i]->PTanni, Qt::AlignRight);
    }
    KoGrid->setRowHeight(2, 0);
    KoGrid->setColumnWidth(0, 64);
    KoGrid->setColumnWidth(1, 160);
    // Each nutrient column as wide as its name needs.
    const QFontMetrics fm(KoGrid->font());
    for (int i = 0; i < props.size(); ++i)
        KoGrid->setColumnWidth(2 + i, std::max(56, fm.horizontalAdvance(props[i]->Name) + 14));
}

// Redraws the header, then reads the day's rows and appends them. When the read throws, the error
// is logged and the grid stays header only.
void TEditDiary::fillGrid(qint32 diary, qint32 day, bool edited)
{
    drawHeader();
    zz::db::RowSet rows;
    try {
        rows = zz::GridBuilder::read(m_env.Connection(), diary, day, edited);
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TEditDiary-GridDataCreateDone-ADOQuery ERR!"));
        return;
    }
    const auto props = visibleNutrients();
    int spanStart = kHeaderRows;
    for (int r = 0; r < rows.count(); ++r) {
        const int row = KoGrid->rowCount();
        KoGrid->insertRow(row);
        QStringList cells{rows.toText(r, QStringLiteral("MealName")), rows.toText(r, QStringLiteral("Name"))};
        for (const NutritionProperty* p : props)
            cells << (rows.columnIndex(p->FieldName) >= 0 ? FormatFloat(p->Format, rows.toDouble(r, p->FieldName))
                                                         : QString());
        for (int c = 0; c < cells.size(); ++c) {
            auto* it = new QTableWidgetItem(cells[c]);
            // The meal column is centred. Other cells are right-aligned when they read as a
            // number, left-aligned otherwise, and the meal cells cannot be selected.
            it->setTextAlignment((c == 0 ? Qt::AlignHCenter : readsAsNumber(cells[c]) ? Qt::AlignRight : Qt::AlignLeft) |
                                 Qt::AlignVCenter);
            it->setFlags(c == 0 ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            KoGrid->setItem(row, c, it);
        }
        // One cell for the rows of a meal.
        const bool last = r + 1 == rows.count();
        // Neighbouring rows with the same MealName share one meal cell. For meals A, A, B in grid
        // rows 3, 4 and 5: at row 4 the next meal differs, so rows 3–4 are spanned and spanStart
        // becomes 5; row 5 is the last, is not past spanStart, and gets no span.
        if (last || rows.toText(r + 1, QStringLiteral("MealName")) != cells[0]) {
            if (row > spanStart)
                KoGrid->setSpan(spanStart, 0, row - spanStart + 1, 1);
            spanStart = row + 1;
        }
    }
}

// True while the loading panel shows, that is, while the newest grid request is still outstanding.
bool TEditDiary::Loading() const
{
    return PnlNowLoading && !PnlNowLoading->isHidden();
}

// The day document for the selected date, or null when that day has none or there is no day set.
TDiKoFile* TEditDiary::SelectedDay() const
{
    return m_days ? m_days->SerchDateItem(m_selected) : nullptr;
}

void TEditDiary::SelectDate(const QDate& d)
{
    // An invalid date, or a window that is closing, changes nothing.
    if (!d.isValid() || m_closing)
        return;
    const zz::DiaryController::Selection sel = m_ctl->SelectDay(d);
    m_selected = d;
    if (Calendar->CalendarDate() != d) {
        // Signals are blocked so that moving the calendar does not emit changeDate and call this
        // method again.
        const QSignalBlocker block(Calendar);
        Calendar->setCalendarDate(d);
    }
    Calendar->UpdateCalendar();
    // The date edit is not overwritten while the user is typing in it.
    if (!DateEdit->hasFocus())
        DateEdit->setDate(QDate(d.year(), d.month(), 1));
    InfFileName->setText(QStringLiteral("  日付 ：") + sel.dateText);
    BtnCreate->setEnabled(true);
    BtnDelete->setEnabled(sel.deleteEnabled);
    // The previous day's rows disappear at once; the new ones come with onRebuilt.
    drawHeader();
    // The generation grows on every selection, even when no request is sent, so a late result for
    // an earlier day is always dropped.
    const quint64 generation = ++m_generation;
    // Only a day that has a document, and only while GridChgAccept holds, gets a worker request;
    // otherwise the grid stays header only.
    if (sel.day && GridChgAccept) {
        m_request = {generation, sel.day->DiaryCode(), sel.day->FileCode(), sel.day->Edited()};
        PnlNowLoading->move((KoGrid->width() - PnlNowLoading->width()) / 2,
                            (KoGrid->height() - PnlNowLoading->height()) / 2);
        PnlNowLoading->show();
        PnlNowLoading->raise();
        m_worker->Request(m_request);
    } else {
        PnlNowLoading->hide();
    }
}

void TEditDiary::onRebuilt(quint64 generation, const QString& error)
{
    // Errors are logged even for results that are then dropped as stale.
    if (!error.isEmpty())
        m_env.Log(error);
    // An earlier selection's result never replaces a newer grid.
    if (generation != m_generation || m_closing)
        return;
    // The grid is filled from m_request, the request of the newest generation.
    fillGrid(m_request.diary, m_request.day, m_request.edited);
    // The panel hides 100 ms later, and only if no newer selection has started a request
    // meanwhile.
    QTimer::singleShot(100, this, [this, generation] {
        if (generation == m_generation)
            PnlNowLoading->hide();
    });
}

// Repaints the calendar's have-data marks and selects the same date again, which requests a fresh
// grid.
void TEditDiary::refresh()
{
    Calendar->UpdateCalendar();
    SelectDate(m_selected);
}

// Any change notice from a day marks the diary as edited and refreshes the window. Notices are
// ignored during bulk operations, which turn GridChgAccept off, and while closing.
void TEditDiary::DataChange(TKTFile*)
{
    if (!GridChgAccept || m_closing)
        return;
    m_ctl->SetEdit(true);
    refresh();
}

// Only the first showing selects today. The month edit is set with grid requests held off, and
// SelectDate then requests today's grid.
void TEditDiary::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    const QDate today = QDate::currentDate();
    GridChgAccept = false;
    DateEdit->setDate(QDate(today.year(), today.month(), 1));
    drawHeader();
    GridChgAccept = true;
    SelectDate(today);
}

void TEditDiary::ShowEditor()
{
    zz::showEditorWindow(this);
}

void TEditDiary::RequestClose()
{
    zz::closeEditorWindow(this);
}

void TEditDiary::DocumentRenamed()
{
    if (!m_diary)
        return;
    // The window title is refreshed, and every open day editor in both the saved and new lists is
    // told too, since their captions begin with this one.
    setWindowTitle(m_diary->EditWindowCaption());
    // The captions of its open day menus begin with this one.
    if (!m_days)
        return;
    const TKTFileList* lists[] = {&m_days->Items(), &m_days->NewItems()};
    for (const TKTFileList* list : lists)
        for (int i = 0; i < list->Count(); ++i)
            if (TKTFile* day = list->Get(i); day && day->Editing() && day->Form())
                day->Form()->DocumentRenamed();
}

// Puts the given menus on one day through the controller and returns how many it changed. An empty
// list or an invalid date returns 0 without touching anything. Change notices are held off for the
// whole drop, and one refresh follows it.
int TEditDiary::DropOnDay(const QList<TKTFile*>& menus, const QDate& day)
{
    if (menus.isEmpty() || !day.isValid())
        return 0;
    GridChgAccept = false;
    int changed = 0;
    {
        zz::BusyWindow busy(this);
        changed = m_ctl->DropMenus(menus, day);
    }
    GridChgAccept = true;
    refresh();
    return changed;
}

// Runs op with the caller's accept flag off, a wait cursor and a busy window, then turns the flag
// back on and returns op's count; the caller does the single refresh.
template <class Op>
static int heldRebuilds(QWidget* w, bool& accept, Op op)
{
    accept = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int changed = 0;
    {
        zz::BusyWindow busy(w);
        changed = op();
    }
    QApplication::restoreOverrideCursor();
    accept = true;
    return changed;
}

// The controller's batch insert of a dish into a meal over a date range, with rebuilds held until
// the end.
int TEditDiary::BatchInjection(const QDate& start, const QDate& end, qint32 meal, TRyouriFile* dish)
{
    const int changed =
        heldRebuilds(this, GridChgAccept, [&] { return m_ctl->BatchInjection(start, end, meal, dish); });
    refresh();
    return changed;
}

// The controller's batch quantity change by percent over a date range, held the same way.
int TEditDiary::BatchChangeTheQuantity(const QDate& start, const QDate& end, qint32 meal, double percent)
{
    const int changed =
        heldRebuilds(this, GridChgAccept, [&] { return m_ctl->BatchChangeTheQuantity(start, end, meal, percent); });
    refresh();
    return changed;
}

bool TEditDiary::eventFilter(QObject* watched, QEvent* e)
{
    // Only the calendar's events are handled here; all other watched objects get the default
    // handling.
    if (watched != Calendar)
        return QWidget::eventFilter(watched, e);
    // Collects the dragged documents from the first source that matches: a library drag payload
    // (skipping freed documents), a custom drag object's document, or the selected rows of a
    // source tree widget. Only menu documents are kept.
    auto menusOf = [](QDropEvent* ev) {
        QList<TKTFile*> out;
        if (auto* lib = qobject_cast<const zz::LibraryDragMime*>(ev->mimeData())) {
            for (const QPointer<TKTFile>& f : lib->items)
                if (f)
                    out << f.data();
        } else if (auto* doc = qobject_cast<TKTFile*>(TCustomDragObject::DocumentOf(ev->mimeData()))) {
            out << doc;
        }
        else if (auto* tree = qobject_cast<QTreeWidget*>(ev->source()))
            for (QTreeWidgetItem* it : tree->selectedItems())
                if (TKTFile* held = TBaseFileForm::DocumentOf(it))
                    out << held;
        QList<TKTFile*> menus;
        for (TKTFile* f : out)
            if (f->FileType() == ftMenu)
                menus << f;
        return menus;
    };
    // The date of the calendar cell under pos. Row 0, a point outside the cells, or a cell whose
    // text is not a positive day gives an invalid date.
    auto dayAt = [this](const QPoint& pos) {
        int col = -1, row = -1;
        if (!Calendar->MouseToCell(pos.x(), pos.y(), col, row) || row < 1)
            return QDate();
        const int d = Calendar->GetCellText(col, row).toInt();
        return d > 0 ? QDate(Calendar->Year(), Calendar->Month(), d) : QDate();
    };
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        // A left press records where a drag may start; any other button stores (-1, -1), meaning
        // no drag.
        m_dragStart = me->button() == Qt::LeftButton ? me->position().toPoint() : QPoint(-1, -1);
        return QWidget::eventFilter(watched, e);
    }
    case QEvent::MouseMove: {
        // A day is dragged out after 20 pixels with the left button held.
        auto* me = static_cast<QMouseEvent*>(e);
        TDiKoFile* day = SelectedDay();
        if (!(me->buttons() & Qt::LeftButton) || m_dragStart.x() < 0 || !day ||
            (me->position().toPoint() - m_dragStart).manhattanLength() < 20)
            return QWidget::eventFilter(watched, e);
        // The start point is reset, so one press starts at most one drag.
        m_dragStart = QPoint(-1, -1);
        auto* drag = new TCustomDragObject(Calendar);
        // The selected day travels as a menu-type document with its file code, so places that take
        // menus can take a day.
        drag->SetData(day, ftMenu, day->FileCode());
        // The date as the drag image.
        const QString text = TCalcFlags::DateText(m_selected);
        const QFontMetrics fm(Calendar->font());
        QPixmap image(fm.horizontalAdvance(text) + 8, fm.height() + 4);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.drawText(image.rect(), Qt::AlignCenter, text);
        }
        drag->setPixmap(image);
        // exec returns only when the drag ends; the event is consumed so the calendar does not
        // also treat the move as a selection.
        drag->exec(Qt::CopyAction);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Double-clicking a day opens its editor or creates the day.
        CreateClick();
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The drag comes in over the calendar's edge, seldom over a day: its
        // entry is taken for any menu (an ignored entry gets no moves and no
        // drop), and each move says whether the day under it takes one.
        auto* ev = static_cast<QDropEvent*>(e);
        const bool menus = !menusOf(ev).isEmpty();
        if (menus && (e->type() == QEvent::DragEnter || dayAt(ev->position().toPoint()).isValid()))
            ev->acceptProposedAction();
        else
            ev->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* ev = static_cast<QDropEvent*>(e);
        const QDate day = dayAt(ev->position().toPoint());
        const auto menus = menusOf(ev);
        if (day.isValid() && !menus.isEmpty()) {
            ev->acceptProposedAction();
            // The source's window is found before the drop is applied and is enabled again
            // afterwards.
            QWidget* sourceWindow = ev->source() ? qobject_cast<QWidget*>(ev->source())->window() : nullptr;
            DropOnDay(menus, day);
            if (sourceWindow)
                sourceWindow->setEnabled(true);
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, e);
    }
}

// The range dialog starts at the selected day. Copy or cut is chosen by flag, and paste becomes
// available once the controller stores the range.
void TEditDiary::CopyClick(TCutCopyFlag flag)
{
    TCalcFlags f;
    f.CStart = f.CEnd = m_selected;
    if (rangeDialog(f, false) != zz::mrOk)
        return;
    if (m_ctl->CopyRange(f.CStart, f.CEnd, flag, *clipboard()))
        BtnPaste->setEnabled(true);
}

void TEditDiary::PasteClick()
{
    // The clipboard range length proposes the target: 3 days pasted at the 10th suggest the 10th
    // to the 12th. The paste goes to whatever start the dialog returns.
    const int n = zz::DiaryController::RangeLength(*clipboard());
    if (n == 0)
        return;
    TCalcFlags f;
    f.CStart = m_selected;
    f.CEnd = m_selected.addDays(n - 1);
    if (pasteDialog(f) != zz::mrYes)
        return;
    GridChgAccept = false;
    {
        zz::BusyWindow busy(this);
        m_ctl->PasteRange(*clipboard(), f.CStart);
    }
    GridChgAccept = true;
    // After the paste, the button follows what the clipboard then holds.
    BtnPaste->setEnabled(zz::DiaryController::RangeLength(*clipboard()) > 0);
    refresh();
}

void TEditDiary::CalcClick()
{
    TCalcFlags f;
    f.CStart = f.CEnd = m_selected;
    // Cancel computes nothing.
    if (rangeDialog(f, false) != zz::mrOk)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto request = m_ctl->PeriodCalculation(f.CStart, f.CEnd);
    QApplication::restoreOverrideCursor();
    // A null request from the controller computes and shows nothing; otherwise the previous result
    // window is deleted before the new one opens.
    if (!request)
        return;
    delete CalcForm.data();
    if (calcRequest)
        calcRequest(*request, this);
}

void TEditDiary::PrintClick()
{
    TCalcFlags f;
    f.CStart = f.CEnd = m_selected;
    const int r = rangeDialog(f, true);
    // mrOk prints the listing, mrYes copies it to the clipboard, and any other result does
    // nothing.
    if (r != zz::mrOk && r != zz::mrYes)
        return;
    const auto request = m_ctl->PeriodListing(f.CStart, f.CEnd);
    if (request && printRequest)
        printRequest(*request, r == zz::mrYes);
}

void TEditDiary::OpenFile()
{
    // Opens the selected day's editor with the application as parent, then reports it through
    // DayOpened.
    if (TDiKoFile* day = SelectedDay()) {
        day->Open(qApp);
        DayOpened(day);
    }
}

void TEditDiary::CreateClick()
{
    // An existing day is opened. Otherwise a day is created for the selected date, opened with
    // this window as parent, and the date is selected again so the grid and delete button reflect
    // it.
    if (SelectedDay()) {
        OpenFile();
        return;
    }
    TDiKoFile* day = m_days->CreateNewDiKoItem(nullptr, m_selected);
    if (!day)
        return;
    day->Open(this);
    DayOpened(day);
    SelectDate(m_selected);
}

void TEditDiary::DeleteClick()
{
    // The window refreshes only when the controller reports that it deleted the day.
    if (m_ctl->DeleteDay(m_selected))
        refresh();
}

void TEditDiary::BatchDeleteClick()
{
    TCalcFlags f;
    f.CStart = f.CEnd = m_selected;
    if (rangeDialog(f, false) != zz::mrOk)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    GridChgAccept = false;
    // Notices are held off during the range delete, and one refresh follows only when something
    // was deleted.
    const bool done = m_ctl->DeleteRange(f.CStart, f.CEnd);
    GridChgAccept = true;
    QApplication::restoreOverrideCursor();
    if (done)
        refresh();
}

void TEditDiary::BatchClick()
{
    // Only one batch window exists at a time; a second click brings it forward.
    if (BatchFrm) {
        BatchFrm->raise();
        BatchFrm->activateWindow();
        return;
    }
    // The batch window works on m_batchFlags, a member, so the flags live as long as this window;
    // its range starts at the selected day.
    m_batchFlags = TCalcFlags();
    m_batchFlags.CStart = m_batchFlags.CEnd = m_selected;
    BatchFrm = new TfrmBatch(m_ctx, this, &m_batchFlags);
    // Beside the calendar whose days it changes, never over it.
    zz::placeWindowBeside(BatchFrm, Calendar);
    zz::makeWindowHandy(BatchFrm);
    BatchFrm->show();
}

void TEditDiary::SaveClick()
{
    // Saves only when the user confirms.
    if (MsgConfirm(zz::messageText(3)) == zz::mrYes)
        Save();
}

void TEditDiary::FindClick()
{
    // Only one finder at a time. Its OnClose clears the pointer, so the next click builds a new
    // one; without a menu library nothing opens.
    if (KoFinder) {
        KoFinder->raise();
        return;
    }
    TKTFiles* menus = zz::Libraries::Library(ftMenu);
    if (!menus)
        return;
    KoFinder = new TKoFinder(m_ctx, this, menus);
    KoFinder->OnClose = [this] { KoFinder = nullptr; };
    // The calendar takes the menus: the finder keeps clear of it.
    KoFinder->ServedField = [this] { return zz::globalRect(Calendar); };
    // "追加" puts the found menu on the selected day, by the drop's rules.
    KoFinder->OnAdd = [this](TKTFile* menu) {
        if (menu && menu->FileType() == ftMenu)
            DropOnDay({menu}, m_selected);
    };
    KoFinder->show();
}

bool TEditDiary::Save()
{
    if (!m_diary)
        return false;
    // Without a name dialog the current name is kept; a cancelled dialog saves nothing.
    const std::optional<QString> name = nameDialog ? nameDialog(m_diary->FileName()) : m_diary->FileName();
    if (!name)
        return false; // nothing saved, the window stays with its changes
    bool ok = false;
    try {
        zz::db::Transaction tx(m_env.Connection(), zz::db::Transaction::Join);
        // Renaming happens only when the name changed. Rename and save run in one joined
        // transaction, which commits only if both succeed.
        ok = (*name == m_diary->FileName() || m_diary->SetFileName(*name)) && m_diary->Save(m_days.get());
        if (ok)
            tx.commit();
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TEditDiary-Save-DBConnection-Error"));
        // A database exception is logged and counts as a failed save, shown as a warning, and the
        // window keeps its edited state.
        ok = false;
    }
    if (!ok) {
        MsgWarning(zz::saveErrorText());
        return false;
    }
    // Only a successful save clears the edited flag, so closing no longer asks.
    m_ctl->SetEdit(false);
    setWindowTitle(m_diary->EditWindowCaption());
    return true;
}

// Closes the editor of each open day, collected from both lists without duplicates, and returns
// true when none stays open or there is no day set.
bool TEditDiary::closeDayEditors()
{
    if (!m_days)
        return true;
    bool allClosed = true;
    QList<TDiKoFile*> open;
    const TKTFileList* lists[] = {&m_days->Items(), &m_days->NewItems()};
    for (const TKTFileList* list : lists)
        for (int i = 0; i < list->Count(); ++i)
            if (auto* day = qobject_cast<TDiKoFile*>(list->Get(i)); day && day->Editing() && !open.contains(day))
                open << day;
    for (TDiKoFile* day : open) {
        QPointer<QObject> ed = dynamic_cast<QObject*>(day->Form());
        day->FormClose();
        if (ed)
            QCoreApplication::sendPostedEvents(ed, QEvent::DeferredDelete);
        if (day->Editing()) {
            allClosed = false;
            // An editor that refused to close counts as still open. While the window itself is
            // going, that editor is deleted and its day closed by force.
            if (m_closing) {
                // The window goes: its editor cannot keep a freed day.
                delete ed.data();
                day->Close();
            }
        }
    }
    return allClosed;
}

void TEditDiary::closeEvent(QCloseEvent* e)
{
    // Closing waits for the day editors first; one that stays open cancels the close.
    if (!closeDayEditors()) {
        e->ignore();
        return;
    }
    if (m_ctl->Edit()) {
        // Yes saves and cancels the close if the save fails; No discards the changes; any other
        // answer cancels.
        switch (zz::askSaveOnClose(zz::messageText(8))) {
        case zz::mrYes:
            if (!Save()) {
                e->ignore();
                return;
            }
            break;
        case zz::mrNo:
            break;
        default:
            e->ignore();
            return;
        }
    }
    // Only an accepted close marks the window closing, drops outstanding results and stops the
    // worker.
    m_closing = true;
    ++m_generation;
    m_worker->Stop();
    e->accept();
}

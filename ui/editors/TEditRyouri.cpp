/*
 * Edits one dish: its name, servings count, memo and an ingredient grid. Row 0 of the grid holds
 * titles, rows 1..n mirror the model's records in Data, and one blank input row follows them. Each
 * typed change reaches the model through EndCellEdit, and redrawRows then rebuilds every cell and
 * the totals from Data. A lookup follows the food-number cell, a unit list opens over the unit
 * cell, and a finder window can add foods through AddZai. Actions close the cell editor, end its
 * edit and check the input first; the calculation and the two printed lists also write the serving
 * rows before they run.
 */
#include "ui/editors/TEditRyouri.h"

#include "ui/shell/WindowPlace.h"

#include "ui/controls/InplaceEdit.h"
#include "ui/controls/TStringGridEx.h"
#include "ui/controls/TTextEdit.h"
#include "ui/shell/Guarded.h"
#include "core/Common.h"
#include "core/database/ForeignValues.h"
#include "core/format/FormatFloat.h"
#include "core/messages/KTErr.h"
#include "core/messages/FileFaults.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "ui/shell/WindowHost.h"
#include "core/app/ProgramServices.h"
#include "documents/TRyouriFile.h"
#include "ui/editors/TFindZaiLite.h"
#include "ui/editors/TFrmParGram.h"
#include "ui/editors/TTanEdit.h"
#include "ui/editors/TZaiFinder.h"
#include "ui/results/TKTCalc.h"
#include "evaluation/TREiyouPrint.h"
#include "evaluation/TRMeisaiPrint.h"
#include "evaluation/TRyZaiPrint.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Column 0 is the fixed marker column that shows "*" on the current row; grid row r holds
// Data[r-1].
constexpr int kFoodCol = 1, kNameCol = 2, kNetCol = 3, kGrossCol = 4, kUnitCol = 5;
// kCodeMax bounds a food number both while it is typed and when it is taken; kQuantityMax bounds
// only the typing of a quantity.
constexpr int kCodeMax = 10, kQuantityMax = 6;
constexpr int kTitlePadding = 3; // the grid draws titles this far inside their cell

// The ingredient grid: the editor sees its keys before the grid does, and
// every in-place editor it creates.
class DishGrid : public TStringGridEx {
public:
    using TStringGridEx::TStringGridEx;

    // A handler may set the key to null to swallow it, and the grid then never sees it.
    std::function<void(QChar&)> onKeyPress;
    // Returns true when the window has handled the key, and the grid's own handling is then
    // skipped.
    std::function<bool(int, Qt::KeyboardModifiers)> onKeyDown;
    // Runs for every in-place editor the grid makes, so the window can filter its keys as well
    // (Escape).
    std::function<void(zz::InplaceEdit*)> onEditorCreated;

    void keyDown(int key, Qt::KeyboardModifiers modifiers) override
    {
        // Without a handler, every key goes to the grid.
        if (onKeyDown && onKeyDown(key, modifiers))
            return;
        TStringGridEx::keyDown(key, modifiers);
    }
    void keyPress(QChar& key) override
    {
        if (onKeyPress)
            onKeyPress(key);
        // Enter, a refused character and a full field all arrive here as a null key.
        if (key.isNull())
            return;
        TStringGridEx::keyPress(key);
    }

protected:
    zz::InplaceEdit* createEditor() override
    {
        // The hook sees the editor before the grid uses it.
        zz::InplaceEdit* e = TStringGridEx::createEditor();
        if (onEditorCreated)
            onEditorCreated(e);
        return e;
    }
};

} // namespace

// Builds the widgets, binds the model to Data and the connection, and sets each std::function
// member to the real dialog or print. Each action calls these members only when they are set.
TEditRyouri::TEditRyouri(const zz::WindowContext& context, QWidget* owner, TRyouriFile* file, zz::db::Connection& c)
    : QWidget(owner), m_ctx(context), m_con(c), m_model(c, Data), RyFile(file)
{
    // An accepted close destroys the window, and the destructor then closes the document.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("EditRyouri"));
    setWindowTitle(QStringLiteral("料理作成"));
    // Every widget pointer used below is created here, so this call comes first.
    buildForm();
    if (RyFile) {
        // The dish code goes into every calculation and print request.
        m_model.dishCode = RyFile->FileCode();
        setWindowTitle(RyFile->GetEditWindowCaption());
    }
    calcRequest = [this](const TCalcFlags& flags, QWidget* editor) {
        TKTCalc::ShowResult(flags, editor, &m_con, m_ctx);
    };
    listingPrint = [](const TCalcFlags& flags) { return TRMeisaiPrint::Print(flags); };
    // The dialog edits grams in place; btnEiyouClick passes in 100.
    referenceGramsDialog = [this](double& grams) {
        TFrmParGram dlg(this, &grams);
        zz::execModal(dlg);
    };
    nutrientListPrint = [](const TCalcFlags& flags, double grams) { return TREiyouPrint().PrintMain(flags, grams); };
    // Returns true only when the unit dialog was accepted; unitChosen reloads the units only then.
    newUnitDialog = [this](zz::TTaniRec& rec) {
        TTanEdit dlg(this, &rec, m_con, true);
        return zz::execModal(dlg) == QDialog::Accepted;
    };
    // Owned by this window and deleted in the destructor.
    ZaiLookUp = new TFindZaiLite(this, c);
    // With Data empty, the grid gets two rows: the titles and the input row.
    redrawRows();
    ZaiGrid->setCells(0, 1, QStringLiteral("*"));
    // An MDI child of the main window, listed in its window menu.
    zz::WindowHost* host = m_ctx.host;
    // The window becomes an MDI child only when the host has an MDI area and the owner is either
    // absent or the host widget. Otherwise it is a window of its own, and changeEvent handles its
    // activation.
    if (host && host->mdiArea() && (!owner || owner == host->HostWidget())) {
        host->AddChild(this);
        // m_frame is set only in showEvent, so an activation before the first show matches no
        // frame and deactivates.
        connect(host->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            zz::guarded(this, [&] {
                if (sub && sub == m_frame)
                    FormActivate();
                else
                    FormDeactivate();
            });
        });
    }
    // Paired with WindowClose in the destructor.
    if (m_ctx.program)
        m_ctx.program->WindowCreate(this, windowTitle());
    // Focus changes across the whole application drive entering and leaving the grid; the
    // destructor disconnects this first.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { zz::guarded(this, [&] { focusChanged(old, now); }); });
}

TEditRyouri::~TEditRyouri()
{
    // Runs first, so no focus change reaches the object while it is being torn down.
    disconnect(qApp, nullptr, this, nullptr);
    // The grid and the unit list outlive this part of the object: nothing of
    // theirs may call back into it any more.
    ZaiGrid->OnSelectCell = nullptr;
    ZaiGrid->OnSetEditText = nullptr;
    ZaiGrid->OnGetEditText = nullptr;
    ZaiGrid->OnRowMoved = nullptr;
    ZaiGrid->OnTopLeftChanged = nullptr;
    if (auto* grid = static_cast<DishGrid*>(ZaiGrid)) {
        grid->onKeyPress = nullptr;
        grid->onKeyDown = nullptr;
        grid->onEditorCreated = nullptr;
    }
    ZaiGrid->removeEventFilter(this);
    ZaiGrid->viewport()->removeEventFilter(this);
    // An editor exists only when the grid has created one.
    if (zz::InplaceEdit* e = ZaiGrid->inplaceEditor())
        e->removeEventFilter(this);
    TanCombo->removeEventFilter(this);
    TxtNinzu->removeEventFilter(this);
    RyMemo->removeEventFilter(this);
    TanCombo->disconnect(this);
    if (m_frame)
        m_frame->removeEventFilter(this);
    // The pointer is cleared before the finder is detached and then destroyed, together with its
    // MDI frame when it has one.
    if (TZaiFinder* finder = ZaiFinder.data()) {
        ZaiFinder = nullptr;
        finder->Detach();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(finder->parentWidget()))
            delete sub; // frees the finder with its frame
        else
            delete finder;
    }
    delete ZaiLookUp;
    ZaiLookUp = nullptr;
    // The document is closed only after the window's own hooks are gone.
    if (RyFile)
        RyFile->Close();
    if (m_ctx.program)
        m_ctx.program->WindowClose(this);
}

// Rethrows the exception in flight, so it may be called only inside a catch block. It logs the
// given method name, plus what() for a std::exception.
void TEditRyouri::handleException(const char* where)
{
    try {
        throw;
    } catch (const std::exception& e) {
        KTErr_Write(QStringLiteral("Exception :TEditRyouri.%1 %2").arg(QLatin1String(where), QString::fromUtf8(e.what())));
    } catch (...) {
        KTErr_Write(QStringLiteral("Exception :TEditRyouri.%1").arg(QLatin1String(where)));
    }
}

void TEditRyouri::buildForm()
{
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("料理名"), this));
    TxtName = new TTextEdit(this);
    TxtName->setObjectName(QStringLiteral("TxtName"));
    // The name box holds no more characters than the name field stores.
    TxtName->setMaxLength(zz::foreign::kNameChars);
    TxtName->setAttribute(Qt::WA_InputMethodEnabled, true);
    head->addWidget(TxtName, 1);
    head->addWidget(new QLabel(QStringLiteral("分量"), this));
    TxtNinzu = new QLineEdit(this);
    TxtNinzu->setObjectName(QStringLiteral("TxtNinzu"));
    // As many digits as the largest count of servings has.
    TxtNinzu->setMaxLength(int(QString::number(zz::foreign::kMaxServings).size()));
    TxtNinzu->setFixedWidth(40);
    // Only digits are expected; the event filter passes each typed character through NumKeyPress.
    TxtNinzu->setAttribute(Qt::WA_InputMethodEnabled, false);
    TxtNinzu->setText(QStringLiteral("1"));
    // The filter turns Enter into a move to the grid and filters the typed characters.
    TxtNinzu->installEventFilter(this);
    head->addWidget(TxtNinzu);
    head->addWidget(new QLabel(QStringLiteral("人前"), this));
    top->addLayout(head);

    // The shortcuts fire only while focus is inside this window, so several dish windows can be
    // open at once. addAction registers each action so that action() finds it by name.
    auto makeAction = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    QAction* up = makeAction("Up", QStringLiteral("Up"), QKeySequence(Qt::ALT | Qt::Key_Up));
    QAction* down = makeAction("Down", QStringLiteral("Down"), QKeySequence(Qt::ALT | Qt::Key_Down));
    // Calc has no shortcut: only the button triggers it.
    QAction* calc = makeAction("Calc", QStringLiteral("計算"), QKeySequence());
    QAction* find = makeAction("ZFind", QStringLiteral("材料検索"), QKeySequence(Qt::Key_F3));

    PageControl1 = new QTabWidget(this);
    auto* page = new QWidget(PageControl1);
    auto* pl = new QVBoxLayout(page);
    auto* gridBar = new QHBoxLayout;
    auto* BtnSerch = new QPushButton(QStringLiteral("材料検索"), page);
    BtnSerch->setObjectName(QStringLiteral("BtnSerch"));
    auto* BtnUp = new QPushButton(QStringLiteral("↑"), page);
    BtnUp->setObjectName(QStringLiteral("BtnUp"));
    BtnUp->setToolTip(QStringLiteral("Alt + ↑"));
    auto* BtnDown = new QPushButton(QStringLiteral("↓"), page);
    BtnDown->setObjectName(QStringLiteral("BtnDown"));
    BtnDown->setToolTip(QStringLiteral("ALT + ↓"));
    auto* BtnDelete = new QPushButton(QStringLiteral("削除"), page);
    BtnDelete->setObjectName(QStringLiteral("BtnDelete"));
    BtnDelete->setToolTip(QStringLiteral("材料削除"));
    // The grid keeps focus when a button is clicked, so the cell being edited stays current for
    // the action.
    for (QPushButton* b : {BtnSerch, BtnUp, BtnDown, BtnDelete}) {
        b->setFocusPolicy(Qt::NoFocus);
        gridBar->addWidget(b);
    }
    gridBar->addStretch();
    pl->addLayout(gridBar);

    auto* grid = new DishGrid(page);
    ZaiGrid = grid;
    ZaiGrid->setObjectName(QStringLiteral("ZaiGrid"));
    // Six columns: the marker column and five data columns. Two rows: the titles and the input
    // row.
    ZaiGrid->setColCount(6);
    ZaiGrid->setRowCount(2);
    ZaiGrid->setFixedCols(1);
    ZaiGrid->setFixedRows(1);
    // The designed widths, widened where the font needs more: a title and a
    // full quantity are never cut.
    const int widths[] = {20, 72, 252, 75, 75, 93};
    const char* heads[] = {"", "食品番号", "材料名", "正味量", "準備量", "単位"};
    const QFontMetrics cellFm(ZaiGrid->font());
    int titleHeight = ZaiGrid->defaultRowHeight();
    // Each width is the larger of the designed width and the title's advance plus 2*3+4. For
    // example, a title 48 px wide needs 58, so a designed 72 stays.
    for (int i = 0; i < 6; ++i) {
        const QString title = QString::fromUtf8(heads[i]);
        int width = widths[i];
        if (const TGridColumn* col = ZaiGrid->GridColumns().Items(i)) {
            const QFontMetrics fm(col->FixCellFont());
            width = std::max(width, fm.horizontalAdvance(title) + 2 * kTitlePadding + 4);
            titleHeight = std::max(titleHeight, fm.height() + 2 * kTitlePadding);
        }
        // Ten digits, as many as kCodeMax allows.
        if (i == kFoodCol)
            width = std::max(width, cellFm.horizontalAdvance(QStringLiteral("0000000000")) + 8);
        // The widest quantity text the grid is expected to show, plus a margin.
        if (i == kNetCol || i == kGrossCol)
            width = std::max(width, cellFm.horizontalAdvance(QStringLiteral("999999.00")) + 8);
        ZaiGrid->setColWidths(i, width);
        ZaiGrid->setCells(i, 0, title);
    }
    // The default row height is at least the cell font's height plus 6.
    ZaiGrid->setDefaultRowHeight(std::max(ZaiGrid->defaultRowHeight(), cellFm.height() + 6));
    // The title row is tall enough for the title font with its padding.
    ZaiGrid->setRowHeights(0, std::max(titleHeight, ZaiGrid->defaultRowHeight()));
    // The food number and name stay in view while the row is walked to its unit.
    ZaiGrid->setFrozenCols(2);
    for (int i : {kNetCol, kGrossCol})
        if (TGridColumn* col = ZaiGrid->GridColumns().Items(i))
            col->setAlignment(taRightJustify);
    // The name comes from the chosen food and the unit from the unit list, so neither is typed in
    // place.
    for (int i : {kNameCol, kUnitCol})
        if (TGridColumn* col = ZaiGrid->GridColumns().Items(i))
            col->setCanEdit(false);
    // A throw swallows the key, so a half-handled key never reaches the grid.
    grid->onKeyPress = [this](QChar& key) {
        try {
            gridKeyPress(key);
        } catch (...) {
            key = QChar();
            handleException("ZaiGridKeyPress");
        }
    };
    // A throw reports the key as handled, so the grid skips it.
    grid->onKeyDown = [this](int key, Qt::KeyboardModifiers mods) {
        try {
            return gridKeyDown(key, mods);
        } catch (...) {
            handleException("ZaiGridKeyDown");
            return true;
        }
    };
    grid->onEditorCreated = [this](zz::InplaceEdit* e) { e->installEventFilter(this); };
    // The grid's own events carry Escape and Delete; the viewport's carry the mouse presses and
    // releases.
    ZaiGrid->installEventFilter(this);
    ZaiGrid->viewport()->installEventFilter(this);
    // Wide enough for every column: nothing of a row scrolls out of sight.
    int gridWidth = 2 * ZaiGrid->frameWidth() + ZaiGrid->verticalScrollBar()->sizeHint().width();
    for (int i = 0; i < ZaiGrid->colCount(); ++i)
        gridWidth += ZaiGrid->colWidths(i) + ZaiGrid->gridLineWidth();
    ZaiGrid->setMinimumWidth(gridWidth);
    pl->addWidget(ZaiGrid, 1);
    m_totals = new QLabel(page);
    m_totals->setObjectName(QStringLiteral("Totals"));
    pl->addWidget(m_totals);
    // A child of the viewport, so showUnitCombo can place it with cellRect's viewport coordinates.
    TanCombo = new QComboBox(ZaiGrid->viewport());
    TanCombo->setObjectName(QStringLiteral("TanCombo"));
    TanCombo->hide();
    TanCombo->installEventFilter(this);
    PageControl1->addTab(page, QStringLiteral(" 材料 "));
    RyMemo = new QPlainTextEdit(PageControl1);
    RyMemo->setObjectName(QStringLiteral("RyMemo"));
    RyMemo->installEventFilter(this);
    PageControl1->addTab(RyMemo, QStringLiteral("メモ"));
    top->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout;
    auto* BtnCulc = new QPushButton(QStringLiteral("栄養価集計"), this);
    BtnCulc->setObjectName(QStringLiteral("BtnCulc"));
    auto* BitBtn1 = new QPushButton(QStringLiteral("料理材料表"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    auto* btnEiyou = new QPushButton(QStringLiteral("栄養価一覧表"), this);
    btnEiyou->setObjectName(QStringLiteral("btnEiyou"));
    auto* BtnPrint = new QPushButton(QStringLiteral("料理明細表"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    // LoadFileData shows this button instead of BtnSave for a dish that is not the library's.
    BtnSave2 = new QPushButton(QStringLiteral("料理登録"), this);
    BtnSave2->setObjectName(QStringLiteral("BtnSave2"));
    BtnSave2->hide();
    auto* BtnClose = new QPushButton(QStringLiteral("閉じる"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    for (auto* b : {BtnCulc, BitBtn1, btnEiyou, BtnPrint})
        buttons->addWidget(b);
    buttons->addStretch();
    for (auto* b : {BtnSave, BtnSave2, BtnClose})
        buttons->addWidget(b);
    top->addLayout(buttons);
    resize(720, 480);

    // Wraps a slot so that a throw is logged under the given name and does not leave through Qt's
    // event loop.
    auto guardedSlot = [this](const char* where, auto fn) {
        return [this, where, fn] {
            try {
                fn();
            } catch (...) {
                handleException(where);
            }
        };
    };
    // textEdited fires only for user edits, not for setText, so loading a file marks nothing.
    connect(TxtName, &QLineEdit::textEdited, this, [this] { Edit = true; });
    connect(TxtNinzu, &QLineEdit::textEdited, this, [this] { Edit = true; });
    // textChanged fires for setPlainText as well, hence the m_loading check.
    connect(RyMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            Edit = true;
    });
    connect(up, &QAction::triggered, this, guardedSlot("UpExecute", [this] { UpExecute(); }));
    connect(down, &QAction::triggered, this, guardedSlot("DownExecute", [this] { DownExecute(); }));
    connect(calc, &QAction::triggered, this, guardedSlot("CalcExecute", [this] { CalcExecute(); }));
    connect(find, &QAction::triggered, this, guardedSlot("ZFindExecute", [this] { ZFindExecute(); }));
    // A button triggers its action, so the button and the shortcut run the same code.
    connect(BtnUp, &QPushButton::clicked, up, &QAction::trigger);
    connect(BtnDown, &QPushButton::clicked, down, &QAction::trigger);
    connect(BtnCulc, &QPushButton::clicked, calc, &QAction::trigger);
    connect(BtnSerch, &QPushButton::clicked, find, &QAction::trigger);
    connect(BitBtn1, &QPushButton::clicked, this, guardedSlot("BitBtn1Click", [this] { BitBtn1Click(); }));
    connect(btnEiyou, &QPushButton::clicked, this, guardedSlot("btnEiyouClick", [this] { btnEiyouClick(); }));
    connect(BtnPrint, &QPushButton::clicked, this, guardedSlot("BtnPrintClick", [this] { BtnPrintClick(); }));
    connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
    // The question depends on whether this is the library's dish; the dish is saved only on mrYes.
    auto save = [this] {
        const int msg = isLibraryDish() ? 3 : 5;
        if (MsgConfirm(zz::messageText(msg)) == zz::mrYes)
            SaveFile();
    };
    connect(BtnSave, &QPushButton::clicked, this, guardedSlot("BtnSaveClick", save));
    connect(BtnSave2, &QPushButton::clicked, this, guardedSlot("BtnSaveClick", save));
    connect(BtnDelete, &QPushButton::clicked, this, guardedSlot("BtnDeleteClick", [this] { BtnDeleteClick(); }));
    // activated fires only for a choice made by the user, not for setCurrentIndex.
    connect(TanCombo, &QComboBox::activated, this,
            [this](int i) { zz::guarded(this, [&] { unitChosen(i); }); });

    // The handler can refuse a selection through canSelect.
    ZaiGrid->OnSelectCell = [this](int col, int row, bool& canSelect) { selectCell(col, row, canSelect); };
    ZaiGrid->OnSetEditText = [this](int col, int row, const QString& value) { setEditText(col, row, value); };
    // Records the text the editor opens with, which setEditText compares against.
    ZaiGrid->OnGetEditText = [this](int, int, QString& value) { m_editText = value; };
    ZaiGrid->OnRowMoved = [this](int from, int to) { ZaiGridRowMoved(from, to); };
    ZaiGrid->OnTopLeftChanged = [this] {
        // Scrolling takes the lookup along and closes the unit list.
        TanCombo->hide();
        followLookUp();
    };
}

// Linear search by object name among the actions added with addAction; null when no name matches.
QAction* TEditRyouri::action(const QString& name) const
{
    for (QAction* a : actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// findChild searches the widget tree recursively by object name.
QPushButton* TEditRyouri::button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

// Comparing meta-objects exactly makes any subclass of TRyouriFile count as not the library's. A
// window without a file counts as the library's.
bool TEditRyouri::isLibraryDish() const
{
    // The dish of the library is the base class itself; dishes of menus and
    // day menus derive from it.
    return !RyFile || RyFile->metaObject() == &TRyouriFile::staticMetaObject;
}

// The MDI frame is shown and activated before the widget itself.
void TEditRyouri::ShowEditor()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->show();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    show();
    raise();
}

void TEditRyouri::RequestClose()
{
    close();
}

// setText does not emit textEdited, so a rename does not mark the dish as edited.
void TEditRyouri::DocumentRenamed()
{
    if (!RyFile)
        return;
    // The name is stored already: the box shows it and the next save keeps it.
    if (TxtName->text() != RyFile->FileName())
        TxtName->setText(RyFile->FileName());
    setWindowTitle(RyFile->GetEditWindowCaption());
}

int TEditRyouri::Servings() const
{
    return zz::DishEditLogic::servingsOf(TxtNinzu->text());
}

void TEditRyouri::SetMemoCaption()
{
    // Tab 1 is the memo; "*" marks a memo that is not empty.
    PageControl1->setTabText(1, RyMemo->toPlainText().isEmpty() ? QStringLiteral("メモ") : QStringLiteral("メモ*"));
}

void TEditRyouri::LoadFileData()
{
    // While this is set, selectCell, setEditText and the memo's change signal all ignore the
    // filling of the widgets.
    m_loading = true;
    const bool library = isLibraryDish();
    // Exactly one of the two save buttons is visible.
    BtnSave->setVisible(library);
    BtnSave2->setVisible(!library);
    if (RyFile) {
        TxtName->setText(RyFile->FileName());
        TxtNinzu->setText(QString::number(RyFile->RyNinzu()));
        RyMemo->setPlainText(RyFile->Rymemo());
    }
    // A stored count of 0 is shown as 1.
    if (TxtNinzu->text() == QStringLiteral("0"))
        TxtNinzu->setText(QStringLiteral("1"));
    SetMemoCaption();
    m_loading = false;
    redrawRows();
    // Quiet, so no edit of a previously current cell ends against the new data.
    focusCellQuietly(kFoodCol, 1);
    // Matches row 1, the row just focused, so EndCellEdit can tell whether its food number
    // changed.
    BCode = Data.isEmpty() ? QString() : Data.first().ZaiCode;
    m_editText = ZaiGrid->cells(ZaiGrid->col(), ZaiGrid->row());
    // Cleared last, so nothing done while filling counts as an unsaved change.
    Edit = false;
}

void TEditRyouri::redrawRows()
{
    // For example, three records give five rows: titles, rows 1 to 3, and the input row 4.
    ZaiGrid->setRowCount(int(Data.size()) + 2);
    for (int i = 0; i < Data.size(); ++i) {
        const RyDataRecord& r = Data[i];
        const int row = i + 1;
        ZaiGrid->setCells(kFoodCol, row, r.ZaiCode);
        ZaiGrid->setCells(kNameCol, row, r.Name);
        ZaiGrid->setCells(kNetCol, row, zz::DishEditLogic::quantityText(r.Syoumi));
        ZaiGrid->setCells(kGrossCol, row, zz::DishEditLogic::quantityText(r.Junbi));
        ZaiGrid->setCells(kUnitCol, row, r.TanniName);
    }
    // The input row is blanked in every column, dropping any text left there.
    const int input = int(Data.size()) + 1;
    for (int c = 0; c < 6; ++c)
        ZaiGrid->setCells(c, input, QString());
    for (int row = 1; row <= input; ++row)
        ZaiGrid->setCells(0, row, row == ZaiGrid->row() ? QStringLiteral("*") : QString());
    showTotals();
}

void TEditRyouri::showTotals()
{
    // Both totals come from the model, formatted with two decimals.
    m_totals->setText(QStringLiteral("正味量 ") + FormatFloat(QStringLiteral("0.00"), m_model.totalNet()) +
                      QStringLiteral(" g    準備量 ") + FormatFloat(QStringLiteral("0.00"), m_model.totalGross()) +
                      QStringLiteral(" g"));
}

void TEditRyouri::setEditText(int col, int row, const QString& value)
{
    if (m_loading)
        return;
    // The editor writes its text back on every change and once more as it
    // closes: only a real change counts.
    if (value == m_editText)
        return;
    // The next comparison starts from this text.
    m_editText = value;
    Edit = true;
    // Typing in the current row's food cell narrows the lookup as each character arrives.
    if (col == kFoodCol && row == ZaiGrid->row())
        ZaiLookUp->CodeZaiFilter(value, 0);
}

QRect TEditRyouri::cellGlobal(int col, int row) const
{
    // cellRect is relative to the viewport, so it is mapped to global coordinates for the lookup's
    // position.
    const QRect cell = ZaiGrid->cellRect(col, row);
    return QRect(ZaiGrid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
}

void TEditRyouri::showLookUpAt(int row)
{
    const int index = row - 1;
    // The input row has no record, so a fixed 1 is passed instead of a row's PecNo.
    ZaiLookUp->ShowLookUp(index < Data.size() ? Data[index].PecNo : 1, cellGlobal(kFoodCol, row));
}

void TEditRyouri::followLookUp()
{
    // The lookup moves only while it is visible and the food column is current.
    if (!ZaiLookUp || !ZaiLookUp->isVisible() || ZaiGrid->col() != kFoodCol)
        return;
    const QRect cell = cellGlobal(kFoodCol, ZaiGrid->row());
    // An empty rectangle leaves the lookup where it is.
    if (cell.isEmpty())
        return;
    ZaiLookUp->MoveLookUp(cell);
}

void TEditRyouri::showUnitCombo(int row)
{
    const int index = row - 1;
    // The title row and the input row have no unit.
    if (index < 0 || index >= Data.size())
        return;
    // The units are those of the row's food. The row's current unit is preselected, or the first
    // entry when none matches.
    TanList = m_model.query().LoadTanni(Data[index].PecNo);
    TanCombo->clear();
    int at = 0;
    for (int i = 0; i < TanList.size(); ++i) {
        TanCombo->addItem(TanList[i].Name);
        if (TanList[i].Code == Data[index].Tanni)
            at = i;
    }
    TanCombo->setCurrentIndex(at);
    // Drawn 2 px inside the unit cell's top-left corner.
    TanCombo->setGeometry(ZaiGrid->cellRect(kUnitCol, row).adjusted(2, 2, 0, 0));
    TanCombo->show();
    TanCombo->setFocus();
}

void TEditRyouri::unitChosen(int i)
{
    const int index = ZaiGrid->row() - 1;
    // Only an entry with code 0 starts the new-unit dialog; any other choice is taken when the
    // list is left (unitComboExit).
    if (i < 0 || i >= TanList.size() || index < 0 || index >= Data.size() || TanList[i].Code != 0)
        return;
    // The last entry adds a unit for the row's food.
    zz::TTaniRec rec;
    rec.syoku_cd = Data[index].ZaiCode;
    rec.PecNo = Data[index].PecNo;
    // The dialog takes focus from the list, and this flag stops unitComboExit from taking a choice
    // meanwhile. It is also reset when the dialog throws.
    m_inUnitDialog = true;
    bool added = false;
    try {
        added = newUnitDialog && newUnitDialog(rec);
    } catch (...) {
        m_inUnitDialog = false;
        throw;
    }
    m_inUnitDialog = false;
    int at = 0;
    if (added) {
        TanList = m_model.query().LoadTanni(Data[index].PecNo);
        TanCombo->clear();
        for (int k = 0; k < TanList.size(); ++k) {
            TanCombo->addItem(TanList[k].Name);
            // The new unit is found by name among the real units; when none matches, the first
            // entry stays selected.
            if (TanList[k].Code != 0 && TanList[k].Name == rec.tan)
                at = k;
        }
    }
    TanCombo->setCurrentIndex(at);
    if (TanCombo->isVisible())
        TanCombo->setFocus();
}

void TEditRyouri::unitComboExit()
{
    // Also returns while the new-unit dialog is open.
    if (!TanCombo->isVisible() || m_inUnitDialog)
        return;
    const int index = ZaiGrid->row() - 1;
    const int i = TanCombo->currentIndex();
    TanCombo->hide();
    if (index < 0 || index >= Data.size() || i < 0 || i >= TanList.size())
        return;
    const RyDataRecord before = Data[index];
    // The dish counts as edited only when the model took the unit and the unit code actually
    // changed.
    if (m_model.SetTanni(index, TanList[i]) && before.Tanni != Data[index].Tanni)
        Edit = true;
    // Written from the record, so a refused choice shows the unit the row kept.
    ZaiGrid->setCells(kUnitCol, index + 1, Data[index].TanniName);
    showTotals();
}

void TEditRyouri::focusCellQuietly(int col, int row)
{
    // m_quiet makes selectCell skip ending an edit. The previous value is restored on return and
    // on a throw, so nested calls keep the outer state.
    const bool was = m_quiet;
    m_quiet = true;
    try {
        ZaiGrid->focusCell(col, row);
    } catch (...) {
        m_quiet = was;
        throw;
    }
    m_quiet = was;
}

void TEditRyouri::selectCell(int col, int row, bool& canSelect)
{
    if (m_loading)
        return;
    // Only a move to another cell ends the current edit; a quiet move by the program does not.
    if (!m_quiet && (col != ZaiGrid->col() || row != ZaiGrid->row())) {
        // The editor's text goes back into the cell first, so the row's
        // redraw after the edit is what stays.
        ZaiGrid->hideEditor();
        EndCellEdit();
    }
    const int input = int(Data.size()) + 1;
    // A row without a food takes no quantities or unit: back to its number.
    if (row >= input && col >= kNetCol) {
        canSelect = false;
        // focusCellQuietly re-enters selectCell; this flag stops the redirect from recursing.
        if (!m_redirecting) {
            m_redirecting = true;
            try {
                focusCellQuietly(kFoodCol, std::min(row, input));
            } catch (...) {
                m_redirecting = false;
                throw;
            }
            m_redirecting = false;
        }
        return;
    }
    cellEntered(col, row);
}

void TEditRyouri::cellEntered(int col, int row)
{
    const int input = int(Data.size()) + 1;
    const bool editable = col == kFoodCol || col == kNetCol || col == kGrossCol;
    // Only the food number and the two quantities get an editor; name and unit cells open none.
    zz::GridOptions o = ZaiGrid->options() & ~(zz::goEditing | zz::goAlwaysShowEditor);
    if (editable)
        o |= zz::goEditing | zz::goAlwaysShowEditor;
    ZaiGrid->setOptions(o);
    // Moving off the unit cell takes the choice made in the list.
    if (TanCombo->isVisible())
        unitComboExit();
    for (int r = 1; r <= input; ++r)
        ZaiGrid->setCells(0, r, r == row ? QStringLiteral("*") : QString());
    m_editText = ZaiGrid->cells(col, row);
    if (col == kFoodCol) {
        // BCode holds the row's food number on entry, which EndCellEdit compares against.
        BCode = row - 1 < Data.size() ? Data[row - 1].ZaiCode : QString();
        showLookUpAt(row);
    } else {
        ZaiLookUp->hide();
    }
    if (col == kUnitCol)
        showUnitCombo(row);
}

void TEditRyouri::EndCellEdit()
{
    const int row = ZaiGrid->row();
    const int col = ZaiGrid->col();
    const int index = row - 1;
    // The title row holds nothing to take.
    if (index < 0)
        return;
    QString text = ZaiGrid->cells(col, row).trimmed();
    bool changed = false;
    if (col == kFoodCol) {
        // A longer text is cut to kCodeMax characters.
        text = text.left(kCodeMax);
        if (text.isEmpty()) {
            // An existing row keeps its food (the lookup goes back to it);
            // the input row stays empty.
            if (index < Data.size())
                ZaiLookUp->PecNoZaiFilter(Data[index].PecNo);
        } else if (text != BCode || (index < Data.size() && ZaiLookUp->current() != Data[index].PecNo)) {
            const bool existed = index < Data.size();
            const qint32 before = existed ? Data[index].PecNo : 0;
            bool taken = false;
            if (text != BCode) {
                // The model looks the typed number up once; the lookup
                // stands on what it took.
                const qint32 pecNo = m_model.SetTypedZaiCode(index, text, ZaiLookUp->current());
                ZaiLookUp->StandOn(pecNo);
                // A positive number means the model took a food.
                taken = pecNo > 0;
            } else {
                const qint32 pecNo = ZaiLookUp->current();
                taken = pecNo > 0 && m_model.SetZaiCode(index, pecNo);
            }
            if (taken) {
                // A new row, or another food in an existing row, counts as a change.
                changed = !existed || Data[index].PecNo != before;
                BCode = Data[index].ZaiCode;
            }
            // The lookup returns to the food the row holds, then the reason is shown.
            if (const QString refusal = m_model.TakeRefusal(); !refusal.isEmpty()) {
                ZaiLookUp->PecNoZaiFilter(Data[index].PecNo);
                MsgWarning(refusal);
            }
        }
    } else if (col == kNetCol || col == kGrossCol) {
        // Never cut: the keys stop a typed amount at six characters, and a
        // longer text is the row's amount as shown ("10000000.00"), which
        // cut would be another amount.
        if (index >= 0 && index < Data.size()) {
            const QString refusal = zz::DishEditLogic::AmountRefusal(Data[index], text, col == kGrossCol);
            if (!refusal.isEmpty())
                MsgWarning(refusal);
        }
        // The model parses the text and reports whether the amount changed.
        changed = col == kNetCol ? m_model.SyoumiChanged(index, text) : m_model.JunbiChanged(index, text);
    } else {
        // Name and unit cells end no edit, and the grid is not redrawn.
        return;
    }
    if (changed)
        Edit = true;
    // The redraw writes every cell from Data, so refused or unparsed text disappears.
    redrawRows();
}

// Puts a food into the current row, either from Enter in the lookup or from the finder.
void TEditRyouri::AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName)
{
    const int row = ZaiGrid->row();
    ZaiGrid->hideEditor();
    // A quantity being typed is taken before the cursor moves to the food number.
    if (ZaiGrid->col() != kFoodCol)
        EndCellEdit(); // a quantity being typed is kept
    ZaiGrid->setCells(kFoodCol, row, ZCode);
    ZaiGrid->setCells(kNameCol, row, ZName);
    // On a refusal, Edit stays as it was and the reason is shown.
    if (m_model.SetZaiCode(row - 1, PecNo))
        Edit = true;
    else if (const QString refusal = m_model.TakeRefusal(); !refusal.isEmpty())
        MsgWarning(refusal);
    // Only when the row now holds a record.
    if (row - 1 < Data.size()) {
        BCode = Data[row - 1].ZaiCode;
        // The lookup stands on the food taken, so that ending the cell's
        // edit later keeps it.
        ZaiLookUp->PecNoZaiFilter(Data[row - 1].PecNo);
    }
    redrawRows();
    if (ZaiGrid->col() != kFoodCol)
        focusCellQuietly(kFoodCol, row);
    m_editText = ZaiGrid->cells(kFoodCol, row);
    // The lookup stays visible while the finder is open.
    if (!ZaiFinder)
        ZaiLookUp->hide();
}

void TEditRyouri::ZaiFinderClose()
{
    // The finder reports its close; the next search creates a new one.
    ZaiFinder = nullptr;
}

// The current grid row, counting the title row.
int TEditRyouri::PickRow() const
{
    return ZaiGrid->row();
}

// The row count includes the title row and the input row.
int TEditRyouri::PickRowCount() const
{
    return ZaiGrid->rowCount();
}

void TEditRyouri::SetPickRow(int row)
{
    // Not quiet, so selectCell ends the edit of the cell being left.
    ZaiGrid->focusCell(ZaiGrid->col(), row);
}

void TEditRyouri::ZFindExecute()
{
    // The typed text is taken before the finder opens.
    ZaiGrid->hideEditor();
    EndCellEdit();
    ZaiLookUp->hide();
    if (!ZaiFinder) {
        // Created once; later calls only show it again.
        ZaiFinder = TZaiFinder::FromGlobals(&m_con, this, this, m_ctx);
        // The ingredient grid takes the foods: the finder keeps clear of it.
        ZaiFinder->ServedField = [this] { return zz::globalRect(ZaiGrid); };
        // Food numbers and names, from the grid's left edge: never under the finder.
        ZaiFinder->ReadColumn = [this] {
            const QRect names = ZaiGrid->cellRect(kNameCol, 0);
            if (names.isEmpty())
                return QRect();
            const QRect grid = zz::globalRect(ZaiGrid);
            return QRect(grid.topLeft(), QPoint(ZaiGrid->viewport()->mapToGlobal(names.topRight()).x(), grid.bottom()));
        };
        // The finder becomes an MDI child only when this window sits in an MDI frame.
        if (m_ctx.host && m_ctx.host->mdiArea() && m_frame)
            m_ctx.host->AddChild(ZaiFinder);
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ZaiFinder->parentWidget())) {
        sub->showNormal();
        if (sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
    }
    ZaiFinder->showNormal();
    ZaiFinder->raise();
    ZaiFinder->FormShow();
}

void TEditRyouri::MoveRow(int fromIndex, int toIndex)
{
    // Takes record indices (grid row minus 1).
    m_model.MoveRow(fromIndex, toIndex);
}

void TEditRyouri::UpExecute()
{
    const int row = ZaiGrid->row();
    const int index = row - 1;
    ZaiGrid->hideEditor();
    EndCellEdit();
    // Not the first row, not the input row.
    if (index < 1 || index >= Data.size())
        return;
    // For example, on row 3 (index 2) the record moves to index 1 and focus follows to row 2.
    MoveRow(index, index - 1);
    // The order is saved with the dish: unmarked, a close would drop it unasked.
    Edit = true;
    redrawRows();
    focusCellQuietly(ZaiGrid->col(), row - 1);
}

void TEditRyouri::DownExecute()
{
    const int row = ZaiGrid->row();
    const int index = row - 1;
    ZaiGrid->hideEditor();
    EndCellEdit();
    // Never into the input row.
    if (index < 0 || index + 1 >= Data.size())
        return;
    MoveRow(index, index + 1);
    Edit = true;
    redrawRows();
    focusCellQuietly(ZaiGrid->col(), row + 1);
}

// fromIndex and toIndex are grid rows, not record indices.
void TEditRyouri::ZaiGridRowMoved(int fromIndex, int toIndex)
{
    const int count = int(Data.size());
    if (fromIndex < 1 || fromIndex > count) {
        redrawRows(); // the input row does not move
        return;
    }
    // The target stays above the input row.
    const int to = std::clamp(toIndex, 1, std::max(1, count));
    const int cur = ZaiGrid->row();
    // The current row follows the shift. For example, with row 1 dragged to 3 and row 2 current,
    // row 2 moves up and row 1 becomes current.
    int now = cur;
    if (cur == fromIndex)
        now = to;
    else if (fromIndex < cur && cur <= to)
        now = cur - 1;
    else if (to <= cur && cur < fromIndex)
        now = cur + 1;
    // A drop on the same row changes nothing, so Edit stays as it was.
    if (fromIndex != to) {
        MoveRow(fromIndex - 1, to - 1);
        Edit = true;
    }
    redrawRows();
    focusCellQuietly(ZaiGrid->col(), now);
    for (int r = 1; r < ZaiGrid->rowCount(); ++r)
        ZaiGrid->setCells(0, r, r == ZaiGrid->row() ? QStringLiteral("*") : QString());
}

void TEditRyouri::BtnDeleteClick()
{
    const int row = ZaiGrid->row();
    const int index = row - 1;
    if (index < 0 || index >= Data.size())
        return; // not the title or the input row
    // The editor closes without its text being taken, since the row is going.
    ZaiGrid->hideEditor();
    if (!m_model.DeleteRow(index))
        return;
    Edit = true;
    redrawRows();
    // The same row stays current, or the input row once the rows end. For example, deleting the
    // only ingredient leaves row 1 as the input row.
    focusCellQuietly(kFoodCol, std::min(row, int(Data.size()) + 1));
    // BCode is the food number of the record that now fills the row.
    BCode = row - 1 < Data.size() ? Data[row - 1].ZaiCode : QString();
    m_editText = ZaiGrid->cells(ZaiGrid->col(), ZaiGrid->row());
    ZaiLookUp->hide();
}

void TEditRyouri::gridKeyPress(QChar& key)
{
    // Enter never reaches the grid; enterKey moves the cursor instead.
    if (key == QChar('\r')) {
        key = QChar();
        enterKey();
        return;
    }
    const int col = ZaiGrid->col();
    if (col != kFoodCol && col != kNetCol && col != kGrossCol)
        return;
    QString text;
    // With the editor open, the selected text is left out, since typing replaces it.
    if (zz::InplaceEdit* e = ZaiGrid->inplaceEditor(); e && ZaiGrid->editorMode()) {
        text = e->text();
        text.remove(e->selStart(), e->selLength());
    } else {
        text = ZaiGrid->cells(col, ZaiGrid->row());
    }
    if (col == kFoodCol)
        NumKeyPress(key);
    else
        DecimalKeyPress(text, key);
    // Backspace and keys already refused pass through unchecked.
    if (key.isNull() || key == QChar('\b'))
        return;
    // For example, a quantity cell holding "123.45" (6 characters) refuses a 7th character unless
    // part of it is selected.
    if (text.size() >= (col == kFoodCol ? kCodeMax : kQuantityMax))
        key = QChar();
}

bool TEditRyouri::gridKeyDown(int key, Qt::KeyboardModifiers mods)
{
    // Alt+Up and Alt+Down reach here when no shortcut took them.
    if (mods & Qt::AltModifier) {
        // The same work the Up and Down actions do.
        if (key == Qt::Key_Up) {
            UpExecute();
            return true;
        }
        if (key == Qt::Key_Down) {
            DownExecute();
            return true;
        }
    }
    return false;
}

void TEditRyouri::enterKey()
{
    // Enter walks the row: food number, net, gross, unit, then the next row's food number.
    const int row = ZaiGrid->row();
    switch (ZaiGrid->col()) {
    case kFoodCol:
        // Enter takes the food the lookup stands on.
        if (ZaiLookUp->isVisible() && ZaiLookUp->currentFood()) {
            const zz::LookupFood food = *ZaiLookUp->currentFood();
            AddZai(food.PecNo, food.Code, food.Name);
        }
        // The row is read again after AddZai.
        ZaiGrid->focusCell(kNetCol, ZaiGrid->row());
        break;
    case kNameCol:
        ZaiGrid->focusCell(kNetCol, row);
        break;
    case kNetCol:
        ZaiGrid->focusCell(kGrossCol, row);
        break;
    case kGrossCol:
        ZaiGrid->focusCell(kUnitCol, row);
        break;
    case kUnitCol:
        ZaiGrid->focusCell(kFoodCol, row + 1);
        break;
    default:
        break;
    }
}

bool TEditRyouri::escapeKey()
{
    // Only the food column has its own Escape; false leaves the key to the default handling.
    if (ZaiGrid->col() != kFoodCol)
        return false;
    const int row = ZaiGrid->row();
    const int index = row - 1;
    // The editor's text is thrown away.
    ZaiGrid->cancelEditor();
    if (index >= 0 && index < Data.size()) {
        // The row keeps the food it had.
        ZaiGrid->setCells(kFoodCol, row, Data[index].ZaiCode);
        ZaiGrid->setCells(kNameCol, row, Data[index].Name);
        ZaiLookUp->PecNoZaiFilter(Data[index].PecNo);
    } else {
        ZaiGrid->setCells(kFoodCol, row, QString());
        ZaiGrid->setCells(kNameCol, row, QString());
        ZaiLookUp->hide();
    }
    m_editText = ZaiGrid->cells(kFoodCol, row);
    return true;
}

void TEditRyouri::gridMousePress(const QPoint& pos)
{
    int c = -1, r = -1;
    // Reset on every press; the release treats 0 as no drag.
    DragingRow = 0;
    if (!ZaiGrid->mouseToCell(pos, c, r))
        return;
    // A click on the current cell without an editor enters it again.
    if (c == ZaiGrid->col() && r == ZaiGrid->row() && !ZaiGrid->editorMode()) {
        // A click on the current cell takes typing there, like a click on any
        // other cell does by selecting it; the grid opens its editor.
        cellEntered(c, r);
        return;
    }
    // Only the marker column of a row below the titles starts a drag.
    if (c != 0 || r < 1)
        return;
    // Whatever is being typed is taken before rows move.
    ZaiGrid->hideEditor();
    EndCellEdit();
    DragingRow = r;
    // Only ingredient rows can be dragged, never the input row.
    zz::GridOptions o = ZaiGrid->options() & ~zz::goRowMoving;
    // Only rows up to Data.size() hold records; the input row cannot be dragged.
    if (r <= Data.size())
        o |= zz::goRowMoving;
    ZaiGrid->setOptions(o);
}

void TEditRyouri::gridMouseRelease(const QPoint& pos)
{
    const int from = DragingRow;
    DragingRow = 0;
    if (from < 1)
        return;
    int c = -1, r = -1;
    // A release on the row pressed is a click, not a drag.
    if (ZaiGrid->mouseToCell(pos, c, r) && r == from) {
        // A click in the first column selects the row's food number.
        ZaiGrid->setOptions(ZaiGrid->options() & ~zz::goRowMoving);
        const int row = std::clamp(r, 1, ZaiGrid->rowCount() - 1);
        // When focusCell returns false while that food cell is already current, the cell is
        // entered and its editor opened here.
        if (!ZaiGrid->focusCell(kFoodCol, row) && ZaiGrid->col() == kFoodCol && ZaiGrid->row() == row) {
            cellEntered(kFoodCol, row);
            ZaiGrid->showEditor();
        }
    }
}

bool TEditRyouri::inGrid(const QWidget* w) const
{
    // True for the in-place editor and for TanCombo as well, since both sit inside the grid.
    return w && (w == ZaiGrid || ZaiGrid->isAncestorOf(w));
}

void TEditRyouri::focusChanged(QWidget* old, QWidget* now)
{
    if (!now)
        return;
    // TanCombo is inside the grid, so moving focus to it is no entry.
    if (!inGrid(old) && inGrid(now) && now != TanCombo) {
        // A click on a cell is the user's choice of what to type: the press
        // itself (gridMousePress) makes that cell take typing.
        if (QApplication::mouseButtons() & Qt::LeftButton)
            return;
        // Entering the grid of a new dish without a name: the name first.
        if (TxtName->text().isEmpty() && Data.isEmpty()) {
            TxtName->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Back from another control of the window: the current cell takes
        // typing again, as it did when it was selected.
        if (old && isAncestorOf(old)) {
            cellEntered(ZaiGrid->col(), ZaiGrid->row());
            ZaiGrid->showEditor();
        }
        return;
    }
    // Only a move to another widget of this window ends the edit. A move to the lookup, or to
    // another window, keeps it.
    if (inGrid(old) && !inGrid(now) && !(ZaiLookUp && (now == ZaiLookUp || ZaiLookUp->isAncestorOf(now)))
        && isAncestorOf(now)) {
        // Leaving the grid ends the edit of its cell.
        ZaiGrid->hideEditor();
        EndCellEdit();
        ZaiGrid->setOptions(ZaiGrid->options() & ~(zz::goEditing | zz::goAlwaysShowEditor));
    }
}

bool TEditRyouri::eventFilter(QObject* watched, QEvent* event)
{
    try {
        const QEvent::Type type = event->type();
        // Frame moves and resizes take the lookup along, and the event goes on to the frame.
        if (watched == m_frame && (type == QEvent::Move || type == QEvent::Resize)) {
            followLookUp();
            return false;
        }
        if (type == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            const int key = k->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            if (watched == TxtNinzu) {
                if (enter) {
                    ZaiGrid->setFocus(Qt::TabFocusReason);
                    return true;
                }
                const QString typed = k->text();
                // Only printable characters without Ctrl or Meta are filtered, so shortcuts pass.
                // A single refused character drops the whole event.
                if (!typed.isEmpty() && typed.at(0).unicode() >= 32
                    && !(k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
                    for (QChar ch : typed) {
                        NumKeyPress(ch);
                        if (ch.isNull())
                            return true;
                    }
                }
                return false;
            }
            if (watched == TanCombo && enter) {
                ZaiGrid->setFocus(Qt::OtherFocusReason);
                return true;
            }
            // true consumes Escape only in the food column.
            if (key == Qt::Key_Escape && (watched == ZaiGrid || watched == ZaiGrid->inplaceEditor()))
                return escapeKey();
            // Delete removes the row only while no cell is being edited; in the editor it deletes
            // text.
            if (key == Qt::Key_Delete && watched == ZaiGrid && !ZaiGrid->editorMode()) {
                BtnDeleteClick();
                return true;
            }
        }
        if (watched == TanCombo && type == QEvent::FocusOut) {
            // Focus lost to the list's own popup is not a leave, so no choice is taken yet.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
                unitComboExit();
            return false;
        }
        if (watched == RyMemo && type == QEvent::FocusOut) {
            SetMemoCaption();
            return false;
        }
        if (watched == ZaiGrid->viewport()) {
            if (type == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                gridMousePress(static_cast<QMouseEvent*>(event)->position().toPoint());
            } else if (type == QEvent::MouseButtonRelease
                       && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                // A drag to another row is the grid's; a click stays ours.
                gridMouseRelease(static_cast<QMouseEvent*>(event)->position().toPoint());
            }
        }
    } catch (...) {
        handleException("eventFilter");
        // A throw consumes the event.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TEditRyouri::CheckInput()
{
    const auto p = zz::DishEditLogic::CheckInput(TxtName->text(), TxtNinzu->text(), int(Data.size()));
    if (p.ok())
        return true;
    // The message, and the field to focus, come from the logic's verdict.
    MsgInfo(zz::messageText(p.message));
    switch (p.focus) {
    case zz::DishField::Name: TxtName->setFocus(); break;
    case zz::DishField::Servings: TxtNinzu->setFocus(); break;
    case zz::DishField::Grid: ZaiGrid->setFocus(); break;
    case zz::DishField::None: break;
    }
    return false;
}

bool TEditRyouri::SaveFile()
{
    // The last typed text and the chosen unit are taken before the check.
    ZaiGrid->hideEditor();
    EndCellEdit();
    // A unit chosen in the list is taken when the list is left.
    unitComboExit();
    if (!CheckInput())
        return false;
    // A rejected name fails the save like a failed write.
    bool ok = RyFile && RyFile->SetFileName(TxtName->text());
    if (ok) {
        // The stored memo and date are kept so a failed write can restore them.
        const QString storedMemo = RyFile->Rymemo();
        const QDateTime storedDate = RyFile->FileDate();
        RyFile->SetFileDate(QDateTime::currentDateTime());
        RyFile->SetRymemo(RyMemo->toPlainText());
        ok = RyFile->Save();
        // The document keeps what is stored: the library shows nothing unsaved.
        if (!ok) {
            RyFile->SetRymemo(storedMemo);
            RyFile->SetFileDate(storedDate);
        }
    }
    if (!ok) {
        // The edits stay in the window for another try.
        MsgWarning(zz::saveErrorText());
        return false;
    }
    // Cleared only after a successful save.
    Edit = false;
    // A new dish is named now; the window list follows the caption.
    setWindowTitle(RyFile->GetEditWindowCaption());
    return true;
}

bool TEditRyouri::writeCalcData()
{
    // Writes the records and the servings count with the current time; log lines go to
    // KTErr_Write.
    return zz::DishEditLogic::WriteCalcData(m_con, Data, Servings(), QDateTime::currentDateTime(),
                                            [](const QString& line) { KTErr_Write(line); });
}

// The result is requested only after the check and the write both succeed.
void TEditRyouri::CalcExecute()
{
    ZaiGrid->hideEditor();
    EndCellEdit();
    if (!CheckInput())
        return;
    // Without this dish's rows the result would show another document's.
    if (!writeCalcData())
        return;
    if (calcRequest)
        calcRequest(TCalcFlags::DishCalculation(m_model.dishCode, TxtName->text()), this);
}

void TEditRyouri::BitBtn1Click()
{
    ZaiGrid->hideEditor();
    EndCellEdit();
    if (!CheckInput())
        return;
    const int servings = Servings();
    // Per-serving amounts are each amount divided by the servings. For example, 300 g for 3
    // servings gives 100 g.
    TRyZaiPrint sheet(TCalcFlags::DishIngredientSheet(m_model.dishCode, TxtName->text(), servings));
    sheet.RyMemo = RyMemo->toPlainText();
    for (const RyDataRecord& r : Data)
        sheet.AddPrtZai(r.ZaiCode, r.Name, r.Syoumi, r.Junbi, r.Syoumi / servings, r.Junbi / servings, r.TanniName);
    sheet.PrintMain(psA3yoko);
}

void TEditRyouri::btnEiyouClick()
{
    ZaiGrid->hideEditor();
    EndCellEdit();
    if (!CheckInput())
        return;
    // The list reads the serving just written; without it nothing is printed.
    if (!writeCalcData())
        return;
    double grams = 100;
    if (referenceGramsDialog)
        referenceGramsDialog(grams);
    if (nutrientListPrint)
        nutrientListPrint(TCalcFlags::DishNutrientList(m_model.dishCode, TxtName->text()), grams);
}

void TEditRyouri::BtnPrintClick()
{
    ZaiGrid->hideEditor();
    EndCellEdit();
    if (!CheckInput())
        return;
    // The listing reads the serving just written; without it nothing is printed.
    if (!writeCalcData())
        return;
    if (listingPrint)
        listingPrint(TCalcFlags::DishListing(m_model.dishCode, TxtName->text()));
}

void TEditRyouri::FormActivate()
{
    // The result window of this dish stays in front of it.
    if (TKTCalc* result = TKTCalc::ResultOf(this)) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(result->parentWidget()))
            sub->raise();
        else
            result->raise();
    }
}

void TEditRyouri::FormDeactivate()
{
    // The lookup stays open when it is the active window itself.
    if (ZaiLookUp && ZaiLookUp->isVisible() && QApplication::activeWindow() != ZaiLookUp)
        ZaiLookUp->hide();
}

void TEditRyouri::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_frame follows the current MDI frame; the filter moves with it so frame moves and resizes
    // reach followLookUp.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub != m_frame) {
        if (m_frame)
            m_frame->removeEventFilter(this);
        m_frame = sub;
        sub->installEventFilter(this);
    }
}

void TEditRyouri::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    zz::guarded(this, [this] { followLookUp(); });
}

void TEditRyouri::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    zz::guarded(this, [this] { followLookUp(); });
}

void TEditRyouri::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A window of its own (no MDI frame) activates like a top-level window.
    if (event->type() == QEvent::ActivationChange && isWindow())
        zz::guarded(this, [this] {
            if (isActiveWindow())
                FormActivate();
            else
                FormDeactivate();
        });
}

void TEditRyouri::closeEvent(QCloseEvent* event)
{
    try {
        ZaiGrid->hideEditor();
        // The last typed text and unit choice are taken first, so they count in Edit.
        EndCellEdit();
        unitComboExit();
        if (Edit) {
            const int msg = isLibraryDish() ? 8 : 9;
            const int answer = zz::askSaveOnClose(zz::messageText(msg));
            // Cancel, or a save that failed, keeps the window open with its edits.
            if (answer == zz::mrCancel || (answer == zz::mrYes && !SaveFile())) {
                event->ignore();
                return;
            }
            Edit = false;
        }
        ZaiLookUp->hide();
        event->accept();
    } catch (...) {
        handleException("FormCloseQuery");
        // The window stays open after a throw.
        event->ignore();
    }
}

TZaiFinder* TEditRyouri::zaiFinder() const
{
    // Null once the finder has closed or been detached.
    return ZaiFinder.data();
}

/*
 * Implements the dish editor window: the name, servings and memo fields, plus an ingredient grid
 * backed by Data and edited through m_model. Row 0 is the grid's header and column 0 marks the
 * current row. Data[i] is shown in row i + 1, followed by one empty input row. Cell selection
 * commits the previous cell through EndCellEdit and brings up the food lookup or the unit combo as
 * needed. Edit records unsaved changes, and closeEvent uses it to ask about saving.
 */
#include "editors/TEditRyouri.h"

#include "controls/TStringGridEx.h"
#include "core/FormatFloat.h"
#include "core/KTErr.h"
#include "core/Messages.h"
#include "core/MsgDialogs.h"
#include "documents/TRyouriFile.h"
#include "editors/TFindZaiLite.h"
#include "evaluation/TKTCalc.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Grid columns; column 0 holds the "*" marker of the current row.
constexpr int kFoodCol = 1, kNameCol = 2, kNetCol = 3, kGrossCol = 4, kUnitCol = 5;
const char* const kSaveFailed = "保存中にエラーが発生しました。";

} // namespace

TEditRyouri::TEditRyouri(QWidget* owner, TRyouriFile* file, zz::db::Connection& c)
    : QWidget(owner), m_con(c), m_model(c, Data), RyFile(file)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("料理作成"));
    buildForm();
    if (RyFile) {
        m_model.dishCode = RyFile->FileCode();
        setWindowTitle(RyFile->GetEditWindowCaption());
    }
    calcRequest = [](const TCalcFlags& flags, QWidget* editor) { TKTCalc::ShowResult(flags, editor); };
    ZaiLookUp = new TFindZaiLite(this, c);
    // An empty grid still gets its input row and the totals line.
    redrawRows();
}

TEditRyouri::~TEditRyouri()
{
    delete ZaiLookUp;
    if (RyFile)
        RyFile->Close();
}

void TEditRyouri::buildForm()
{
    auto* top = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("料理名"), this));
    TxtName = new QLineEdit(this);
    TxtName->setMaxLength(20);
    head->addWidget(TxtName, 1);
    head->addWidget(new QLabel(QStringLiteral("分量"), this));
    TxtNinzu = new QLineEdit(this);
    TxtNinzu->setMaxLength(2);
    TxtNinzu->setFixedWidth(40);
    TxtNinzu->setText(QStringLiteral("1"));
    head->addWidget(TxtNinzu);
    head->addWidget(new QLabel(QStringLiteral("人前"), this));
    top->addLayout(head);

    PageControl1 = new QTabWidget(this);
    auto* page = new QWidget(PageControl1);
    auto* pl = new QVBoxLayout(page);
    ZaiGrid = new TStringGridEx(page);
    // Two rows at the start: the header and the input row.
    ZaiGrid->setColCount(6);
    ZaiGrid->setRowCount(2);
    ZaiGrid->setFixedCols(1);
    ZaiGrid->setFixedRows(1);
    const int widths[] = {20, 72, 252, 75, 75, 93};
    const char* heads[] = {"", "食品番号", "材料名", "正味量", "準備量", "単位"};
    for (int i = 0; i < 6; ++i) {
        ZaiGrid->setColWidths(i, widths[i]);
        ZaiGrid->setCells(i, 0, QString::fromUtf8(heads[i]));
    }
    pl->addWidget(ZaiGrid, 1);
    m_totals = new QLabel(page);
    pl->addWidget(m_totals);
    // A child of the grid's viewport, so the cell rectangles can position it directly.
    TanCombo = new QComboBox(ZaiGrid->viewport());
    TanCombo->hide();
    PageControl1->addTab(page, QStringLiteral(" 材料 "));
    RyMemo = new QPlainTextEdit(PageControl1);
    PageControl1->addTab(RyMemo, QStringLiteral("メモ"));
    top->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout;
    auto* BtnCulc = new QPushButton(QStringLiteral("栄養価集計"), this);
    auto* BtnDelete = new QPushButton(QStringLiteral("削除"), this);
    BtnDelete->setToolTip(QStringLiteral("材料削除"));
    auto* BtnSave = new QPushButton(QStringLiteral("保存"), this);
    auto* BtnClose = new QPushButton(QStringLiteral("閉じる"), this);
    for (auto* b : {BtnCulc, BtnDelete, BtnSave, BtnClose})
        buttons->addWidget(b);
    top->addLayout(buttons);
    resize(720, 460);

    connect(TxtName, &QLineEdit::textEdited, this, [this] { Edit = true; });
    connect(TxtNinzu, &QLineEdit::textEdited, this, [this] { Edit = true; });
    // setPlainText during loading also emits textChanged, and m_loading keeps that from counting
    // as an edit. The tab caption gets a "*" whenever the memo has text.
    connect(RyMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            Edit = true;
        PageControl1->setTabText(1, RyMemo->toPlainText().isEmpty() ? QStringLiteral("メモ") : QStringLiteral("メモ*"));
    });
    connect(BtnCulc, &QPushButton::clicked, this, [this] { CalcExecute(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] {
        // Message 5 is used for a file that is not a dish library file, and message 3 for a dish
        // or when there is no file.
        const int msg = RyFile && RyFile->FileType() != ftCook ? 5 : 3;
        if (MsgConfirm(zz::messageText(msg)) == zz::mrYes)
            SaveFile();
    });
    connect(BtnDelete, &QPushButton::clicked, this, [this] {
        // The grid row minus one is the Data index; m_model decides whether that index can be
        // deleted.
        const int index = ZaiGrid->row() - 1;
        if (m_model.DeleteRow(index)) {
            Edit = true;
            ZaiLookUp->hide();
            redrawRows();
            ZaiGrid->setCol(kFoodCol);
        }
    });
    connect(TanCombo, &QComboBox::activated, this, [this](int i) {
        const int index = ZaiGrid->row() - 1;
        // The last entry adds a unit in the portion-unit dialog; until then it
        // returns to the first unit.
        if (i >= 0 && i < TanList.size() && TanList[i].Code == 0)
            TanCombo->setCurrentIndex(0), i = 0;
        // An index outside TanList, or a unit the model rejects, changes nothing. The combo is
        // hidden and the rows are redrawn either way.
        if (i >= 0 && i < TanList.size() && m_model.SetTanni(index, TanList[i]))
            Edit = true;
        TanCombo->hide();
        redrawRows();
    });

    // The grid's callbacks carry all the cell work: selection goes to selectCell and typing goes
    // to setEditText.
    ZaiGrid->OnSelectCell = [this](int col, int row, bool& canSelect) { selectCell(col, row, canSelect); };
    ZaiGrid->OnSetEditText = [this](int col, int row, const QString& value) { setEditText(col, row, value); };
}

void TEditRyouri::ShowEditor()
{
    show();
    raise();
}

void TEditRyouri::RequestClose()
{
    close();
}

int TEditRyouri::Servings() const
{
    return zz::DishEditLogic::servingsOf(TxtNinzu->text());
}

void TEditRyouri::LoadFileData()
{
    // While m_loading is set, the text, memo and cell handlers do not mark the dish as edited.
    m_loading = true;
    if (RyFile) {
        TxtName->setText(RyFile->FileName());
        TxtNinzu->setText(QString::number(RyFile->RyNinzu()));
        RyMemo->setPlainText(RyFile->Rymemo());
    }
    // A stored serving count of 0 is shown as 1.
    if (TxtNinzu->text() == QStringLiteral("0"))
        TxtNinzu->setText(QStringLiteral("1"));
    m_loading = false;
    redrawRows();
    ZaiGrid->focusCell(kFoodCol, 1);
    // Anything that marked the dish as edited during loading is cleared.
    Edit = false;
}

void TEditRyouri::redrawRows()
{
    // One row for the header, one per ingredient, and one input row.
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
    const int input = int(Data.size()) + 1;
    for (int c = 0; c < 6; ++c)
        ZaiGrid->setCells(c, input, QString());
    for (int row = 1; row <= input; ++row)
        ZaiGrid->setCells(0, row, row == ZaiGrid->row() ? QStringLiteral("*") : QString());
    showTotals();
}

void TEditRyouri::showTotals()
{
    m_totals->setText(QStringLiteral("正味量 ") + FormatFloat(QStringLiteral("0.00"), m_model.totalNet()) +
                      QStringLiteral(" g    準備量 ") + FormatFloat(QStringLiteral("0.00"), m_model.totalGross()) +
                      QStringLiteral(" g"));
}

void TEditRyouri::setEditText(int col, int row, const QString& value)
{
    if (m_loading)
        return;
    Edit = true;
    // Each keystroke in the food-number cell narrows the lookup, with serial number 0, i.e. by the
    // typed number alone.
    if (col == kFoodCol) {
        Q_UNUSED(row);
        ZaiLookUp->CodeZaiFilter(value, 0);
    }
}

void TEditRyouri::showLookUpAt(int row)
{
    const QRect cell = ZaiGrid->cellRect(kFoodCol, row);
    // The lookup is placed to the left of the food cell, with its right 30 px overlapping the
    // cell.
    const QPoint at = ZaiGrid->viewport()->mapToGlobal(cell.topLeft()) - QPoint(ZaiLookUp->width() - 30, 0);
    const int index = row - 1;
    // The input row has no food yet, so the lookup starts on serial number 1.
    ZaiLookUp->ShowLookUp(index < Data.size() ? Data[index].PecNo : 1, at);
}

void TEditRyouri::showUnitCombo(int row)
{
    const int index = row - 1;
    if (index < 0 || index >= Data.size())
        return;
    // The combo lists the food's units plus the closing "new unit" entry, and preselects the row's
    // current unit code, or the first entry when none matches.
    TanList = m_model.query().LoadTanni(Data[index].PecNo);
    TanCombo->clear();
    int at = 0;
    for (int i = 0; i < TanList.size(); ++i) {
        TanCombo->addItem(TanList[i].Name);
        if (TanList[i].Code == Data[index].Tanni)
            at = i;
    }
    TanCombo->setCurrentIndex(at);
    TanCombo->setGeometry(ZaiGrid->cellRect(kUnitCol, row).adjusted(2, 2, 0, 0));
    TanCombo->show();
    TanCombo->setFocus();
}

void TEditRyouri::selectCell(int col, int row, bool& canSelect)
{
    if (m_loading)
        return;
    // Only an actual move to another cell commits the cell being left; selecting the same cell
    // again does nothing here.
    if (col != ZaiGrid->col() || row != ZaiGrid->row()) {
        // The editor's text goes back into the cell first, so the row's
        // redraw after the edit is what stays.
        ZaiGrid->hideEditor();
        EndCellEdit();
    }
    const int input = int(Data.size()) + 1;
    // A row without a food takes no quantities or unit: back to its number.
    if (row >= input && col >= kNetCol) {
        canSelect = false;
        return;
    }
    // Only the food number and the two quantities can be typed into; the other columns turn off
    // the grid's editor.
    const bool editable = col == kFoodCol || col == kNetCol || col == kGrossCol;
    zz::GridOptions o = ZaiGrid->options() & ~(zz::goEditing | zz::goAlwaysShowEditor);
    if (editable)
        o |= zz::goEditing | zz::goAlwaysShowEditor;
    ZaiGrid->setOptions(o);
    TanCombo->hide();
    for (int r = 1; r <= input; ++r)
        ZaiGrid->setCells(0, r, r == row ? QStringLiteral("*") : QString());
    if (col == kFoodCol) {
        // BCode remembers the food number at the moment the cell is entered, so EndCellEdit can
        // tell whether it was changed.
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
    // The header row has no Data index and takes no edit.
    if (index < 0)
        return;
    const QString text = ZaiGrid->cells(col, row).trimmed();
    bool changed = false;
    if (col == kFoodCol) {
        if (text.isEmpty()) {
            // An existing row keeps its food; the input row stays empty.
        } else if (text != BCode || (index < Data.size() && ZaiLookUp->current() != Data[index].PecNo)) {
            if (text != BCode)
                ZaiLookUp->CodeZaiFilter(text, 0);
            const qint32 pecNo = ZaiLookUp->current();
            // A lookup without a food (0 or less) leaves the row as it was.
            changed = pecNo > 0 && m_model.SetZaiCode(index, pecNo);
            if (changed)
                BCode = Data[index].ZaiCode;
        }
    } else if (col == kNetCol) {
        changed = m_model.SyoumiChanged(index, text);
    } else if (col == kGrossCol) {
        changed = m_model.JunbiChanged(index, text);
    } else {
        // The name and unit cells are not typed into, and leaving them needs no redraw.
        return;
    }
    if (changed)
        Edit = true;
    redrawRows();
}

void TEditRyouri::AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName)
{
    // The food goes into the current row; the grid editor is closed first so its text does not
    // overwrite these cells.
    const int row = ZaiGrid->row();
    ZaiGrid->hideEditor();
    ZaiGrid->setCells(kFoodCol, row, ZCode);
    ZaiGrid->setCells(kNameCol, row, ZName);
    // The row's index is the grid row minus one, and the model decides whether that row takes the
    // food.
    if (m_model.SetZaiCode(row - 1, PecNo)) {
        Edit = true;
        BCode = ZCode;
    }
    ZaiLookUp->hide();
    redrawRows();
}

bool TEditRyouri::CheckInput()
{
    const auto p = zz::DishEditLogic::CheckInput(TxtName->text(), TxtNinzu->text(), int(Data.size()));
    if (p.ok())
        return true;
    // The problem's message is shown, and the focus moves to the field it names.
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
    if (!CheckInput())
        return false;
    // Without a file, or when the file refuses the name, nothing is saved.
    bool ok = RyFile && RyFile->SetFileName(TxtName->text());
    if (ok) {
        RyFile->SetFileDate(QDateTime::currentDateTime());
        RyFile->SetRymemo(RyMemo->toPlainText());
        ok = RyFile->Save();
    }
    if (!ok) {
        // The edits stay in the window for another try.
        MsgWarning(QString::fromUtf8(kSaveFailed));
        return false;
    }
    Edit = false;
    return true;
}

void TEditRyouri::CalcExecute()
{
    if (!CheckInput())
        return;
    // The calculation window opens only after WriteCalcData succeeded; its failures go to the
    // error log through KTErr_Write.
    if (!zz::DishEditLogic::WriteCalcData(m_con, Data, Servings(), QDateTime::currentDateTime(),
                                          [](const QString& line) { KTErr_Write(line); }))
        return;
    if (calcRequest)
        calcRequest(TCalcFlags::DishCalculation(m_model.dishCode, TxtName->text()), this);
}

void TEditRyouri::closeEvent(QCloseEvent* event)
{
    if (Edit) {
        // Message 9 is used for a file that is not a dish library file, and message 8 otherwise.
        const int msg = RyFile && RyFile->FileType() != ftCook ? 9 : 8;
        const int answer = MsgConfirm(zz::messageText(msg), zz::mbYes | zz::mbNo | zz::mbCancel);
        // Cancel keeps the window open, and so does Yes when saving fails. No closes it and drops
        // the edits.
        if (answer == zz::mrCancel || (answer == zz::mrYes && !SaveFile())) {
            event->ignore();
            return;
        }
        Edit = false;
    }
    ZaiLookUp->hide();
    event->accept();
}

/*
 * Builds and runs the person editor: one tab holds the basic data, reference intakes and intake
 * targets, and a second tab hosts the person's diary window. The values live in a zz::PersonForm.
 * Widget signals pass edits into it, and showControls and showValues write its state back with
 * m_filling set, so those writes never come back as edits. Leaving the basic data, whether by
 * inner page, outer tab, the diary's settlePerson call or a save, commits the focused edit, checks
 * the data and, when BDataEdited is set, offers to derive the intakes again through reculcDialog.
 * Saving stores the diary first and then the person with the diary's code. Closing asks to save,
 * closes the diary window and drops a diary created for a person never saved.
 */
#include "ui/editors/TEditParsonal.h"

#include "core/app/ProgramServices.h"
#include "core/database/ForeignValues.h"
#include "core/format/FormatFloat.h"
#include "core/messages/FileFaults.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TKTFiles.h"
#include "documents/TPDataFile.h"
#include "documents/TPDataFiles.h"
#include "ui/controls/TDecEdit.h"
#include "ui/controls/TFormPanel.h"
#include "ui/controls/TIBPanel.h"
#include "ui/controls/TISPanel.h"
#include "ui/controls/TImeMode.h"
#include "ui/controls/TTextEdit.h"
#include "ui/editors/TEneCalcDlg.h"
#include "ui/editors/TIBNReculcDialog.h"
#include "ui/editors/TPDiary.h"
#include "ui/results/TKTCalc.h"
#include "ui/shell/WindowHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Warning shown when the constructor's Load fails and again on each save attempt for such a
// person, whose Save button is also disabled.
const QString kLoadFailed = QStringLiteral("この分析対象のデータを読み込めませんでした。保存はできません。");

// Each row is 33 pixels high with a 1-pixel gap, so RowStack places the n-th shown row at y = n *
// 34.
constexpr int kRowHeight = 33;
constexpr int kRowGap = 1;

// A header over the rows: its labels take fixed shares of the width, as the
// rows' own columns do.
class ShareHeader : public QWidget {
public:
    // Labels keep the order given, each with its percentage share; the shares are not checked to
    // add up to 100. The height is fixed at 36 pixels whatever the texts.
    ShareHeader(QWidget* parent, const std::vector<std::pair<QString, int>>& columns) : QWidget(parent)
    {
        for (const auto& [text, share] : columns) {
            auto* l = new QLabel(text, this);
            l->setAlignment(Qt::AlignCenter);
            l->setWordWrap(true);
            m_labels.push_back(l);
            m_shares.push_back(share);
        }
        setFixedHeight(36);
    }
    // Index i follows the order of the columns passed to the constructor; operator[] does no
    // bounds check.
    QLabel* label(int i) const { return m_labels[size_t(i)]; }

protected:
    // Each label is room * share / 100 pixels wide by integer division, starting 2 pixels in; e.g.
    // a 700-pixel contents width with shares 35 and 10 gives labels 245 and 70 wide at x 2 and
    // 247. contentsRect excludes the right margin that the page builders set.
    void resizeEvent(QResizeEvent*) override
    {
        // The rows under the header lose the scroll bar's width: so does the header.
        const int room = contentsRect().width();
        int x = 2;
        for (size_t i = 0; i < m_labels.size(); ++i) {
            const int w = room * m_shares[i] / 100;
            m_labels[i]->setGeometry(x, 0, w, height());
            x += w;
        }
    }

private:
    std::vector<QLabel*> m_labels;
    std::vector<int> m_shares;
};

// The rows stacked under each other inside a scroll area that scrolls under
// the header; the rows follow the viewport's width.
class RowStack : public QWidget {
public:
    // Rows are laid out in the order added; they are parented to the stack by the code that builds
    // them.
    explicit RowStack(QWidget* parent) : QWidget(parent) {}
    void add(QWidget* row) { m_rows.push_back(row); }
    // Hidden rows take no space, so a property that is not Visible leaves no gap. The minimum
    // height set at the end lets the resizable scroll area scroll; e.g. three shown rows give 3 *
    // 34 = 102.
    void relayout()
    {
        int y = 0;
        for (QWidget* r : m_rows) {
            if (r->isHidden())
                continue;
            r->setGeometry(0, y, width(), kRowHeight);
            y += kRowHeight + kRowGap;
        }
        setMinimumHeight(y);
    }

protected:
    // A new width from the viewport reruns the layout, so the rows stretch to it.
    void resizeEvent(QResizeEvent*) override { relayout(); }

private:
    std::vector<QWidget*> m_rows;
};

// Hands the RowStack back through the reference parameter. The vertical bar is always on, so its
// width stays constant and the header margin taken from its size hint keeps the header aligned
// with the rows.
QScrollArea* rowArea(QWidget* parent, RowStack*& stack)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFrameShape(QFrame::NoFrame);
    stack = new RowStack(area);
    area->setWidget(stack);
    return area;
}

// Shared setup for the numeric boxes: the caller supplies the digits, display format, and the
// caption and bound given to setBox; every box is right-aligned and 90 pixels wide.
TDecEdit* decEdit(QWidget* parent, const char* name, int digits, const QString& format, const QString& box,
                  const zz::foreign::Bound& bound)
{
    auto* e = new TDecEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setDigit(digits);
    e->setFormat(format);
    e->setBox(box, bound);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setFixedWidth(90);
    return e;
}

} // namespace

TEditParsonal::TEditParsonal(const zz::WindowContext& context, QWidget* owner, TPDataFile* person)
    : QWidget(owner), m_ctx(context), m_person(person)
{
    setObjectName(QStringLiteral("TEditParsonal"));
    // The widget is deleted once a close is accepted, so the destructor runs right after
    // closeEvent succeeds.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("個人情報"));
    zz::DocumentEnvironment& env = *m_ctx.env;
    // m_form owns the person data, both intake tables and the empty flags for the window's
    // lifetime; Load fills them next.
    m_form = std::make_unique<zz::PersonForm>(env.Connection());
    // The person's data first: the controls are built on it. A person that
    // could not be read is shown but never saved over its stored rows.
    m_loadFailed = !person->Load(m_form->Data(), m_form->IB(), m_form->IS(), m_form->IBEmpty, m_form->ISEmpty);

    // reculcDialog and energyDialog are replaceable members. These defaults run modal dialogs that
    // hand the percent and energy back through the pointers. The modal result of reculcDialog is
    // compared with zz::mrYes in applyBasicDataRule.
    reculcDialog = [this](qint32* percent) {
        TIBNReculcDialog dlg(this, percent);
        return zz::execModal(dlg);
    };
    // The environment is captured by address because env is a local reference. Only an accepted
    // dialog counts as a new energy.
    energyDialog = [this, envp = &env](PData* p, double* energy) {
        TEneCalcDlg dlg(this, p, energy, envp->SharedConnection());
        return zz::execModal(dlg) == QDialog::Accepted;
    };

    // --- the form ---
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    PDchgTab = new QTabWidget(this);
    PDchgTab->setObjectName(QStringLiteral("PDchgTab"));
    // The tab bars accept focus, so Tab and clicks can put the keyboard on them.
    PDchgTab->tabBar()->setFocusPolicy(Qt::StrongFocus);
    root->addWidget(PDchgTab, 1);

    auto* personPage = new QWidget(PDchgTab);
    auto* personBox = new QVBoxLayout(personPage);
    personBox->setContentsMargins(4, 4, 4, 4);
    PageControl2 = new QTabWidget(personPage);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->tabBar()->setFocusPolicy(Qt::StrongFocus);
    // The page order matters: index 0 is the basic data, tracked by m_page, and index 1 is the
    // reference intakes, the page applyBasicDataRule switches to.
    PageControl2->addTab(buildBasicPage(), QStringLiteral("　基礎データ　"));
    PageControl2->addTab(buildIBPage(), QStringLiteral("　食事摂取基準　"));
    PageControl2->addTab(buildISPage(), QStringLiteral("　栄養摂取目標　"));
    personBox->addWidget(PageControl2);
    PDchgTab->addTab(personPage, QStringLiteral("基本情報"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSave = new QPushButton(QStringLiteral("保存"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    BtnClose = new QPushButton(QStringLiteral("閉じる"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    for (QPushButton* b : {BtnSave, BtnClose}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });

    // The activity items are loaded and the form shown before showControls, which fills CmbActive
    // from ActivityList.
    m_form->LoadActItems();
    m_form->Show();
    showControls();

    // A person without a diary is new: derived values and a new diary.
    TDiFiles* diaries = nullptr;
    // Diaries are reached only when the person's file system is a TPDataFiles; otherwise diaries
    // stays null and no diary is opened.
    if (auto* lib = dynamic_cast<TPDataFiles*>(person->FileSystem()))
        diaries = lib->Diaries();
    // A nonzero diary code looks up the person's diary. A zero code marks a new person: it gets
    // derived intakes when the properties exist, and m_neverSaved is set so that closing drops the
    // diary.
    if (diaries && person->DiaryCD())
        m_diary = diaries->GetDiary(person->DiaryCD());
    if (!person->DiaryCD()) {
        if (IBNutritionPropertys)
            m_form->Derive(*IBNutritionPropertys);
        m_neverSaved = true;
    }
    // Covers both a new person and a code whose lookup found no diary.
    if (!m_diary && diaries)
        m_diary = diaries->CreateNewPDiary();
    DiaryPanel = new TFormPanel(PDchgTab);
    DiaryPanel->setObjectName(QStringLiteral("DiaryPanel"));
    PDchgTab->addTab(DiaryPanel, QStringLiteral(" ダイアリー "));
    // openDiary needs DiaryPanel as the parent for the diary form, and m_form's data for
    // SetPerson.
    openDiary();
    PDchgTab->setCurrentIndex(0);

    // Rows are built before showValues, which needs IBObj and ISObj to be filled.
    buildRows();
    showValues();
    // Both flags are cleared after all the filling and deriving above, so opening a person counts
    // as no change.
    m_form->Edited = false;
    m_form->BDataEdited = false;
    PageControl2->setCurrentIndex(0);
    // The tab signals are connected last, so the setCurrentIndex calls made during construction
    // reach neither handler.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int i) { innerPageChanged(i); });
    connect(PDchgTab, &QTabWidget::currentChanged, this, [this](int i) { outerTabChanged(i); });

    const QString caption = person->EditWindowCaption();
    setWindowTitle(caption);
    if (m_diaryWindow)
        m_diaryWindow->setWindowTitle(caption);
    // Only a window without an owner is sized and added to the host; a window built inside another
    // widget is laid out by that widget.
    if (m_ctx.host && !owner) {
        resize(960, 680);
        m_ctx.host->AddChild(this);
    }
    if (m_ctx.program)
        m_ctx.program->WindowCreate(this, caption);
    // Nothing stored yet: leaving the basic data offers the derivation.
    if (m_form->IBEmpty && m_form->ISEmpty)
        m_form->BDataEdited = true;
    // save() refuses as well, so a failed read is never written over the stored rows.
    if (m_loadFailed) {
        BtnSave->setEnabled(false);
        MsgWarning(kLoadFailed);
    }
}

TEditParsonal::~TEditParsonal()
{
    // Set first, so any outerTabChanged call raised while the children are torn down returns
    // early.
    m_closing = true;
    // Every result reading the person this window owns goes with it, the
    // results of the diary's day editors included.
    TKTCalc::ClosePersonResults(&m_form->Data());
    // The QPointer is null once closeEvent has deleted the diary window, so the window is never
    // deleted twice.
    if (m_diaryWindow) {
        m_diaryWindow->Controller().SetEdit(false);
        delete m_diaryWindow.data();
    }
    if (m_ctx.program)
        m_ctx.program->WindowClose(this);
    // The person file is closed last, after the program has been told the window is closing.
    if (m_person)
        m_person->Close();
}

QWidget* TEditParsonal::buildBasicPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    int row = 0;
    // row advances only where row++ appears, so each caption labels the row about to be filled.
    auto caption = [&](const QString& text) {
        auto* l = new QLabel(text, page);
        grid->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    };

    caption(QStringLiteral("名前"));
    EditName = new TTextEdit(page);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setMaxLength(zz::foreign::kNameChars);
    zz::applyImeMode(EditName, imHira);
    EditName->setMinimumWidth(240);
    grid->addWidget(EditName, row++, 1, 1, 3, Qt::AlignLeft);

    caption(QStringLiteral("年齢"));
    EditOlder = decEdit(page, "EditOlder", 0, QStringLiteral("0"), QStringLiteral("年齢"), zz::foreign::kAge);
    CmbSelectUnit = new QComboBox(page);
    CmbSelectUnit->setObjectName(QStringLiteral("CmbSelectUnit"));
    CmbSelectUnit->addItems(zz::PersonForm::unitTexts());
    auto* ageRow = new QHBoxLayout;
    ageRow->addWidget(EditOlder);
    ageRow->addWidget(CmbSelectUnit);
    ageRow->addStretch();
    grid->addLayout(ageRow, row++, 1, 1, 3);

    caption(QStringLiteral("性別"));
    CmbSex = new QComboBox(page);
    CmbSex->setObjectName(QStringLiteral("CmbSex"));
    CmbSex->addItems(zz::PersonForm::sexTexts());
    grid->addWidget(CmbSex, row++, 1, Qt::AlignLeft);

    caption(QStringLiteral("月経"));
    MensChkBox = new QGroupBox(page);
    MensChkBox->setObjectName(QStringLiteral("MensChkBox"));
    auto* mensRow = new QHBoxLayout(MensChkBox);
    mensRow->setContentsMargins(8, 2, 8, 2);
    ChkMensYes = new QRadioButton(QStringLiteral("あり"), MensChkBox);
    ChkMensYes->setObjectName(QStringLiteral("ChkMensYes"));
    ChkMensNo = new QRadioButton(QStringLiteral("なし"), MensChkBox);
    ChkMensNo->setObjectName(QStringLiteral("ChkMensNo"));
    // "No" is checked only as the starting state; showControls sets both buttons from the data.
    ChkMensNo->setChecked(true);
    mensRow->addWidget(ChkMensYes);
    mensRow->addWidget(ChkMensNo);
    grid->addWidget(MensChkBox, row++, 1, Qt::AlignLeft);

    caption(QStringLiteral("妊娠/授乳"));
    CmbPreg = new QComboBox(page);
    CmbPreg->setObjectName(QStringLiteral("CmbPreg"));
    CmbPreg->addItems(zz::PersonForm::pregTexts());
    grid->addWidget(CmbPreg, row++, 1, 1, 2, Qt::AlignLeft);

    caption(QStringLiteral("身長"));
    EditHeight = decEdit(page, "EditHeight", 1, QStringLiteral("0.0"), QStringLiteral("身長"), zz::foreign::kHeight);
    auto* tallRow = new QHBoxLayout;
    tallRow->addWidget(EditHeight);
    tallRow->addWidget(new QLabel(QStringLiteral("cm"), page));
    tallRow->addStretch();
    grid->addLayout(tallRow, row++, 1, 1, 3);

    caption(QStringLiteral("体重"));
    EditWeight = decEdit(page, "EditWeight", 1, QStringLiteral("0.0"), QStringLiteral("体重"), zz::foreign::kWeight);
    auto* weightRow = new QHBoxLayout;
    weightRow->addWidget(EditWeight);
    weightRow->addWidget(new QLabel(QStringLiteral("kg"), page));
    LabelBMI = new QLabel(page);
    LabelBMI->setObjectName(QStringLiteral("LabelBMI"));
    LabelBMI->setMinimumWidth(360);
    weightRow->addSpacing(16);
    weightRow->addWidget(LabelBMI);
    weightRow->addStretch();
    grid->addLayout(weightRow, row++, 1, 1, 3);

    caption(QStringLiteral("身体活動区分"));
    CmbActive = new QComboBox(page);
    CmbActive->setObjectName(QStringLiteral("CmbActive"));
    CmbActive->setMinimumWidth(140);
    grid->addWidget(CmbActive, row, 1, Qt::AlignLeft | Qt::AlignTop);
    ActCaption = new QLabel(page);
    ActCaption->setObjectName(QStringLiteral("ActCaption"));
    ActCaption->setWordWrap(true);
    ActCaption->setMinimumHeight(40);
    grid->addWidget(ActCaption, row++, 2, 1, 2);

    caption(QStringLiteral("備考"));
    Memo1 = new QPlainTextEdit(page);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    zz::applyImeMode(Memo1, imHira);
    // The memo's typed and committed text is filtered in eventFilter.
    Memo1->installEventFilter(this);
    grid->addWidget(Memo1, row, 1, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);

    // Typing only reports that the name changed; the name itself reaches the form through nameLeft
    // when editing finishes.
    connect(EditName, &QLineEdit::textEdited, this, [this] {
        if (!m_filling)
            m_form->NameChanged();
    });
    connect(EditName, &QLineEdit::editingFinished, this, [this] { nameLeft(); });
    // A value that a numeric box refuses is shown as a warning, using the box's own text.
    for (TDecEdit* box : {EditOlder, EditHeight, EditWeight})
        connect(box, &TDecEdit::Refused, this, [](const QString& text) { MsgWarning(text); });
    // Each handler below returns while m_filling is set, passes the change to m_form and then
    // calls showControls, because one change can alter other fields, such as the activity list or
    // the enabled state of the menstruation and pregnancy choices.
    connect(EditOlder, &TDecEdit::Left, this, [this](double v) {
        if (m_filling)
            return;
        m_form->AgeLeft(v);
        showControls();
    });
    // Index 1 of the unit list means months; any other index means years.
    connect(CmbSelectUnit, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        m_form->UnitChanged(i == 1 ? zz::PersonForm::Months : zz::PersonForm::Years);
        showControls();
    });
    connect(CmbSex, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        m_form->SexChanged(i);
        showControls();
    });
    // Only ChkMensYes is connected. Its toggled signal fires for both choices, because checking No
    // unchecks Yes inside the same group box.
    connect(ChkMensYes, &QRadioButton::toggled, this, [this](bool on) {
        if (m_filling)
            return;
        m_form->MensChanged(on);
        showControls();
    });
    connect(CmbPreg, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        m_form->PregChanged(i);
        showControls();
    });
    connect(CmbActive, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (m_filling || i < 0)
            return;
        m_form->ActivityChosen(i);
        showControls();
    });
    connect(EditHeight, &QLineEdit::textEdited, this, [this] { m_form->HeightChanged(); });
    connect(EditHeight, &TDecEdit::Left, this, [this](double v) {
        if (m_filling)
            return;
        m_form->HeightLeft(v);
        showControls();
    });
    connect(EditWeight, &QLineEdit::textEdited, this, [this] { m_form->WeightChanged(); });
    connect(EditWeight, &TDecEdit::Left, this, [this](double v) {
        if (m_filling)
            return;
        m_form->WeightLeft(v);
        showControls();
    });
    // The memo text goes to the form on every change, not when the memo is left.
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_filling)
            m_form->MemoChanged(Memo1->toPlainText());
    });
    // Enter in a list or a radio button moves on, as in the edits.
    for (QWidget* w : std::initializer_list<QWidget*>{CmbSelectUnit, CmbSex, ChkMensYes, ChkMensNo, CmbPreg, CmbActive})
        w->installEventFilter(this);
    return page;
}

// The seven header shares add up to 100. Label 0 becomes IBTitle, whose text is reset from
// m_form->IBHeader().
QWidget* TEditParsonal::buildIBPage()
{
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    LblEne = new QLabel(page);
    LblEne->setObjectName(QStringLiteral("LblEne"));
    Button1 = new QPushButton(QStringLiteral("身体情報に基づいて再設定"), page);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("身体情報に基づいて、推定ｴﾈﾙｷﾞｰ必要量を算出します"));
    top->addWidget(LblEne);
    top->addSpacing(16);
    top->addWidget(Button1);
    top->addStretch();
    box->addLayout(top);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    RowStack* stack = nullptr;
    QScrollArea* area = rowArea(page, stack);
    area->setObjectName(QStringLiteral("IBScroll"));
    auto* header = new ShareHeader(page, {{zz::PersonForm::ibTitle(), 35},
                                          {QString(), 10},
                                          {QStringLiteral("推定平均必要量"), 10},
                                          {QStringLiteral("推奨量"), 10},
                                          {QStringLiteral("目安量"), 10},
                                          {QStringLiteral("目標量"), 15},
                                          {QStringLiteral("  耐容上限量"), 10}});
    IBTitle = header->label(0);
    IBTitle->setObjectName(QStringLiteral("IBTitle"));
    // The right margin equals the scroll bar's width, so the header's contents width matches the
    // viewport's.
    header->setContentsMargins(0, 0, area->verticalScrollBar()->sizeHint().width(), 0);
    box->addWidget(header);
    box->addWidget(area, 1);
    // Kept as m_ibRows and cast back to RowStack in buildRows.
    m_ibRows = stack;
    return page;
}

QWidget* TEditParsonal::buildISPage()
{
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    box->setContentsMargins(8, 8, 8, 8);
    RowStack* stack = nullptr;
    QScrollArea* area = rowArea(page, stack);
    area->setObjectName(QStringLiteral("ISScroll"));
    // The four shares add up to 100; the right margin below aligns the header as on the reference
    // page.
    auto* header = new ShareHeader(
        page, {{QString(), 40}, {QString(), 10}, {QStringLiteral("摂取目標"), 25}, {QStringLiteral("耐容上限量"), 25}});
    header->setContentsMargins(0, 0, area->verticalScrollBar()->sizeHint().width(), 0);
    box->addWidget(header);
    box->addWidget(area, 1);
    m_isRows = stack;
    return page;
}

// Builds one row per property, in property order, and skips null entries. Every property gets a
// target row, and every property except energy gets a reference row, so IBObj has one entry fewer
// than ISObj when Ene is present. Each panel vector grows in step with its field-name vector, and
// showValues and Button1Click rely on the same index in each pair.
void TEditParsonal::buildRows()
{
    if (!IBNutritionPropertys)
        return;
    auto* ibStack = static_cast<RowStack*>(m_ibRows);
    auto* isStack = static_cast<RowStack*>(m_isRows);
    TIBNutritionPropertys& props = *IBNutritionPropertys;
    for (int i = 0; i < props.Count(); ++i) {
        const IBNutritionProperty* p = props.Get(i);
        if (!p)
            continue;
        const QString name = p->Name;
        // Energy is matched case-insensitively, as in Button1Click; it gets no reference row, and
        // showEnergy shows its value in LblEne.
        if (p->FieldName.compare(QStringLiteral("Ene"), Qt::CaseInsensitive) != 0) {
            auto* row = new TIBPanel(ibStack);
            row->setObjectName(QStringLiteral("IB_") + p->FieldName);
            row->setValName(name);
            row->setValTanni(p->PTanni);
            // An empty format falls back to "0", whole numbers.
            row->setValFormat(p->Format.isEmpty() ? QStringLiteral("0") : p->Format);
            row->setULValType(ValTypeFromCode(p->DGType));
            row->setVisible(p->Visible);
            ibStack->add(row);
            IBObj.push_back(row);
            m_ibFields.push_back(p->FieldName);
            connect(row, &TIntakeRowPanel::Refused, this, [](const QString& text) { MsgWarning(text); });
            // Each row's handler captures its own field name and passes all six values. It then
            // resets IBTitle from IBHeader and tells open results.
            connect(row, &TIBPanel::Change, this, [this, row, field = p->FieldName] {
                if (m_filling)
                    return;
                m_form->IBRowChanged(field, row->EAR(), row->RDA(), row->AI(), row->DG(), row->GUL(), row->UL());
                IBTitle->setText(m_form->IBHeader());
                valuesChanged();
            });
        }
        auto* target = new TISPanel(isStack);
        target->setObjectName(QStringLiteral("IS_") + p->FieldName);
        target->setValName(name);
        target->setValTanni(p->PTanni);
        target->setValFormat(p->Format.isEmpty() ? QStringLiteral("0") : p->Format);
        target->setVisible(p->Visible);
        isStack->add(target);
        ISObj.push_back(target);
        m_isFields.push_back(p->FieldName);
        connect(target, &TIntakeRowPanel::Refused, this, [](const QString& text) { MsgWarning(text); });
        connect(target, &TISPanel::Change, this, [this, target, field = p->FieldName] {
            if (m_filling)
                return;
            m_form->ISRowChanged(field, target->ISVal(), target->ULVal());
            valuesChanged();
        });
    }
    // A single relayout after all rows are added sets both stacks' heights.
    ibStack->relayout();
    isStack->relayout();
}

// Open places the diary's form in DiaryPanel. Only a TPDiary form is hosted and wired. It gets
// pointers to m_form's person data and intake tables, and settlePerson lets the diary call
// settleBasicData.
void TEditParsonal::openDiary()
{
    if (!m_diary)
        return;
    m_diary->Open(DiaryPanel);
    m_diaryWindow = dynamic_cast<TPDiary*>(m_diary->Form());
    if (!m_diaryWindow)
        return;
    DiaryPanel->setForm(m_diaryWindow);
    m_diaryWindow->SetPerson(&m_form->Data(), &m_form->IB(), &m_form->IS());
    m_diaryWindow->settlePerson = [this] { return settleBasicData(); };
}

// Writes the form's state into the controls with m_filling set. The previous value is restored at
// the end, so a nested call keeps the flag of the fill around it. CmbActive is cleared and
// refilled on every call, because ActivityList can differ after any basic-data change.
void TEditParsonal::showControls()
{
    const bool was = m_filling;
    m_filling = true;
    const PData& d = m_form->Data();
    // The name and memo are rewritten only when they differ, so setting them does not move the
    // cursor while the user's own typing produced the change.
    if (EditName->text() != d.FileName)
        EditName->setText(d.FileName);
    EditOlder->setValue(m_form->AgeNumber());
    CmbSelectUnit->setCurrentIndex(int(m_form->AgeUnit()));
    // Sex 1 selects the second entry; any other value selects the first.
    CmbSex->setCurrentIndex(d.Sex == 1 ? 1 : 0);
    ChkMensYes->setChecked(d.mens);
    ChkMensNo->setChecked(!d.mens);
    MensChkBox->setEnabled(m_form->MensEnabled());
    CmbPreg->setCurrentIndex(d.Preg);
    CmbPreg->setEnabled(m_form->PregEnabled());
    EditHeight->setValue(d.Tall);
    EditWeight->setValue(d.Weight);
    LabelBMI->setText(d.prtBMI);
    CmbActive->clear();
    for (const zz::ActItem& it : m_form->ActivityList())
        CmbActive->addItem(it.Combo);
    CmbActive->setCurrentIndex(m_form->ActivityIndex());
    ActCaption->setText(m_form->ActivityCaption());
    if (Memo1->toPlainText() != d.memo)
        Memo1->setPlainText(d.memo);
    m_filling = was;
}

// The "0" format shows whole kilocalories; e.g. 1850.4 shows as 1850.
void TEditParsonal::showEnergy()
{
    LblEne->setText(QStringLiteral("推定ｴﾈﾙｷﾞｰ必要量：") + FormatFloat(QStringLiteral("0"), m_form->Energy()) +
                    QStringLiteral("(kcal)"));
}

// Rows whose field has no entry in the form's tables keep what they already show.
void TEditParsonal::showValues()
{
    const bool was = m_filling;
    m_filling = true;
    showEnergy();
    for (size_t i = 0; i < IBObj.size(); ++i)
        if (const IBNutritions* r = m_form->IB().NameGet(m_ibFields[i])) {
            TIBPanel* row = IBObj[i];
            row->setEAR(r->EARValue);
            row->setRDA(r->RDAValue);
            row->setAI(r->AIValue);
            row->setDG(r->DGValue);
            row->setGUL(r->GULValue);
            row->setUL(r->ULValue);
        }
    for (size_t i = 0; i < ISObj.size(); ++i)
        if (const ISNutritions* r = m_form->IS().NameGet(m_isFields[i])) {
            ISObj[i]->setISVal(r->ISValue);
            ISObj[i]->setULVal(r->ULValue);
        }
    IBTitle->setText(m_form->IBHeader());
    m_filling = was;
}

void TEditParsonal::ShowEditor()
{
    zz::showEditorWindow(this);
}

void TEditParsonal::RequestClose()
{
    zz::closeEditorWindow(this);
}

void TEditParsonal::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The choice below is made on the first show only; later shows keep the tab the user left.
    // selectOuterTab keeps outerTabChanged from running the basic-data rule.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // A named person opens on the diary, a new one on its name.
    if (!m_form->Data().FileName.isEmpty() && m_diaryWindow) {
        selectOuterTab(1);
        m_diaryWindow->show();
    } else {
        selectOuterTab(0);
        PageControl2->setCurrentIndex(0);
        EditName->setFocus();
    }
}

bool TEditParsonal::eventFilter(QObject* watched, QEvent* e)
{
    // The memo takes what a name takes: typed and committed text is filtered.
    if (watched == Memo1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString typed = k->text();
        const bool shortcut = k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (shortcut || typed.isEmpty() || typed.at(0).unicode() < 32)
            return false;
        const QString accepted = TTextEdit::FilterName(typed);
        if (accepted == typed)
            return false;
        if (!accepted.isEmpty())
            Memo1->insertPlainText(accepted);
        return true;
    }
    // A copy of the event carrying the filtered commit string is sent to the memo and the original
    // is consumed. The copy passes this filter again, but its string is already filtered, so it
    // goes through.
    if (watched == Memo1 && e->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(e);
        const QString accepted = TTextEdit::FilterName(im->commitString());
        if (accepted != im->commitString()) {
            QInputMethodEvent filtered(im->preeditString(), im->attributes());
            filtered.setCommitString(accepted, im->replacementStart(), im->replacementLength());
            QCoreApplication::sendEvent(Memo1, &filtered);
            return true;
        }
        return false;
    }
    // Every other memo event passes, Enter included, so the memo keeps its line breaks.
    if (watched == Memo1)
        return false;
    // For the lists and radio buttons, Enter and Return move the focus to the next widget in the
    // focus chain and are consumed.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* w = qobject_cast<QWidget*>(watched))
                w->nextInFocusChain()->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// The form takes the name when editing of the name box finishes, and the captions then follow it.
void TEditParsonal::nameLeft()
{
    if (m_filling)
        return;
    m_form->NameLeft(EditName->text());
    retitle();
}

void TEditParsonal::DocumentRenamed()
{
    if (!m_person)
        return;
    // Renamed in the library: the name stored there is the one to keep.
    const QString name = m_person->FileName();
    if (EditName->text() != name) {
        const bool was = m_filling;
        m_filling = true;
        EditName->setText(name);
        m_filling = was;
    }
    // NameLeft runs even when the box already shows the name, so the form's data always take the
    // library's name.
    m_form->NameLeft(name);
    retitle();
}

void TEditParsonal::retitle()
{
    if (!m_person)
        return;
    // The caption follows the name typed, before the person is saved.
    const QString caption = TPDataFile::CaptionFor(EditName->text());
    setWindowTitle(caption);
    // When the window sits in an MDI subwindow, that frame's title changes too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setWindowTitle(caption);
    if (m_diaryWindow) {
        m_diaryWindow->setWindowTitle(caption);
        m_diaryWindow->SetPerson(&m_form->Data(), &m_form->IB(), &m_form->IS());
    }
}

// Does nothing unless the focused widget is inside this window. For a numeric box, ExitCheck runs
// and Left is emitted by hand, which reaches the same handlers as leaving the box, so the form has
// the value before any check or save.
void TEditParsonal::commitFocus()
{
    // The edit being typed in commits its value as when the focus leaves it.
    QWidget* f = QApplication::focusWidget();
    if (!f || !isAncestorOf(f))
        return;
    if (auto* dec = qobject_cast<TDecEdit*>(f)) {
        dec->ExitCheck();
        emit dec->Left(dec->Value());
    } else if (f == EditName) {
        nameLeft();
    } else {
        // A reference-intake or target value is taken when its box is left.
        zz::commitFocusedField(this);
    }
}

bool TEditParsonal::checkBasicData()
{
    // A nonzero result is a message number, shown as information; zero means the data pass.
    if (const int m = m_form->CheckBasicData()) {
        MsgInfo(zz::messageText(m));
        return false;
    }
    return true;
}

// The order matters: the commit comes first so the check sees the typed value, and only data that
// pass reach the rule that may derive the intakes again.
bool TEditParsonal::leaveBasicData()
{
    commitFocus();
    if (!checkBasicData())
        return false;
    applyBasicDataRule();
    return true;
}

// Does nothing unless BDataEdited is set. IBPercent is preset from DayShare and may be changed by
// the dialog. BDataEdited is cleared whatever the answer, so the question is asked once per change
// of basic data. With no dialog the answer counts as No.
void TEditParsonal::applyBasicDataRule()
{
    if (m_form->BDataEdited) {
        PData& d = m_form->Data();
        d.IBPercent = d.DayShare();
        const int answer = reculcDialog ? reculcDialog(&d.IBPercent) : zz::mrNo;
        m_form->BDataEdited = false;
        // On Yes, SetConst is cleared and the intakes are derived again. The reference page is
        // then shown with m_page set to 1 under m_filling, so innerPageChanged does not treat the
        // switch as leaving, and the energy dialog follows.
        if (answer == zz::mrYes) {
            d.SetConst = false;
            const zz::PersonForm::Derivation r =
                IBNutritionPropertys ? m_form->Derive(*IBNutritionPropertys) : zz::PersonForm::Derivation{};
            m_form->Edited = true;
            showValues();
            {
                const bool was = m_filling;
                m_filling = true;
                PageControl2->setCurrentIndex(1);
                m_page = 1;
                m_filling = was;
            }
            if (!r.complete)
                MsgWarning(QStringLiteral("「") + r.failed +
                           QStringLiteral("」の食事摂取基準を計算できませんでした。\r"
                                          "この栄養素と、これより後の栄養素は前の値のままです。"));
            Button1Click();
        }
        // Either answer: open results show the person as the basic data now read.
        valuesChanged();
    }
}

bool TEditParsonal::settleBasicData()
{
    // Unlike leaveBasicData, this returns at once when the basic data were not edited. On a failed
    // check it brings the basic data page forward.
    if (!m_form->BDataEdited)
        return true;
    commitFocus();
    if (!checkBasicData()) {
        // What is to be mended is shown.
        backToBasicData();
        return false;
    }
    applyBasicDataRule();
    return true;
}

void TEditParsonal::valuesChanged()
{
    // Open results that read this person's data are told the values changed.
    TKTCalc::PersonValuesChanged(&m_form->Data());
}

void TEditParsonal::innerPageChanged(int index)
{
    if (m_filling)
        return;
    // Only a move away from page 0 is checked; moves among the other pages just record the index.
    // On failure the page is put back with m_filling set, so the handler returns on re-entry.
    if (m_page == 0 && index != 0) {
        if (!leaveBasicData()) {
            m_filling = true;
            PageControl2->setCurrentIndex(0);
            m_filling = false;
            m_page = 0;
            return;
        }
        if (m_page != 0) // the recalculation chose its page
            return;
    }
    m_page = PageControl2->currentIndex();
}

void TEditParsonal::selectOuterTab(int index)
{
    // m_selectingTab marks a tab change made by code, so outerTabChanged skips the basic-data
    // rule; the old value is restored for nested calls.
    const bool was = m_selectingTab;
    m_selectingTab = true;
    PDchgTab->setCurrentIndex(index);
    m_selectingTab = was;
}

void TEditParsonal::outerTabChanged(int index)
{
    // The size nudge runs on every switch to the diary tab, including switches made by code.
    if (index == 1 && DiaryPanel) {
        // The hosted window lays itself out again.
        DiaryPanel->resize(DiaryPanel->width() + 1, DiaryPanel->height());
        DiaryPanel->resize(DiaryPanel->width() - 1, DiaryPanel->height());
    }
    if (m_selectingTab || m_filling || m_closing)
        return;
    // The user's change of tab, either way, leaves the basic data as a change
    // of inner page does: the diary never evaluates against intakes derived
    // for other basic data than those shown, unless the user said so.
    if (leaveBasicData())
        return;
    backToBasicData();
}

void TEditParsonal::backToBasicData()
{
    // Both changes are made as code changes, the outer one through selectOuterTab and the inner
    // one under m_filling, so neither handler runs the rule again.
    selectOuterTab(0);
    const bool was = m_filling;
    m_filling = true;
    PageControl2->setCurrentIndex(0);
    m_page = 0;
    m_filling = was;
}

void TEditParsonal::Button1Click()
{
    // The dialog starts from the current energy; a missing or cancelled dialog leaves everything
    // unchanged.
    double energy = m_form->Energy();
    if (!energyDialog || !energyDialog(&m_form->Data(), &energy))
        return;
    m_form->SetEnergy(energy);
    m_form->Edited = true;
    showEnergy();
    const bool was = m_filling;
    m_filling = true;
    // The accepted energy also becomes the value of the energy target row, found by field name.
    for (size_t i = 0; i < ISObj.size(); ++i)
        if (m_isFields[i].compare(QStringLiteral("Ene"), Qt::CaseInsensitive) == 0)
            ISObj[i]->setISVal(energy);
    m_filling = was;
    valuesChanged();
}

bool TEditParsonal::save()
{
    // The steps run in order: refuse a failed read, commit the focused edit, check the basic data,
    // apply the derivation rule, then take the name.
    if (m_loadFailed) {
        MsgWarning(kLoadFailed);
        return false;
    }
    commitFocus();
    if (!checkBasicData())
        return false;
    if (!m_person)
        return false;
    // Never stored with intakes derived for other basic data than these:
    // the basic data are left, as far as their rule goes, by the save too.
    applyBasicDataRule();
    // The name box's text is stored even when the box was never left.
    m_form->Data().FileName = EditName->text();
    // The diary first, under the person's name; its own failure is shown by it.
    if (m_diaryWindow && !m_diaryWindow->Save())
        return false;
    // The person records the diary's code only after the diary has saved, so a stored person
    // refers to a stored diary.
    if (m_diary)
        m_person->SetDiaryCD(m_diary->FileCode());
    if (!m_person->Save(m_form->Data(), m_form->IB(), m_form->IS())) {
        MsgWarning(zz::saveErrorText());
        return false;
    }
    // Success clears Edited and m_neverSaved, so a later close no longer drops the diary.
    m_form->Edited = false;
    m_neverSaved = false;
    // The window list follows the caption.
    setWindowTitle(m_person->EditWindowCaption());
    return true;
}

bool TEditParsonal::BtnSaveClick()
{
    // The save button asks first; only a Yes answer saves.
    if (MsgConfirm(zz::messageText(3), zz::mbYes | zz::mbNo) != zz::mrYes)
        return false;
    return save();
}

void TEditParsonal::BtnCloseClick()
{
    RequestClose();
}

void TEditParsonal::dropNewDiary()
{
    TDiFile* diary = m_diary;
    // Only a diary that m_diary still reaches and that has a file system is dropped.
    if (!diary)
        return;
    TKTFiles* lib = diary->FileSystem();
    if (!lib)
        return;
    // A diary saved on its own before the person failed has rows to go too.
    if (lib->Items().IndexOf(diary) > 0)
        lib->Delete(diary);
    else
        lib->FreeItem(diary);
}

void TEditParsonal::closeEvent(QCloseEvent* e)
{
    // After an accepted close, a further close passes straight through.
    if (m_closing) {
        e->accept();
        return;
    }
    // A value typed but not yet left counts as an edit.
    if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget()); !line || line->isModified())
        commitFocus();
    const bool diaryEdited = m_diaryWindow && m_diaryWindow->Edit();
    // When the person or the diary is edited, Yes saves and a failed save keeps the window open,
    // No closes without saving, and any other answer cancels.
    if (m_form->Edited || diaryEdited) {
        switch (zz::askSaveOnClose(zz::messageText(8))) {
        case zz::mrYes:
            if (!save()) {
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
    // The diary's day editors close with it; one that refuses keeps both open.
    if (m_diaryWindow) {
        // The diary's edit flag is cleared before its own close, since the question above already
        // covered its edits. After a successful close the window is deleted, which leaves the
        // destructor's QPointer null.
        m_diaryWindow->Controller().SetEdit(false);
        if (!m_diaryWindow->close()) {
            e->ignore();
            return;
        }
        delete m_diaryWindow.data();
    }
    // Results that read this person close before the window goes; the destructor does the same for
    // a window that never passed through here.
    TKTCalc::ClosePersonResults(&m_form->Data());
    // A person never saved leaves no diary behind.
    if (m_neverSaved)
        dropNewDiary();
    // Set only once the close is sure to go ahead, so tab changes during teardown are ignored.
    m_closing = true;
    e->accept();
}

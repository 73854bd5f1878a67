#include "ui/editors/TEneCalcDlg.h"

#include "core/database/ForeignValues.h"
#include "ui/controls/TDecEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A box of the dialog; max 0 for none (the result).
TDecEdit* decEdit(QWidget* parent, const char* name, int digits, const QString& format, double max = 0)
{
    auto* e = new TDecEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDigit(digits);
    e->setFormat(format);
    e->setMaxValue(max);
    e->setAlignment(Qt::AlignRight);
    // The width fits seven digit glyphs plus 16 pixels, so every box is the same width whatever
    // its digit count.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    return e;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

} // namespace

// The reference overload delegates to the pointer constructor, so both share one setup path.
TEneCalcDlg::TEneCalcDlg(QWidget* owner, PPData person, double* energy, zz::db::Connection& db)
    : TEneCalcDlg(owner, person, energy, &db)
{
}

TEneCalcDlg::TEneCalcDlg(QWidget* owner, PPData person, double* energy, zz::db::Connection* db)
    : QDialog(owner), ParsonalData(person), PEnergy(energy)
{
    setObjectName(QStringLiteral("TEneCalcDlg"));
    setWindowTitle(QStringLiteral("推定ｴﾈﾙｷﾞｰ必要量の計算"));
    // The model starts from a copy of the person (an empty PData when null) and of the energy (0
    // when null); the caller's data is written only in confirm.
    m_model = std::make_unique<zz::EneCalcModel>(db, person ? *person : PData{}, energy ? *energy : 0);
    // build must come first, because wire and sync dereference the control pointers it creates.
    build();
    wire();
    sync();
}

void TEneCalcDlg::build()
{
    chkSetConst = new QCheckBox(QStringLiteral("次の値を設定し、推定ｴﾈﾙｷﾞｰ必要量の計算に使用する"), this);
    chkSetConst->setObjectName(QStringLiteral("chkSetConst"));

    auto* settings = new QFrame(this);
    settings->setObjectName(QStringLiteral("pnlSettings"));
    settings->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(settings);
    grid->setHorizontalSpacing(8);
    grid->setColumnMinimumWidth(0, 20); // indent under the check boxes

    EditGoalWeight = decEdit(settings, "EditGoalWeight", 1, QStringLiteral("0.0"), zz::foreign::kMaxWeightKg);
    lblBMI = new QLabel(settings);
    lblBMI->setObjectName(QStringLiteral("lblBMI"));
    lblBMI->setMinimumWidth(lblBMI->fontMetrics().horizontalAdvance(QStringLiteral("BMI : 00.0(目標:18.5 ～ 24.9)")));
    EditActivity = decEdit(settings, "EditActivity", 2, QStringLiteral("0.00"), zz::foreign::kMaxActivity);
    lblNutritionType = caption(settings, QStringLiteral("栄養区分"));
    lblNutritionType->setObjectName(QStringLiteral("lblNutritionType"));
    cmbNutritionType = new QComboBox(settings);
    cmbNutritionType->setObjectName(QStringLiteral("cmbNutritionType"));
    cmbNutritionType->addItems({QStringLiteral("母乳栄養児"), QStringLiteral("人工栄養児")});
    ChkSetBMS = new QCheckBox(QStringLiteral("基礎代謝量"), settings);
    ChkSetBMS->setObjectName(QStringLiteral("ChkSetBMS"));
    EditBMS = decEdit(settings, "EditBMS", 0, QStringLiteral("0"), zz::foreign::kMaxKcalPerDay);
    lblCalcType = caption(settings, QStringLiteral("計算方式"));
    cmbCalcType = new QComboBox(settings);
    cmbCalcType->setObjectName(QStringLiteral("cmbCalcType"));
    cmbCalcType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // This is only the initial list; sync refills it whenever the model reports a different number
    // of methods.
    cmbCalcType->addItems(zz::EneCalcModel::methodNames(true));
    ChkSetStoreUp = new QCheckBox(QStringLiteral("組織増加分"), settings);
    ChkSetStoreUp->setObjectName(QStringLiteral("ChkSetStoreUp"));
    EditIncWeight = decEdit(settings, "EditIncWeight", 1, QStringLiteral("0.0"), zz::foreign::kMaxWeightKg);
    EditStoreUp = decEdit(settings, "EditStoreUp", 0, QStringLiteral("0"), zz::foreign::kMaxKcalPerDay);
    lblEnergyAdd = new QLabel(settings);
    lblEnergyAdd->setObjectName(QStringLiteral("lblEnergyAdd"));

    // Grid columns: 0 is the indent under the check boxes, 1 the sub-captions, 2 the edits, 3 the
    // units, and 4 the BMI text, which takes the stretch.
    int r = 0;
    grid->addWidget(caption(settings, QStringLiteral("設定体重")), r, 0, 1, 2);
    grid->addWidget(EditGoalWeight, r, 2);
    grid->addWidget(caption(settings, QStringLiteral("kg")), r, 3);
    grid->addWidget(lblBMI, r, 4);
    ++r;
    grid->addWidget(caption(settings, QStringLiteral("身体活動レベル")), r, 0, 1, 2);
    grid->addWidget(EditActivity, r, 2);
    ++r;
    grid->addWidget(lblNutritionType, r, 0, 1, 2);
    grid->addWidget(cmbNutritionType, r, 2, 1, 2);
    ++r;
    grid->addWidget(ChkSetBMS, r, 0, 1, 2);
    grid->addWidget(EditBMS, r, 2);
    grid->addWidget(caption(settings, QStringLiteral("kcal/日")), r, 3);
    ++r;
    grid->addWidget(lblCalcType, r, 1);
    grid->addWidget(cmbCalcType, r, 2, 1, 3, Qt::AlignLeft);
    ++r;
    grid->addWidget(ChkSetStoreUp, r, 0, 1, 2);
    ++r;
    grid->addWidget(caption(settings, QStringLiteral("体重増加量")), r, 1);
    grid->addWidget(EditIncWeight, r, 2);
    grid->addWidget(caption(settings, QStringLiteral("kg/年")), r, 3);
    ++r;
    grid->addWidget(caption(settings, QStringLiteral("エネルギー蓄積量")), r, 1);
    grid->addWidget(EditStoreUp, r, 2);
    grid->addWidget(caption(settings, QStringLiteral("kcal/日")), r, 3);
    ++r;
    grid->addWidget(lblEnergyAdd, r, 0, 1, 5);
    grid->setColumnStretch(4, 1);

    EditEnergy = decEdit(this, "EditEnergy", 0, QStringLiteral("0"));
    lblPercent = new QLabel(this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    auto* result = new QHBoxLayout;
    result->addWidget(caption(this, QStringLiteral("推定ｴﾈﾙｷﾞｰ必要量")));
    result->addWidget(EditEnergy);
    result->addWidget(caption(this, QStringLiteral("kcal/日　×")));
    result->addWidget(lblPercent);
    result->addStretch();

    Button1 = new QPushButton(QStringLiteral("設　定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("キャンセル"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter in an edit or a list moves on or does nothing; it never confirms.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* box = new QVBoxLayout(this);
    box->addWidget(chkSetConst);
    box->addWidget(settings);
    box->addLayout(result);
    box->addSpacing(4);
    box->addLayout(buttons);
    // With a fixed size constraint the dialog follows the layout's size hint, so hiding the
    // nutrition-type row in sync shrinks the window.
    box->setSizeConstraint(QLayout::SetFixedSize);

    // Only these three check boxes get the Enter handling of eventFilter.
    for (QCheckBox* c : {chkSetConst, ChkSetBMS, ChkSetStoreUp})
        c->installEventFilter(this);
}

void TEneCalcDlg::wire()
{
    zz::EneCalcModel& m = *m_model;
    // clicked and activated fire only on user action, so the setChecked and setCurrentIndex calls
    // made in sync never feed back into the model.
    connect(chkSetConst, &QCheckBox::clicked, this, [this, &m](bool on) { m.setSetConst(on); sync(); });
    connect(ChkSetBMS, &QCheckBox::clicked, this, [this, &m](bool on) { m.setSetBMS(on); sync(); });
    connect(ChkSetStoreUp, &QCheckBox::clicked, this, [this, &m](bool on) { m.setSetStoreUp(on); sync(); });
    connect(cmbCalcType, &QComboBox::activated, this, [this, &m](int i) { m.setCalcType(i); sync(); });
    connect(cmbNutritionType, &QComboBox::activated, this, [this, &m](int i) { m.setNutritionType(i); sync(); });
    for (TDecEdit* e : {EditGoalWeight, EditActivity, EditBMS, EditIncWeight, EditStoreUp, EditEnergy})
        connect(e, &TDecEdit::Left, this, [this, e] { leave(e); });
    connect(Button1, &QPushButton::clicked, this, [this] { confirm(); });
    connect(Button2, &QPushButton::clicked, this, [this] { reject(); });
}

void TEneCalcDlg::leave(TDecEdit* e)
{
    zz::EneCalcModel& m = *m_model;
    const double v = e->Value();
    // An edit outside this chain reaches no model rule; only the redraw runs.
    if (e == EditGoalWeight)
        m.leaveGoalWeight(v);
    else if (e == EditActivity)
        m.leaveActivity(v);
    else if (e == EditBMS)
        m.leaveBMS(v);
    else if (e == EditIncWeight)
        m.leaveIncWeight(v);
    else if (e == EditStoreUp)
        m.leaveStoreUp(v);
    else if (e == EditEnergy)
        m.leaveEnergy(v);
    // The redraw follows every leave, so derived values such as the BMI text and the energy follow
    // the new input.
    sync();
}

void TEneCalcDlg::sync()
{
    const zz::EneCalcState& s = m_model->state();
    // While the blockers live (to the end of sync), the programmatic changes below emit no signals
    // to any listener.
    const QSignalBlocker b1(chkSetConst), b2(ChkSetBMS), b3(ChkSetStoreUp), b4(cmbCalcType), b5(cmbNutritionType);

    chkSetConst->setChecked(s.setConst);
    EditGoalWeight->setValue(s.goalWeight);
    EditGoalWeight->setEnabled(s.goalWeightEnabled);
    lblBMI->setText(s.bmiText);
    EditActivity->setValue(s.activity);
    EditActivity->setEnabled(s.activityEnabled);

    lblNutritionType->setVisible(s.nutritionTypeVisible);
    cmbNutritionType->setVisible(s.nutritionTypeVisible);
    lblNutritionType->setEnabled(s.nutritionTypeEnabled);
    cmbNutritionType->setEnabled(s.nutritionTypeEnabled);
    cmbNutritionType->setCurrentIndex(s.nutritionType);

    // The list is rebuilt only when the count differs. For example, going from 3 methods to 2
    // clears and refills it, while 3 to 3 keeps the old item texts.
    if (cmbCalcType->count() != s.methods.size()) {
        cmbCalcType->clear();
        cmbCalcType->addItems(s.methods);
    }
    // The index is set after any refill, because clear leaves the current index at -1.
    cmbCalcType->setCurrentIndex(s.calcType);
    cmbCalcType->setEnabled(s.calcTypeEnabled);
    lblCalcType->setEnabled(s.calcTypeEnabled);

    ChkSetBMS->setChecked(s.setBMS);
    ChkSetBMS->setEnabled(s.setBMSEnabled);
    EditBMS->setValue(s.bms);
    EditBMS->setEnabled(s.bmsEnabled);
    EditIncWeight->setValue(s.incWeight);
    EditIncWeight->setEnabled(s.incWeightEnabled);
    ChkSetStoreUp->setChecked(s.setStoreUp);
    ChkSetStoreUp->setEnabled(s.setStoreUpEnabled);
    EditStoreUp->setValue(s.storeUp);
    EditStoreUp->setEnabled(s.storeUpEnabled);

    lblEnergyAdd->setText(s.energyAddText);
    EditEnergy->setValue(s.energy);
    lblPercent->setText(s.percentText);
}

bool TEneCalcDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter on a check box moves on to the next control.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Consuming the key stops it from reaching the dialog, so Enter on a check box never
            // accepts or rejects.
            focusNextChild();
            return true;
        }
    }
    // Other events keep the dialog's normal handling.
    return QDialog::eventFilter(watched, event);
}

void TEneCalcDlg::commitFocusedEdit()
{
    for (TDecEdit* e : {EditGoalWeight, EditActivity, EditBMS, EditIncWeight, EditStoreUp, EditEnergy}) {
        if (QApplication::focusWidget() == e) {
            e->ExitCheck();
            leave(e);
        }
    }
}

void TEneCalcDlg::confirm()
{
    commitFocusedEdit();
    // The model writes into a copy; the caller's record is overwritten only when a person pointer
    // was given.
    PData written = ParsonalData ? *ParsonalData : PData{};
    // Confirm both fills the copied record and returns the energy handed back to the caller.
    const double result = m_model->Confirm(written);
    if (ParsonalData)
        *ParsonalData = written;
    if (PEnergy)
        *PEnergy = result;
    // accept runs after both writes, so the caller sees them once the dialog returns Accepted.
    accept();
}

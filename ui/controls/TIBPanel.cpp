#include "ui/controls/TIBPanel.h"

#include "ui/controls/TInputPanel.h"

#include <QLabel>

namespace {

// Tags of the row's input panels, in row order (the goal's panel is 4).
constexpr int kTags[5] = {0, 1, 2, 4, 3};

} // namespace

TIBPanel::TIBPanel(QWidget* parent)
    : TBevelPanel(parent)
{
    FNameLabel = new QLabel(FValName, this);
    FTanniLabel = new QLabel(FValTanni, this);
    for (QLabel* l : {FNameLabel, FTanniLabel})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < 5; ++i) {
        FPanels[i] = new TInputPanel(this);
        FPanels[i]->setProperty("tag", kTags[i]);
        TInputPanel* panel = FPanels[i];
        connect(panel, &TInputPanel::Change, this, [this, panel] { panelChanged(panel); });
    }
    resize(width(), 33);
    layoutChildren();
}

void TIBPanel::setOne(double& field, double value, TInputPanel* panel, bool second)
{
    if (field == value)
        return;
    field = value;
    // The panel's own change is this one: the row raises it once.
    FSetting = true;
    if (second)
        panel->setValue2(value);
    else
        panel->setValue(value);
    FSetting = false;
    emit Change();
}

void TIBPanel::setEAR(double value) { setOne(FEAR, value, EARPanel(), false); }
void TIBPanel::setRDA(double value) { setOne(FRDA, value, RDAPanel(), false); }
void TIBPanel::setAI(double value) { setOne(FAI, value, AIPanel(), false); }
void TIBPanel::setDG(double value) { setOne(FDG, value, DGPanel(), false); }
void TIBPanel::setGUL(double value) { setOne(FGUL, value, DGPanel(), true); }
void TIBPanel::setUL(double value) { setOne(FUL, value, ULPanel(), false); }

void TIBPanel::setULValType(TValType value)
{
    DGPanel()->setValType(value);
    FULValType = value;
}

void TIBPanel::setValFormat(const QString& value)
{
    FValFormat = value;
    for (TInputPanel* p : FPanels)
        p->setValFormat(value);
}

void TIBPanel::setValName(const QString& value)
{
    FValName = value;
    FNameLabel->setText(value);
}

void TIBPanel::setValTanni(const QString& value)
{
    FValTanni = value;
    FTanniLabel->setText(value);
}

void TIBPanel::panelChanged(TInputPanel* panel)
{
    if (FSetting)
        return;
    switch (panel->property("tag").toInt()) {
    case 0:
        FEAR = panel->Value();
        break;
    case 1:
        FRDA = panel->Value();
        break;
    case 2:
        FAI = panel->Value();
        break;
    case 3:
        FUL = panel->Value();
        break;
    case 4:
        FDG = panel->Value();
        FGUL = panel->Value2();
        break;
    default:
        return;
    }
    emit Change();
}

void TIBPanel::resizeEvent(QResizeEvent* event)
{
    TBevelPanel::resizeEvent(event);
    layoutChildren();
}

void TIBPanel::layoutChildren()
{
    const int W = width();
    const int h = height() - 2;
    int x = 2;
    FNameLabel->setGeometry(x, 2, W * 35 / 100, h);
    x += FNameLabel->width();
    FTanniLabel->setGeometry(x, 2, W * 10 / 100, h);
    x += FTanniLabel->width();
    const int shares[5] = {10, 10, 10, 15, 10};
    for (int i = 0; i < 5; ++i) {
        FPanels[i]->setGeometry(x, 1, W * shares[i] / 100, h);
        x += FPanels[i]->width();
    }
}

#include "ui/controls/TISPanel.h"

#include "ui/controls/TInputPanel.h"

#include <QLabel>

TISPanel::TISPanel(QWidget* parent)
    : TBevelPanel(parent)
{
    FNameLabel = new QLabel(FValName, this);
    FTanniLabel = new QLabel(FValTanni, this);
    for (QLabel* l : {FNameLabel, FTanniLabel})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FISPanel = new TInputPanel(this);
    FISPanel->setProperty("tag", 0);
    FULPanel = new TInputPanel(this);
    FULPanel->setProperty("tag", 1);
    for (TInputPanel* panel : {FISPanel, FULPanel})
        connect(panel, &TInputPanel::Change, this, [this, panel] { panelChanged(panel); });
    resize(width(), 33);
    layoutChildren();
}

void TISPanel::setOne(double& field, double value, TInputPanel* panel)
{
    if (field == value)
        return;
    field = value;
    FSetting = true;
    panel->setValue(value);
    FSetting = false;
    emit Change();
}

void TISPanel::setISVal(double value) { setOne(FISVal, value, FISPanel); }
void TISPanel::setULVal(double value) { setOne(FULVal, value, FULPanel); }

void TISPanel::setValFormat(const QString& value)
{
    FValFormat = value;
    FISPanel->setValFormat(value);
    FULPanel->setValFormat(value);
}

void TISPanel::setValName(const QString& value)
{
    FValName = value;
    FNameLabel->setText(value);
}

void TISPanel::setValTanni(const QString& value)
{
    FValTanni = value;
    FTanniLabel->setText(value);
}

void TISPanel::panelChanged(TInputPanel* panel)
{
    if (FSetting)
        return;
    if (panel->property("tag").toInt() == 0)
        FISVal = panel->Value();
    else
        FULVal = panel->Value();
    emit Change();
}

void TISPanel::resizeEvent(QResizeEvent* event)
{
    TBevelPanel::resizeEvent(event);
    layoutChildren();
}

void TISPanel::layoutChildren()
{
    const int W = width();
    const int h = height() - 2;
    int x = 2;
    FNameLabel->setGeometry(x, 2, W * 40 / 100, h);
    x += FNameLabel->width();
    FTanniLabel->setGeometry(x, 2, W * 10 / 100, h);
    x += FTanniLabel->width();
    FISPanel->setGeometry(x, 1, W * 25 / 100, h);
    x += FISPanel->width();
    FULPanel->setGeometry(x, 1, W * 25 / 100, h);
}

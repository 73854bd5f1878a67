/*
 * Builds a nutrient row from a name label, a unit label and one tagged input panel per PanelShare,
 * laid out left to right by percentage of the row's width. A panel's Change goes through
 * panelChanged to the subclass's TakeValue, and only then does the row raise its own Change.
 * Values set from code go through setOne, which raises FSetting so the panel's own Change is
 * ignored and the row raises Change once. Refusals from any panel are passed on unchanged.
 */
#include "ui/controls/TIntakeRowPanel.h"

#include "ui/controls/TInputPanel.h"

#include <QLabel>

TIntakeRowPanel::TIntakeRowPanel(QWidget* parent, int nameShare, const std::vector<PanelShare>& panels)
    : TBevelPanel(parent), FNameShare(nameShare)
{
    FNameLabel = new QLabel(FValName, this);
    FTanniLabel = new QLabel(FValTanni, this);
    for (QLabel* l : {FNameLabel, FTanniLabel})
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const PanelShare& s : panels) {
        auto* panel = new TInputPanel(this);
        // The tag travels with the panel so that panelChanged can hand it to TakeValue.
        panel->setProperty("tag", s.tag);
        connect(panel, &TInputPanel::Change, this, [this, panel] { panelChanged(panel); });
        connect(panel, &TInputPanel::Refused, this, &TIntakeRowPanel::Refused);
        FPanels.push_back(panel);
        FShares.push_back(s.share);
    }
    // Kept so that nameBoxes can rebuild the refusal captions whenever the name changes; FBoxes[i]
    // belongs to FPanels[i].
    FBoxes = panels;
    nameBoxes();
    resize(width(), 33);
    layoutChildren();
}

void TIntakeRowPanel::setOne(double& field, double value, TInputPanel* panel, bool second)
{
    // Exact comparison: an equal value neither touches the panel nor raises Change.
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

void TIntakeRowPanel::setValFormat(const QString& value)
{
    FValFormat = value;
    for (TInputPanel* p : FPanels)
        p->setValFormat(value);
}

void TIntakeRowPanel::nameBoxes()
{
    // Every box writes a person's intake row: the bound is the one of those rows.
    const auto named = [this](const char* box) {
        // A null caption gives an empty name; otherwise the trimmed nutrient name and the caption
        // are joined by "の".
        return box ? FValName.trimmed() + QStringLiteral("の") + QString::fromUtf8(box) : QString();
    };
    for (size_t i = 0; i < FPanels.size(); ++i)
        FPanels[i]->setBox(named(FBoxes[i].box), named(FBoxes[i].box2), zz::foreign::kIntakeBox);
}

void TIntakeRowPanel::setValName(const QString& value)
{
    FValName = value;
    FNameLabel->setText(value);
    nameBoxes();
}

void TIntakeRowPanel::setValTanni(const QString& value)
{
    FValTanni = value;
    FTanniLabel->setText(value);
}

void TIntakeRowPanel::panelChanged(TInputPanel* panel)
{
    if (FSetting)
        return;
    // A tag the row does not know raises nothing.
    if (!TakeValue(panel->property("tag").toInt(), panel))
        return;
    emit Change();
}

void TIntakeRowPanel::resizeEvent(QResizeEvent* event)
{
    TBevelPanel::resizeEvent(event);
    layoutChildren();
}

void TIntakeRowPanel::layoutChildren()
{
    const int W = width();
    const int h = height() - 2;
    int x = 2;
    // With W = 400 and FNameShare = 30, the name spans x 2 to 122, the unit 122 to 162, and the
    // first panel starts at 162. x advances by each child's actual width, so a child held to a
    // minimum width pushes the rest right.
    FNameLabel->setGeometry(x, 2, W * FNameShare / 100, h);
    x += FNameLabel->width();
    FTanniLabel->setGeometry(x, 2, W * 10 / 100, h);
    x += FTanniLabel->width();
    for (size_t i = 0; i < FPanels.size(); ++i) {
        FPanels[i]->setGeometry(x, 1, W * FShares[i] / 100, h);
        x += FPanels[i]->width();
    }
}

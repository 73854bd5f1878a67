/*
 * Two-value intake row: the setters store a value and push it into the matching panel, and
 * TakeValue reads a panel back.
 */
#include "ui/controls/TISPanel.h"

#include "ui/controls/TInputPanel.h"

TISPanel::TISPanel(QWidget* parent)
    : TIntakeRowPanel(parent, 40, {{0, 25, "摂取目標"}, {1, 25, "耐容上限量"}})
{
}

void TISPanel::setISVal(double value) { setOne(FISVal, value, ISPanel()); }
void TISPanel::setULVal(double value) { setOne(FULVal, value, ULPanel()); }

bool TISPanel::TakeValue(int tag, TInputPanel* panel)
{
    // Any tag other than 0 is treated as the upper-limit panel, so this always returns true.
    if (tag == 0)
        FISVal = panel->Value();
    else
        FULVal = panel->Value();
    return true;
}

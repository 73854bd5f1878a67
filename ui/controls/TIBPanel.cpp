/*
 * Builds one reference-intake row from five input panels and mirrors their values in fields. The
 * setters store a value and push it to its panel through setOne. TakeValue is the reverse path: it
 * maps a panel's tag to the field or fields that panel fills.
 */
#include "ui/controls/TIBPanel.h"

#include "ui/controls/TInputPanel.h"

// The panels in row order: EAR, RDA, AI, DG, UL (the goal's panel is tag 4).
TIBPanel::TIBPanel(QWidget* parent)
    : TIntakeRowPanel(parent, 35,
                      {{0, 10, "推定平均必要量"},
                       {1, 10, "推奨量"},
                       {2, 10, "目安量"},
                       {4, 15, "目標量", "目標量の上限"},
                       {3, 10, "耐容上限量"}})
{
}

void TIBPanel::setEAR(double value) { setOne(FEAR, value, EARPanel()); }
void TIBPanel::setRDA(double value) { setOne(FRDA, value, RDAPanel()); }
void TIBPanel::setAI(double value) { setOne(FAI, value, AIPanel()); }
void TIBPanel::setDG(double value) { setOne(FDG, value, DGPanel()); }
// GUL goes to the same goal panel as DG; the extra argument is what sets it apart from DG.
void TIBPanel::setGUL(double value) { setOne(FGUL, value, DGPanel(), true); }
void TIBPanel::setUL(double value) { setOne(FUL, value, ULPanel()); }

void TIBPanel::setULValType(TValType value)
{
    // Only the goal panel changes its input layout with the kind; the other panels keep one value.
    DGPanel()->setValType(value);
    FULValType = value;
}

bool TIBPanel::TakeValue(int tag, TInputPanel* panel)
{
    switch (tag) {
    case 0:
        FEAR = panel->Value();
        return true;
    case 1:
        FRDA = panel->Value();
        return true;
    case 2:
        FAI = panel->Value();
        return true;
    case 3:
        FUL = panel->Value();
        return true;
    // Tag 4 is the goal panel, which holds both DG and its upper end GUL as Value2; UL's panel is
    // tag 3, so the tags do not follow the row order.
    case 4:
        FDG = panel->Value();
        FGUL = panel->Value2();
        return true;
    // An unknown tag changes nothing and returns false.
    default:
        return false;
    }
}

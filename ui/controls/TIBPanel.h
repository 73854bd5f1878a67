#pragma once
// One row of the person editor's reference intakes: the nutrient's name and
// unit, then the five reference values (EAR, RDA, AI, the goal DG with its
// upper end GUL, UL) each in an input panel. The goal's panel takes the
// goal's kind; the other four hold one value.

#include "core/nutrients/TValType.h"
#include "ui/controls/TIntakeRowPanel.h"

class TIBPanel : public TIntakeRowPanel {
    Q_OBJECT
public:
    explicit TIBPanel(QWidget* parent = nullptr);

    double EAR() const { return FEAR; }
    void setEAR(double value);
    double RDA() const { return FRDA; }
    void setRDA(double value);
    double AI() const { return FAI; }
    void setAI(double value);
    double DG() const { return FDG; }
    void setDG(double value);
    double GUL() const { return FGUL; }
    void setGUL(double value);
    double UL() const { return FUL; }
    void setUL(double value);
    TValType ULValType() const { return FULValType; }
    void setULValType(TValType value);

    TInputPanel* EARPanel() const { return PanelAt(0); }
    TInputPanel* RDAPanel() const { return PanelAt(1); }
    TInputPanel* AIPanel() const { return PanelAt(2); }
    TInputPanel* DGPanel() const { return PanelAt(3); }
    TInputPanel* ULPanel() const { return PanelAt(4); }

protected:
    bool TakeValue(int tag, TInputPanel* panel) override;

private:
    double FEAR = 0, FRDA = 0, FAI = 0, FDG = 0, FGUL = 0, FUL = 0;
    TValType FULValType = TValType::Equal;
};

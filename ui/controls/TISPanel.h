#pragma once
// One row of the person editor's intake targets: the nutrient's name and
// unit, the intake target and the upper limit, each in a one-value input
// panel.

#include "ui/controls/TIntakeRowPanel.h"

class TISPanel : public TIntakeRowPanel {
    Q_OBJECT
public:
    explicit TISPanel(QWidget* parent = nullptr);

    double ISVal() const { return FISVal; }
    void setISVal(double value);
    double ULVal() const { return FULVal; }
    void setULVal(double value);

    TInputPanel* ISPanel() const { return PanelAt(0); }
    TInputPanel* ULPanel() const { return PanelAt(1); }

protected:
    bool TakeValue(int tag, TInputPanel* panel) override;

private:
    double FISVal = 0, FULVal = 0;
};

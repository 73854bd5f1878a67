#pragma once
// One row of the person editor's reference intakes: the nutrient's name and
// unit, then the five reference values (EAR, RDA, AI, the goal DG with its
// upper end GUL, UL) each in an input panel. The goal's panel takes the
// goal's kind; the other four hold one value.

#include "core/TValType.h"
#include "ui/controls/TBevelPanel.h"

class QLabel;
class TInputPanel;

class TIBPanel : public TBevelPanel {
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
    QString ValFormat() const { return FValFormat; }
    void setValFormat(const QString& value);
    QString ValName() const { return FValName; }
    void setValName(const QString& value);
    QString ValTanni() const { return FValTanni; }
    void setValTanni(const QString& value);

    QLabel* NameLabel() const { return FNameLabel; }
    QLabel* TanniLabel() const { return FTanniLabel; }
    TInputPanel* EARPanel() const { return FPanels[0]; }
    TInputPanel* RDAPanel() const { return FPanels[1]; }
    TInputPanel* AIPanel() const { return FPanels[2]; }
    TInputPanel* DGPanel() const { return FPanels[3]; }
    TInputPanel* ULPanel() const { return FPanels[4]; }

signals:
    void Change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOne(double& field, double value, TInputPanel* panel, bool second);
    void panelChanged(TInputPanel* panel);
    void layoutChildren();

    double FEAR = 0, FRDA = 0, FAI = 0, FDG = 0, FGUL = 0, FUL = 0;
    TValType FULValType = TValType::Equal;
    QString FValFormat = QStringLiteral("0");
    QString FValName = QStringLiteral(" ");
    QString FValTanni = QStringLiteral(" ");
    QLabel* FNameLabel = nullptr;
    QLabel* FTanniLabel = nullptr;
    TInputPanel* FPanels[5] = {};   // in row order: EAR, RDA, AI, DG, UL
    bool FSetting = false;
};

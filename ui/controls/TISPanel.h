#pragma once
// One row of the person editor's intake targets: the nutrient's name and
// unit, the intake target and the upper limit, each in a one-value input
// panel.

#include "ui/controls/TBevelPanel.h"

class QLabel;
class TInputPanel;

class TISPanel : public TBevelPanel {
    Q_OBJECT
public:
    explicit TISPanel(QWidget* parent = nullptr);

    double ISVal() const { return FISVal; }
    void setISVal(double value);
    double ULVal() const { return FULVal; }
    void setULVal(double value);
    QString ValFormat() const { return FValFormat; }
    void setValFormat(const QString& value);
    QString ValName() const { return FValName; }
    void setValName(const QString& value);
    QString ValTanni() const { return FValTanni; }
    void setValTanni(const QString& value);

    QLabel* NameLabel() const { return FNameLabel; }
    QLabel* TanniLabel() const { return FTanniLabel; }
    TInputPanel* ISPanel() const { return FISPanel; }
    TInputPanel* ULPanel() const { return FULPanel; }

signals:
    void Change();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setOne(double& field, double value, TInputPanel* panel);
    void panelChanged(TInputPanel* panel);
    void layoutChildren();

    double FISVal = 0, FULVal = 0;
    QString FValFormat = QStringLiteral("0");
    QString FValName = QStringLiteral(" ");
    QString FValTanni = QStringLiteral(" ");
    QLabel* FNameLabel = nullptr;
    QLabel* FTanniLabel = nullptr;
    TInputPanel* FISPanel = nullptr;
    TInputPanel* FULPanel = nullptr;
    bool FSetting = false;
};

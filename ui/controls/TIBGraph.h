#pragma once
// One nutrient's intake against its dietary reference intakes in one row:
// name, intake and unit, the five reference values as text, and a bar on a
// scale that puts the reference value at 80 % of the bar area, with a mark
// under it for each reference value. The bar's colour says which reference
// the intake reaches.

#include "core/charts/IntakeGauge.h"
#include "ui/controls/TBevelPanel.h"

#include <QImage>

class QLabel;

class TIBGraph : public TBevelPanel {
    Q_OBJECT
public:
    explicit TIBGraph(QWidget* parent = nullptr);

    double Intake() const { return FValues.Intake; }
    void setIntake(double value);
    double EAR() const { return FValues.EAR; }
    void setEAR(double value);
    double RDA() const { return FValues.RDA; }
    void setRDA(double value);
    double AI() const { return FValues.AI; }
    void setAI(double value);
    double DG() const { return FValues.DG; }
    void setDG(double value);
    double GUL() const { return FValues.GUL; }
    void setGUL(double value);
    double UL() const { return FValues.UL; }
    void setUL(double value);
    TValType ULValType() const { return FValues.Kind; }
    void setULValType(TValType value);
    QString ValFormat() const { return FValFormat; }
    // Shows every value again in the format (no redraw).
    void setValFormat(const QString& value);
    QString ValName() const { return FValName; }
    void setValName(const QString& value);
    QString ValTanni() const { return FValTanni; }
    void setValTanni(const QString& value);

    QLabel* NameLabel() const { return FNameLabel; }
    QLabel* IntakeLbl() const { return FIntakeLbl; }
    QLabel* TanniLabel() const { return FTanniLabel; }
    // The reference labels by tag: 0 EAR, 1 RDA, 2 AI, 3 DG, 4 UL.
    QLabel* RefLabel(int tag) const { return FRefLabels[tag]; }
    QLabel* PBox() const { return FPBox; }

    // The bar picture of the last drawing.
    const QImage& Picture() const { return FPicture; }
    // Dark edges are the mark colour less this; each bar drawn replaces it.
    QRgb ShadowColor() const { return FShadowColor; }

    // Draws the bar picture again.
    void DrawGraph();

protected:
    virtual void ShowDGText();
    void resizeEvent(QResizeEvent* event) override;

private:
    void showValues();
    void layoutChildren();

    IntakeGaugeValues FValues;
    QString FValFormat = QStringLiteral("0");
    QString FValName = QStringLiteral(" ");
    QString FValTanni = QStringLiteral(" ");
    QRgb FShadowColor = gaugecolour::InitialShadow;
    QLabel* FNameLabel = nullptr;
    QLabel* FIntakeLbl = nullptr;
    QLabel* FTanniLabel = nullptr;
    QLabel* FRefLabels[5] = {};
    QLabel* FPBox = nullptr;
    QImage FPicture;
};

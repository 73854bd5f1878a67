#pragma once
// The frame of a person editor's nutrient row: the nutrient's name and unit,
// then its input panels, each tagged and given a share of the row's width.
// A value set from code raises Change once; a value typed into a panel goes
// to the row through TakeValue and raises Change.

#include "ui/controls/TBevelPanel.h"

#include <vector>

class QLabel;
class TInputPanel;

class TIntakeRowPanel : public TBevelPanel {
    Q_OBJECT
public:
    QString ValFormat() const { return FValFormat; }
    void setValFormat(const QString& value);
    QString ValName() const { return FValName; }
    void setValName(const QString& value);
    QString ValTanni() const { return FValTanni; }
    void setValTanni(const QString& value);

    QLabel* NameLabel() const { return FNameLabel; }
    QLabel* TanniLabel() const { return FTanniLabel; }

signals:
    void Change();
    // A value typed into one of its boxes was refused (TInputPanel::Refused).
    void Refused(const QString& text);

protected:
    // One input panel of the row: its tag and its share of the width in percent.
    struct PanelShare {
        int tag;
        int share;
        const char* box;            // the box's caption in a refusal
        const char* box2 = nullptr; // the second box's, for a range
    };
    // nameShare: the name label's share of the width in percent (the unit's is 10).
    TIntakeRowPanel(QWidget* parent, int nameShare, const std::vector<PanelShare>& panels);

    TInputPanel* PanelAt(int i) const { return FPanels[i]; }
    // Shows value in panel (its second value when second) and raises Change,
    // unless the field holds it already.
    void setOne(double& field, double value, TInputPanel* panel, bool second = false);
    // Takes what was typed into the panel with this tag; false for a tag the
    // row does not know.
    virtual bool TakeValue(int tag, TInputPanel* panel) = 0;

    void resizeEvent(QResizeEvent* event) override;

private:
    void panelChanged(TInputPanel* panel);
    void nameBoxes();
    void layoutChildren();

    QString FValFormat = QStringLiteral("0");
    QString FValName = QStringLiteral(" ");
    QString FValTanni = QStringLiteral(" ");
    QLabel* FNameLabel = nullptr;
    QLabel* FTanniLabel = nullptr;
    std::vector<TInputPanel*> FPanels;
    std::vector<int> FShares;
    std::vector<PanelShare> FBoxes;
    int FNameShare = 0;
    bool FSetting = false;
};

#pragma once
// The protein/fat/carbohydrate balance as a three-spoke polar chart: each
// value is the actual energy share over the recommended one, and the
// recommended share is written beside each corner, over the value line.

#include "core/charts/TPFCItem.h"
#include "ui/controls/TPolarGraph.h"

class TPFCGraph : public TPolarGraph {
    Q_OBJECT
public:
    explicit TPFCGraph(QWidget* parent = nullptr);

    std::vector<TPFCItem>& Item() { return FItems; }
    // Actual and recommended share of one corner; redraws.
    void SetP(double value, double maxValue);
    void SetF(double value, double maxValue);
    void SetC(double value, double maxValue);

protected:
    std::vector<TGItem> graphItems() override;
    std::vector<PolarLabel> labels(const PolarLayout& l, const QFontMetrics& fm) const override;

private:
    void setItem(int index, double value, double maxValue);

    std::vector<TPFCItem> FItems;
};

#pragma once
// Radar chart of percentages (how far the intake targets are reached): one
// spoke per used item, the rings at 50 %, 100 % and the limit, the ring
// percentages and the item names.

#include "core/charts/TNItem.h"
#include "ui/controls/TPolarGraph.h"

class TISGraph : public TPolarGraph {
    Q_OBJECT
public:
    explicit TISGraph(QWidget* parent = nullptr);

    std::vector<TNItem>& Item() { return FItems; }
    // Appends an item; not redrawn until the next Repaint.
    void AddItem(const QString& name, double percent, bool use = true);

protected:
    std::vector<TGItem> graphItems() override;
    std::vector<PolarLabel> labels(const PolarLayout& l, const QFontMetrics& fm) const override;

private:
    std::vector<TNItem> FItems;
};

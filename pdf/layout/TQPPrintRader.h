#pragma once
// The radar chart print item: one axis per value (in per cent), rings at 50 %, at
// 100 % (in the 100 % colour) and at the limit, the value line, the rings' figures and
// the axis names around the chart.

#include "core/charts/TNItem.h"
#include "pdf/layout/TQPPrintPolar.h"

class TQPPrintRader : public TQPPrintPolar {
public:
    explicit TQPPrintRader(TPDFContents* canvas);

    // Appends an axis; axes appear in the order added. Every axis added is drawn (the
    // third argument is kept for the callers' form only).
    void AddItem(const QString& name, double percent, bool use = true);
    const std::vector<TNItem>& Items() const { return FItems; }

protected:
    std::vector<TGItem> Axes() const override;
    void DrawLabels(TPDFContents* canvas, const PolarLayout& layout, double markHeight) override;

private:
    std::vector<TNItem> FItems;
};

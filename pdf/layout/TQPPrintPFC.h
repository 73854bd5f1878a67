#pragma once
// The PFC balance chart print item: protein, fat and carbohydrate as three axes, each
// the actual energy share over the recommended one, with the recommended share
// written on the 100 % ring. The value line goes over the names; the shares stay
// legible over it.

#include "core/charts/TPFCItem.h"
#include "pdf/layout/TQPPrintPolar.h"

class TQPPrintPFC : public TQPPrintPolar {
public:
    explicit TQPPrintPFC(TPDFContents* canvas);

    // Protein, fat, carbohydrate: the share and the recommended share (per cent of the
    // energy). A recommended share of 0 or less puts the axis's value at the centre.
    void SetP(double value, double maxValue) { set(0, value, maxValue); }
    void SetF(double value, double maxValue) { set(1, value, maxValue); }
    void SetC(double value, double maxValue) { set(2, value, maxValue); }
    const TPFCItem& Item(int index) const { return FGraphItems.at(size_t(index)); }

protected:
    std::vector<TGItem> Axes() const override;
    void DrawLabels(TPDFContents* canvas, const PolarLayout& layout, double markHeight) override;
    void DrawOverLine(TPDFContents* canvas, const PolarLayout& layout) override;

private:
    void set(int index, double value, double maxValue);

    std::vector<TPFCItem> FGraphItems;
};

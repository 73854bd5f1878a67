/*
 * Specialises the polar chart for three fixed axes: protein, fat and carbohydrate. The constructor
 * seeds each with share and recommended share 1, and set overwrites them. Axes turns them into
 * polar axes through PFCShareItems. The base Print draws the grid, calls DrawLabels before the
 * value line, then DrawOverLine after it.
 */
#include "pdf/layout/TQPPrintPFC.h"

#include "core/format/FormatFloat.h"
#include "pdf/writer/TPDFContents.h"

namespace {

constexpr double kLabelSize = 8;

} // namespace

TQPPrintPFC::TQPPrintPFC(TPDFContents* canvas)
    : TQPPrintPolar(canvas, PolarKind::PFC, 70)
{
    FGraphItems = {
        {QStringLiteral("タンパク質（P）"), 1, 1},
        {QStringLiteral("脂質（F）"), 1, 1},
        {QStringLiteral("炭水化物（C）"), 1, 1},
    };
}

void TQPPrintPFC::set(int index, double value, double maxValue)
{
    // set is reached only through SetP, SetF and SetC, with 0, 1 and 2.
    FGraphItems[size_t(index)].Percent = value;
    FGraphItems[size_t(index)].MaxParcent = maxValue;
}

std::vector<TGItem> TQPPrintPFC::Axes() const
{
    return PFCShareItems(FGraphItems);
}

void TQPPrintPFC::DrawLabels(TPDFContents* canvas, const PolarLayout& l, double markHeight)
{
    canvas->Font = FDefFont;
    canvas->FontSize = kLabelSize;
    canvas->FillColor = 0;
    const double height = canvas->TextWidth(QStringLiteral("◆"));
    for (size_t i = 0; i < l.Items.size(); ++i) {
        const TGItem& item = l.Items[i];
        // The entry is found by the axis's Index, not by its position i in the layout.
        const TPFCItem& pfc = FGraphItems[size_t(item.Index)];
        // Names centred on their anchor, in small type.
        const TPDFPoint anchor = toPage(l.LabelAnchors[qsizetype(i)]);
        // The name's middle lies half a mark below its anchor; the 0.14 share of the height below
        // the baseline centres the glyphs there.
        const double middle = anchor.y - markHeight / 2;
        const double nameWidth = canvas->TextWidth(pfc.Name);
        // insideFrame slides the centred name sideways to stay within the frame.
        textOnWhite(canvas, insideFrame(anchor.x - nameWidth / 2, nameWidth), middle - height / 2 + height * 0.14, pfc.Name, height);
    }
}

void TQPPrintPFC::DrawOverLine(TPDFContents* canvas, const PolarLayout& l)
{
    canvas->Font = FDefFont;
    canvas->FontSize = kLabelSize;
    canvas->FillColor = 0;
    const double height = canvas->TextWidth(QStringLiteral("◆"));
    for (size_t i = 0; i < l.Items.size(); ++i) {
        // The recommended share centred on the axis's point of the 100 % ring.
        const TPFCItem& pfc = FGraphItems[size_t(l.Items[i].Index)];
        // The recommended share is written with one decimal, e.g. 13.0.
        const QString share = FormatFloat(QStringLiteral("0.0"), pfc.MaxParcent);
        const TPDFPoint ring = toPage(l.MaxRing[qsizetype(i)]);
        textOnWhite(canvas, ring.x - canvas->TextWidth(share) / 2, ring.y - height / 2 + height * 0.14, share, height);
    }
}

#include "pdf/layout/TQPPrintRader.h"

#include "core/format/FormatFloat.h"
#include "pdf/writer/TPDFContents.h"

TQPPrintRader::TQPPrintRader(TPDFContents* canvas)
    : TQPPrintPolar(canvas, PolarKind::Radar, 60)
{
}

void TQPPrintRader::AddItem(const QString& name, double percent, bool use)
{
    Q_UNUSED(use);
    FItems.push_back({name, percent, true});
}

std::vector<TGItem> TQPPrintRader::Axes() const
{
    return RadarItems(FItems);
}

void TQPPrintRader::DrawLabels(TPDFContents* canvas, const PolarLayout& l, double markHeight)
{
    canvas->Font = FDefFont;
    canvas->FontSize = FDefFontSize;
    canvas->FillColor = 0;
    // The rings' figures just right of the upward spoke, a little inside each ring (the
    // names of the axes stand above the outer ring).
    const TPDFPoint c = toPage(l.Centre);
    const std::pair<int, QString> rings[] = {
        {l.Radii.Hrf, QStringLiteral("50")},
        {l.Radii.Max, QStringLiteral("100")},
        {l.Radii.Lim, FormatFloat(QStringLiteral("0"), LimitValue())},
    };
    for (const auto& [r, text] : rings)
        canvas->TextOut(c.x + 2, c.y + r - 5 - markHeight * 0.86, text);

    // The names around the chart: the top and bottom ones centred on their anchor, those
    // on the right starting there, those on the left ending there.
    for (size_t i = 0; i < l.Items.size(); ++i) {
        const TGItem& item = l.Items[i];
        const QString name = FItems[size_t(item.Index)].Name;
        const TPDFPoint anchor = toPage(l.LabelAnchors[qsizetype(i)]);
        const double width = canvas->TextWidth(name);
        const double x = insideFrame(AlignedLeftF(PolarLabelAlign(item.Angle), anchor.x, width), width);
        textOnWhite(canvas, x, anchor.y - markHeight, name, markHeight);
    }
}

#include "ui/controls/TPFCGraph.h"

#include "core/format/FormatFloat.h"

#include <QFontMetrics>
#include <QPainter>


TPFCGraph::TPFCGraph(QWidget* parent)
    : TPolarGraph(PolarKind::PFC, parent)
{
    FItems = {{QStringLiteral("タンパク質（P）"), 1.0, 1.0},
              {QStringLiteral("脂質（F）"), 1.0, 1.0},
              {QStringLiteral("炭水化物（C）"), 1.0, 1.0}};
}

void TPFCGraph::setItem(int index, double value, double maxValue)
{
    FItems[index].Percent = value;
    FItems[index].MaxParcent = maxValue;
    Repaint();
}

void TPFCGraph::SetP(double value, double maxValue) { setItem(0, value, maxValue); }
void TPFCGraph::SetF(double value, double maxValue) { setItem(1, value, maxValue); }
void TPFCGraph::SetC(double value, double maxValue) { setItem(2, value, maxValue); }

std::vector<TGItem> TPFCGraph::graphItems()
{
    return PFCItems(FItems);
}

std::vector<PolarLabel> TPFCGraph::labels(const PolarLayout& l, const QFontMetrics& fm) const
{
    std::vector<PolarLabel> out;
    // Names under the value line; a name centred under a corner of a large
    // chart stays inside, as close to its corner as it can.
    for (int i = 0; i < int(l.Items.size()); ++i) {
        const QString& name = FItems[size_t(l.Items[size_t(i)].Index)].Name;
        const QSize text(fm.horizontalAdvance(name), fm.height());
        out.push_back({keptInside(QRect(PFCNamePos(i, l.LabelAnchors[i], text), text)), name, true, false});
    }
    // The recommended shares over it, on white, so that no line crosses a figure.
    for (int i = 0; i < int(l.Items.size()); ++i) {
        const QString share = FormatFloat(QStringLiteral("0.0"), FItems[size_t(l.Items[size_t(i)].Index)].MaxParcent);
        const QSize text(fm.horizontalAdvance(share), fm.height());
        out.push_back({keptInside(QRect(RadarLabelPos(l.ShareAnchors[i], l.Items[size_t(i)].Angle, text), text)),
                       share, true, true});
    }
    return out;
}

/*
 * Radar chart of named percentages built on TPolarGraph. Items are kept as stored by AddItem and
 * converted by RadarItems each time the base asks for graph items. labels supplies the three ring
 * captions and one name per drawn spoke, placed from the layout the base computed.
 */
#include "ui/controls/TISGraph.h"

#include <QFontMetrics>
#include <QPainter>

TISGraph::TISGraph(QWidget* parent)
    : TPolarGraph(PolarKind::Radar, parent)
{
}

void TISGraph::AddItem(const QString& name, double percent, bool use)
{
    FItems.push_back({name, percent, use});
}

std::vector<TGItem> TISGraph::graphItems()
{
    return RadarItems(FItems);
}

std::vector<PolarLabel> TISGraph::labels(const PolarLayout& l, const QFontMetrics& fm) const
{
    std::vector<PolarLabel> out;
    // Ring captions sit 2 px right of the centre, anchored 5 px below the top of each ring.
    const int cx = l.Centre.x() + 2;
    const std::pair<int, QString> rings[] = {{l.Radii.Hrf, QStringLiteral("50")},
                                             {l.Radii.Max, QStringLiteral("100")},
                                             {l.Radii.Lim, QString::number(LimitValue())}};
    for (const auto& [r, text] : rings)
        out.push_back({textBox(QPoint(cx, l.Centre.y() - r + 5), text, fm), text, false, true});
    for (int i = 0; i < int(l.Items.size()); ++i) {
        // l.Items holds only the drawn spokes, so the name is fetched through each spoke's Index
        // into FItems rather than by position i.
        const QString& name = FItems[size_t(l.Items[size_t(i)].Index)].Name;
        const QSize text(fm.horizontalAdvance(name), fm.height());
        out.push_back({QRect(RadarLabelPos(l.LabelAnchors[i], l.Items[size_t(i)].Angle, text), text), name, true,
                       true});
    }
    return out;
}

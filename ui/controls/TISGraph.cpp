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

void TISGraph::drawKind(QPainter& p, const PolarLayout& l)
{
    drawValueLine(p, l);
    const int cx = l.Centre.x() + 2;
    drawTextOnWhite(p, QPoint(cx, l.Centre.y() - l.Radii.Hrf + 5), QStringLiteral("50"), false);
    drawTextOnWhite(p, QPoint(cx, l.Centre.y() - l.Radii.Max + 5), QStringLiteral("100"), false);
    drawTextOnWhite(p, QPoint(cx, l.Centre.y() - l.Radii.Lim + 5), QString::number(LimitValue()), false);
    const QFontMetrics fm(p.font());
    for (int i = 0; i < int(l.Items.size()); ++i) {
        const QString& name = FItems[l.Items[i].Index].Name;
        const QSize text(fm.horizontalAdvance(name), fm.height());
        drawTextOnWhite(p, RadarLabelPos(l.LabelAnchors[i], l.Items[i].Angle, text), name, true);
    }
}

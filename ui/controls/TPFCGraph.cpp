#include "ui/controls/TPFCGraph.h"

#include "core/FormatFloat.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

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

void TPFCGraph::drawKind(QPainter& p, const PolarLayout& l)
{
    const QFontMetrics fm(p.font());
    for (int i = 0; i < int(l.Items.size()); ++i) {
        const QString& name = FItems[l.Items[i].Index].Name;
        const QSize text(fm.horizontalAdvance(name), fm.height());
        // A name centred under a corner of a large chart would run off the
        // control: it stays inside, as close to its corner as it can.
        QPoint at = PFCNamePos(i, l.LabelAnchors[i], text);
        at.setX(std::clamp(at.x(), 0, std::max(0, width() - text.width())));
        drawTextOnWhite(p, at, name, true);
    }
    for (int i = 0; i < int(l.Items.size()); ++i) {
        const QString share = FormatFloat(QStringLiteral("0.0"), FItems[l.Items[i].Index].MaxParcent);
        const QSize text(fm.horizontalAdvance(share), fm.height());
        drawTextOnWhite(p, RadarLabelPos(l.ShareAnchors[i], l.Items[i].Angle, text), share, false);
    }
    drawValueLine(p, l);
}

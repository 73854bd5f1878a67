/*
 * Draws the chart once into an off-screen white image, and only copies that image at paint time.
 * Repaint asks the subclass for its items and texts and fits the texts by shrinking the radius,
 * then the font. It then paints the spokes and rings, the texts under the line, the value line,
 * and the texts over it. Colour setters and resizing redraw at once.
 */
#include "ui/controls/TPolarGraph.h"

#include <QFontMetrics>
#include <QPainter>

TPolarGraph::TPolarGraph(PolarKind kind, QWidget* parent)
    : QWidget(parent)
    , FKind(kind)
{
}

void TPolarGraph::setGraphLineColor(const QColor& value)
{
    FGraphLineColor = value;
    Repaint();
}

void TPolarGraph::setLineColor(const QColor& value)
{
    FLineColor = value;
    Repaint();
}

void TPolarGraph::setMaxPercentColor(const QColor& value)
{
    FMaxPercentColor = value;
    Repaint();
}

namespace {

// Names are never drawn smaller than this (points).
constexpr double kSmallestLabelPoints = 6.0;

} // namespace

void TPolarGraph::Repaint()
{
    const QSize size = this->size();
    // expandedTo keeps a 0×0 widget from producing a null image that the painter could not draw
    // on.
    FPicture = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    FPicture.fill(Qt::white);
    const std::vector<TGItem> items = graphItems();
    // Names that would leave the picture: the chart gives up to half its
    // radius to them first, then they are written smaller.
    QFont f = font();
    // The outer loop lowers the font by 0.5 pt per turn. The inner loop shrinks the radius 1 px at
    // a time while the texts do not fit, down to half the radius this font first got: a full
    // radius of 100 is tried down to 50.
    for (;;) {
        const QFontMetrics fm(f);
        FLayout = LayoutPolar(FKind, size, FGraphSize, FLimitValue, items, fm.height());
        FLabels = labels(FLayout, fm);
        const int full = FLayout.GraphR;
        while (!fits(FLabels) && FLayout.GraphR > full / 2 && FLayout.GraphR > 1) {
            FLayout = LayoutPolar(FKind, size, FGraphSize, FLimitValue, items, fm.height(), FLayout.GraphR - 1);
            FLabels = labels(FLayout, fm);
        }
        const double points = f.pointSizeF();
        // Stops when the texts fit, when the font has no point size (pointSizeF is -1 for a
        // pixel-sized font), or when the next step would fall below 6 pt. For example, at 6.4 pt
        // it stops because 5.9 is under 6, so texts may still overflow at the last font.
        if (fits(FLabels) || points <= 0 || points - 0.5 < kSmallestLabelPoints)
            break;
        f.setPointSizeF(points - 0.5);
    }
    // The last font tried, kept for LabelFont() whether or not its texts fit.
    FLabelFont = f;
    const PolarLayout& l = FLayout;
    if (!l.Items.empty()) {
        QPainter p(&FPicture);
        p.setFont(f);
        // The long spokes are drawn first in a fixed light grey, so everything else lies over
        // them.
        p.setPen(QPen(QColor(187, 187, 187), 1));
        for (const QPoint& end : l.LongSpokes)
            p.drawLine(l.Centre, end);
        p.setPen(QPen(FLineColor, 1));
        for (const QPoint& end : l.Spokes)
            p.drawLine(l.Centre, end);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(l.LimRing);
        p.setPen(QPen(FMaxPercentColor, 2));
        p.drawPolygon(l.MaxRing);
        p.setPen(QPen(FLineColor, 1));
        p.drawPolygon(l.HrfRing);
        // Texts with OverLine false go under the value line; the others are drawn after
        // drawValueLine so that they stay readable over it.
        for (const PolarLabel& label : FLabels)
            if (!label.OverLine)
                drawLabel(p, label);
        drawValueLine(p, l);
        for (const PolarLabel& label : FLabels)
            if (label.OverLine)
                drawLabel(p, label);
    }
    // Schedules paintEvent so that the new picture is shown.
    update();
}

bool TPolarGraph::fits(const std::vector<PolarLabel>& labels) const
{
    const QRect room = rect();
    // Every box must lie wholly inside the widget; a box one pixel out fails.
    for (const PolarLabel& label : labels)
        if (!room.contains(label.Box))
            return false;
    return true;
}

void TPolarGraph::drawValueLine(QPainter& p, const PolarLayout& l)
{
    p.setPen(QPen(FGraphLineColor, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(l.ValueLine);
}

QRect TPolarGraph::textBox(QPoint pos, const QString& text, const QFontMetrics& fm)
{
    return QRect(pos, QSize(fm.horizontalAdvance(text), fm.height()));
}

QRect TPolarGraph::keptInside(QRect box) const
{
    // Moves the box only sideways. With width 200, a 50-wide box at left 180 moves to 150; a box
    // wider than the widget goes to x = 0.
    box.moveLeft(qBound(0, box.left(), qMax(0, width() - box.width())));
    return box;
}

void TPolarGraph::drawLabel(QPainter& p, const PolarLabel& label)
{
    // Fill whitens the whole box, while OpaqueMode below whitens only the area behind the glyphs.
    if (label.Fill)
        p.fillRect(label.Box, Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(label.Box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, label.Text);
    p.setBackgroundMode(Qt::TransparentMode);
}

void TPolarGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Drawn unscaled at the top left; resizeEvent rebuilds the picture, so its size follows the
    // widget.
    p.drawImage(0, 0, FPicture);
}

void TPolarGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Repaint();
}

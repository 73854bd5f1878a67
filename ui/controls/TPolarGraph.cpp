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

void TPolarGraph::Repaint()
{
    const QSize size = this->size();
    FPicture = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    FPicture.fill(Qt::white);
    const QFontMetrics fm(font());
    FLayout = LayoutPolar(FKind, size, FGraphSize, FLimitValue, graphItems(), fm.height());
    const PolarLayout& l = FLayout;
    if (!l.Items.empty()) {
        QPainter p(&FPicture);
        p.setFont(font());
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
        drawKind(p, l);
    }
    update();
}

void TPolarGraph::drawValueLine(QPainter& p, const PolarLayout& l)
{
    p.setPen(QPen(FGraphLineColor, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(l.ValueLine);
}

void TPolarGraph::drawTextOnWhite(QPainter& p, QPoint pos, const QString& text, bool fillBox)
{
    const QFontMetrics fm(p.font());
    const QRect box(pos, QSize(fm.horizontalAdvance(text), fm.height()));
    if (fillBox)
        p.fillRect(box, Qt::white);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
    p.setBackgroundMode(Qt::TransparentMode);
}

void TPolarGraph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, FPicture);
}

void TPolarGraph::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Repaint();
}

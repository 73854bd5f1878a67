/*
 * Paints a framed panel from the outside in: background fill, then the edge, the single black
 * border, the outer bevel, the border gap and the inner bevel, each step drawing inside the
 * rectangle the step before left. drawCut both draws a bevel and shrinks the shared rectangle, so
 * the order of its calls sets which layer lies outside which. Each setter stores its value and
 * asks for a repaint.
 */
#include "ui/controls/TBevelPanel.h"

#include <QPainter>
#include <QPalette>

namespace {

const QColor kHighlight(255, 255, 255);
const QColor kShadow(160, 160, 160);

// A frame of `width` pixels inside `r`, light at top-left for a raised cut.
void drawCut(QPainter& p, QRect& r, TBevelPanel::TBevelCut cut, int width)
{
    // bvNone takes no room at all; bvSpace draws nothing but still moves the rectangle in by
    // width.
    if (cut == TBevelPanel::bvNone)
        return;
    if (cut != TBevelPanel::bvSpace) {
        const QColor tl = cut == TBevelPanel::bvRaised ? kHighlight : kShadow;
        const QColor br = cut == TBevelPanel::bvRaised ? kShadow : kHighlight;
        // One ring per pixel of width, each one pixel further in; a lowered cut swaps the light
        // and dark sides.
        for (int i = 0; i < width; ++i) {
            const QRect f = r.adjusted(i, i, -i, -i);
            p.setPen(tl);
            p.drawLine(f.topLeft(), f.topRight());
            p.drawLine(f.topLeft(), f.bottomLeft());
            p.setPen(br);
            p.drawLine(f.bottomLeft(), f.bottomRight());
            p.drawLine(f.topRight(), f.bottomRight());
        }
    }
    // The caller's rectangle moves in so the next layer starts inside this one; with width 2, r
    // from (0,0) to (99,49) becomes (2,2) to (97,47).
    r.adjust(width, width, -width, -width);
}

} // namespace

TBevelPanel::TBevelPanel(QWidget* parent)
    : QWidget(parent)
    , FColor(palette().color(QPalette::Window))
{
}

void TBevelPanel::setBevelOuter(TBevelCut value)
{
    FBevelOuter = value;
    update();
}

void TBevelPanel::setBevelInner(TBevelCut value)
{
    FBevelInner = value;
    update();
}

void TBevelPanel::setBevelWidth(int value)
{
    // A bevel is at least one pixel wide; a border gap may be zero but not negative.
    FBevelWidth = qMax(1, value);
    update();
}

void TBevelPanel::setBorderWidth(int value)
{
    FBorderWidth = qMax(0, value);
    update();
}

void TBevelPanel::setSingleBorder(bool value)
{
    FSingleBorder = value;
    update();
}

void TBevelPanel::setBevelKind(TBevelKind value)
{
    FBevelKind = value;
    update();
}

void TBevelPanel::setColor(const QColor& value)
{
    FColor = value;
    update();
}

void TBevelPanel::setCaption(const QString& value)
{
    FCaption = value;
    update();
}

int TBevelPanel::edgeWidth() const
{
    switch (FBevelKind) {
    case bkNone:
        return 0;
    case bkFlat:
        return 1;
    case bkTile:
    case bkSoft:
        break;
    }
    return (FBevelInner != bvNone ? FBevelWidth : 0) + (FBevelOuter != bvNone ? FBevelWidth : 0);
}

int TBevelPanel::ClientMargin() const
{
    return edgeWidth() + (FSingleBorder ? 1 : 0) + (FBevelOuter != bvNone ? FBevelWidth : 0) + FBorderWidth
         + (FBevelInner != bvNone ? FBevelWidth : 0);
}

void TBevelPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Pen outlines cover the right and bottom coordinates too, so the frame works on a rectangle
    // one pixel smaller to stay inside the widget.
    QRect r = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), FColor);
    const int edge = edgeWidth();
    if (edge > 0) {
        if (FBevelKind == bkFlat) {
            p.setPen(kShadow);
            p.drawRect(r);
            r.adjust(1, 1, -1, -1);
        } else {
            // Tile and soft edges are drawn as one lowered cut as wide as edgeWidth gives.
            drawCut(p, r, bvLowered, edge);
        }
    }
    if (FSingleBorder) {
        p.setPen(QColor(0, 0, 0));
        p.drawRect(r);
        r.adjust(1, 1, -1, -1);
    }
    drawCut(p, r, FBevelOuter, FBevelWidth);
    r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
    drawCut(p, r, FBevelInner, FBevelWidth);
    if (!FCaption.trimmed().isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        // The caption is centred on the whole widget, not on the area inside the frame.
        p.drawText(rect(), Qt::AlignCenter, FCaption);
    }
}

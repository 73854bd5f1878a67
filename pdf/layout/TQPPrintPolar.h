#pragma once
// What the radar chart and the PFC balance chart print alike: a rounded frame, one
// spoke per axis (the first pointing up, the others clockwise), rings at the limit,
// at 100 % and at 50 %, the thick line through the axes' values and the axis names.
// The geometry is the window charts' (core/charts/PolarChart), placed in the item's
// rectangle. The value line is cut where it leaves the rectangle.

#include "core/charts/PolarChart.h"
#include "pdf/layout/TQPPrintItem.h"

#include <QLineF>

#include <vector>

class TQPPrintPolar : public TQPPrintItem {
public:
    TQPPrintPolar(TPDFContents* canvas, PolarKind kind, int graphSize);

    // Colours, red in the low byte: the value line, the spokes and rings, the 100 % ring.
    TColor GraphLineColor() const { return FGC; }
    void SetGraphLineColor(TColor value) { FGC = value; }
    TColor LineColor() const { return FLC; }
    void SetLineColor(TColor value) { FLC = value; }
    TColor MaxPercentColor() const { return FMLC; }
    void SetMaxPercentColor(TColor value) { FMLC = value; }

    // The percentage of the outer ring, kept to 100..150.
    int LimitValue() const { return FLimitValue; }
    void SetLimitValue(int value);
    // The chart's diameter in per cent of the rectangle's smaller side (kept to 50..100
    // when drawn, as in the window).
    int GraphSize = 60;

    // Draws the chart; without any axis only the frame. A main or footer chart then
    // finishes; a header chart prints on every page. False only on a page other than
    // PrintOutPage.
    bool Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage) override;

    // The last print's geometry in page points: the centre, the ring radii and the parts
    // of the value line drawn.
    TPDFPoint Centre() const { return FCentre; }
    PolarRadii Radii() const { return FRadii; }
    const std::vector<QLineF>& ValueSegments() const { return FSegments; }
    // Each axis's value point (page points), before cutting.
    const std::vector<TPDFPoint>& ValuePoints() const { return FValuePoints; }

protected:
    // The axes in drawing order.
    virtual std::vector<TGItem> Axes() const = 0;
    // Names and what else the kind writes around the chart.
    virtual void DrawLabels(TPDFContents* canvas, const PolarLayout& layout, double markHeight) = 0;
    // What the kind writes over the value line.
    virtual void DrawOverLine(TPDFContents* canvas, const PolarLayout& layout)
    {
        Q_UNUSED(canvas);
        Q_UNUSED(layout);
    }

    // A point of the layout (y down from the rectangle's top) on the page.
    TPDFPoint toPage(QPoint p) const;
    TPDFPoint toPage(QPointF p) const;
    // The closed outline through the points.
    void drawClosed(TPDFContents* canvas, const QPolygon& points);
    // Text on a white box of the text's width and height `height`, baseline at y.
    void textOnWhite(TPDFContents* canvas, double x, double y, const QString& text, double height);
    // A text's left edge moved inside the frame where it would stick out (when it fits).
    double insideFrame(double x, double width) const;
    // The value line, cut where it leaves the rectangle.
    void drawValueLine(TPDFContents* canvas, const PolarLayout& layout);

private:
    void drawGrid(TPDFContents* canvas, const PolarLayout& layout);

    PolarKind FKind;
    TColor FGC = 0xFF0000;  // blue
    TColor FLC = 0;         // black
    TColor FMLC = 0x0000FF; // red
    int FLimitValue = 150;
    TPDFPoint FCentre;
    PolarRadii FRadii;
    std::vector<QLineF> FSegments;
    std::vector<TPDFPoint> FValuePoints;
};

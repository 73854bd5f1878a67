#pragma once
// The line graph print item: two series of values over the same named points, as
// lines with a "●" at each value, in a frame with the graph's name at the top, the
// scale's lowest, middle and highest figure ("0.0") at the left and the points'
// names underneath. Everything stays inside the item's rectangle.

#include "pdf/layout/TQPPrintItem.h"

#include <vector>

class TQPPrintLGraph : public TQPPrintItem {
public:
    explicit TQPPrintLGraph(TPDFContents* canvas);

    // One value of a series. HLinecnt is kept with the value; the drawing does not use it.
    struct TLGItem {
        QString Name;
        double Val = 0;
        int HLinecnt = 0;
    };
    void AddItem1(const QString& name, double val, int hLinecnt = 0);
    void AddItem2(const QString& name, double val, int hLinecnt = 0);
    const std::vector<TLGItem>& GraphItem1() const { return FGraphItem1; }
    const std::vector<TLGItem>& GraphItem2() const { return FGraphItem2; }

    // Colours, red in the low byte: the first series, the frame of the plot and its scale
    // lines, the second series.
    TColor GraphLineColor = 0xFF0000;  // blue
    TColor LineColor = 0;              // black
    TColor MaxPercentColor = 0x0000FF; // red

    // Written above the plot.
    QString GraphName;

    // The scale of the last print: the values' range, the scale's three figures and
    // their texts.
    double MaxVal = 0;
    double MinVal = 0;
    double ScaleMin = 0;
    double ScaleMid = 0;
    double ScaleMax = 0;
    QString MinTxt;
    QString MidTxt;
    QString MaxTxt;
    // The plot of the last print (points): the rectangle's width, the plot's width, its
    // foot, its height, the distance between two points across and the points per unit
    // upwards.
    double WriteWidth = 0;
    double GraphSizeH = 0;
    double GraphBottom = 0;
    double GraphSizeV = 0;
    double HScale = 0;
    double VScale = 0;

    // Each series' points on the page, as the last print placed them.
    const std::vector<TPDFPoint>& Points1() const { return FPoints1; }
    const std::vector<TPDFPoint>& Points2() const { return FPoints2; }

    // Draws the graph; a main or footer graph then finishes, a header graph prints on
    // every page. False only on a page other than PrintOutPage.
    bool Print(const TQPRect& area, bool& hPage, bool& vPage, int printPage) override;

private:
    void computeScale();
    void drawSeries(TPDFContents* canvas, const std::vector<TLGItem>& items, TColor colour,
                    std::vector<TPDFPoint>& points, double left, double markSize);

    std::vector<TLGItem> FGraphItem1;
    std::vector<TLGItem> FGraphItem2;
    std::vector<TPDFPoint> FPoints1;
    std::vector<TPDFPoint> FPoints2;
};

#pragma once
// Geometry of the polar charts (the percentage radar and the PFC balance
// chart): clamps, ring radii, spoke angles, points, the items drawn and where
// their labels go. Pure functions, shared by the window controls and the
// print items; every coordinate is rounded with NearInt.

#include "core/charts/TNItem.h"
#include "core/charts/TPFCItem.h"

#include <QPoint>
#include <QLineF>
#include <QPolygon>
#include <QRectF>
#include <QSize>

#include <vector>

// One drawn spoke: its place in the item list, its angle (radians) and the
// percentage drawn.
struct TGItem {
    int Index = 0;
    double Angle = 0;
    double Val = 0;
};

enum class PolarKind { Radar, PFC };

// Chart diameter in percent of the smaller side, kept to 50..100.
int ClampGraphSize(int value);
// Percentage of the outer ring, kept to 100..150.
int ClampLimitValue(int value);

// Radius of the outer (limit) ring for a picture's smaller side.
int PolarGraphRadius(int writeWidth, int graphSize);

struct PolarRadii {
    int Lim = 0;   // limit ring
    int Max = 0;   // 100 % ring
    int Hrf = 0;   // 50 % ring
};
PolarRadii PolarRingRadii(int graphR, int limitValue);

// Item i of n: the first points straight up, the others follow clockwise
// (screen coordinates, y down).
double PolarAngle(int i, int n);
QPoint PolarPoint(QPoint centre, double angle, double r);

// The radar's spokes: the used items in list order. A percentage that is not
// a finite number counts as 0.
std::vector<TGItem> RadarItems(const std::vector<TNItem>& items);
// The PFC chart's spokes: all items, each the actual share over the
// recommended one in percent. A recommended share of 0 or less puts its spoke's
// value at the centre; anything not finite counts as 0.
std::vector<TGItem> PFCShareItems(const std::vector<TPFCItem>& items);
// The window's form of it: a recommended share of 0 is first replaced by 1.0 in
// the item itself.
std::vector<TGItem> PFCItems(std::vector<TPFCItem>& items);

// Horizontal placement of a label relative to its anchor.
enum class LabelAlign { Centre, Start, End };
// Top and bottom spokes are centred, the right half starts at the anchor,
// the left half ends there.
LabelAlign PolarLabelAlign(double angle);
int AlignedLeft(LabelAlign align, int anchorX, int textWidth);
// The same without rounding (page points).
double AlignedLeftF(LabelAlign align, double anchorX, double textWidth);

// Everything the picture needs, for a picture of `size`, with `markHeight`
// the text height of "◆" in the chart font. A `graphR` above 0 replaces the
// radius the size and graph size give (a chart that leaves room for its names).
struct PolarLayout {
    QPoint Centre;
    double CentreY = 0;        // unrounded centre height
    int GraphR = 0;
    PolarRadii Radii;
    int LabelLine = 0;         // centre height of the labels
    std::vector<TGItem> Items;
    QPolygon LongSpokes;       // end points of the grey spokes
    QPolygon Spokes;           // end points of the spokes (= the limit ring)
    QPolygon LimRing, MaxRing, HrfRing;
    QPolygon ValueLine;        // not capped: 300 % lies at twice the limit
    QPolygon LabelAnchors;
    QPolygon ShareAnchors;     // PFC: where the recommended shares go
};
PolarLayout LayoutPolar(PolarKind kind, QSize size, int graphSize, int limitValue,
                        const std::vector<TGItem>& items, int markHeight, int graphR = 0);

// The parts of the closed value line that lie inside bounds: each segment is cut
// where it crosses the border, and one wholly outside is left out.
std::vector<QLineF> ClipValueLine(const QPolygonF& line, const QRectF& bounds);
// One segment cut to bounds; false when no part of it lies inside.
bool ClipSegment(QLineF& segment, const QRectF& bounds);

// Top-left corner of an item name of `text` size at its anchor.
QPoint RadarLabelPos(QPoint anchor, double angle, QSize text);
// PFC names are centred; fat and carbohydrate (index > 0) move down by half
// their height.
QPoint PFCNamePos(int index, QPoint anchor, QSize text);

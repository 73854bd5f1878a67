#pragma once
// A cell of a table's graph column: after its own text it draws the intake of one
// nutrient as a bar against the nutrient's reference values, with a coloured mark
// under the bar for each of them. The scale puts the reference value at 80 % of the
// cell's width; the bar's colour says which reference the intake reaches (the rules
// of the window's gauge, core/charts/IntakeGauge).

#include "core/charts/IntakeGauge.h"
#include "pdf/layout/qrvex/TQPCell.h"

#include <vector>

namespace qrvex {

class TQPISCell : public TQPCell {
public:
    TQPISCell(TQPGridEx* grid, TQPColumn* col, TQPRow* row, int colNo, int rowNo);

    // Colours, red in the low byte.
    TColor LightColor = 0xCFCFCF;   // the lit edges
    TColor ShadowColor = 0x3F4140;  // subtracted for the dark edges; each bar leaves its own shade here
    TColor BackColor = 0xD0D0D0;    // the bar's background
    TColor EARMark;
    TColor RDAMark;
    TColor AIMark;
    TColor DGMark;
    TColor ULMark;
    TColor DownerMark;              // a bar that reaches no reference

    // How the goal (DG, with GUL the upper end of a range) is meant.
    TValType PValType = TValType::Equal;
    // The intake and the reference values; 0 means "none", and a value that is not a
    // finite number counts as 0.
    double PIntake = 0;
    double PEAR = 0;
    double PRDA = 0;
    double PAI = 0;
    double PDG = 0;
    double PGUL = 0;
    double PUL = 0;

    // Geometry of the last print (points, y upwards): the bar box, the mark band and the
    // scale in points per unit of the nutrient.
    double GT = 0, GL = 0, GB = 0, GR = 0;
    double MT = 0, MB = 0, MM = 0, MO = 0;
    double GraphScale = 1;
    // What the last print drew: the marks (in drawing order) and the bar's right end
    // (BarDrawn false: no bar).
    std::vector<GaugeMarkF> Marks;
    bool BarDrawn = false;
    double BarRight = 0;

    // The values as the drawing reads them: non-finite ones as 0, a range in order.
    IntakeGaugeValues Values() const;
    // The colour of the bar for the current values.
    TColor BarColor() const;
    // The colour of a mark or bar of that level.
    TColor LevelColor(GaugeLevel level) const;

    // The ordinary cell, then the bar box, the marks and the bar; all inside the cell.
    void Print(TPDFContents* canvas, double cellLeft, double cellTop) override;
};

} // namespace qrvex

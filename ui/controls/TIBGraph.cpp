/*
 * Draws one nutrient row: labels for name, intake and unit, five reference-value labels, and a
 * picture box holding a bar gauge. Each setter stores into FValues, refreshes the affected label
 * text and redraws. Text refresh goes through showValues and ShowDGText, and both lay the labels
 * out again because label sizes follow their text. DrawGraph renders into FPicture and hands a
 * pixmap of it to the picture box, using the gauge helpers for scale, colour and mark geometry.
 * FShadowColor carries over between drawings: marks are edged with the shade stored by the
 * previous bar before the current bar replaces it.
 */
#include "ui/controls/TIBGraph.h"

#include "core/format/FormatFloat.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

TIBGraph::TIBGraph(QWidget* parent)
    : TBevelPanel(parent)
{
    setCaption(QStringLiteral(" "));
    setBevelOuter(bvNone);
    setBevelKind(bkFlat);
    // The labels must exist before showValues and layoutChildren run below, since both write into
    // them.
    FNameLabel = new QLabel(FValName, this);
    FIntakeLbl = new QLabel(this);
    FIntakeLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FIntakeLbl->setContentsMargins(0, 0, 4, 0);   // apart from the unit after it
    FTanniLabel = new QLabel(FValTanni, this);
    for (QLabel*& l : FRefLabels)
        l = new QLabel(this);
    FPBox = new QLabel(this);
    // Only the height is set here, to 33 pixels; the width is kept.
    resize(width(), 33);
    // Fills the reference labels from the initial values; no DrawGraph is called here.
    showValues();
    layoutChildren();
}

void TIBGraph::setIntake(double value)
{
    FValues.Intake = value;
    // New text can change the label's size hint, so layout is redone before drawing.
    FIntakeLbl->setText(FormatFloat(FValFormat, value));
    layoutChildren();
    DrawGraph();
}

void TIBGraph::setEAR(double value)
{
    FValues.EAR = value;
    showValues();
    DrawGraph();
}

void TIBGraph::setRDA(double value)
{
    FValues.RDA = value;
    showValues();
    DrawGraph();
}

void TIBGraph::setAI(double value)
{
    FValues.AI = value;
    showValues();
    DrawGraph();
}

void TIBGraph::setDG(double value)
{
    FValues.DG = value;
    // DG and GUL share one label (tag 3), so only that label is refreshed.
    ShowDGText();
    DrawGraph();
}

void TIBGraph::setGUL(double value)
{
    FValues.GUL = value;
    ShowDGText();
    DrawGraph();
}

void TIBGraph::setUL(double value)
{
    FValues.UL = value;
    showValues();
    DrawGraph();
}

void TIBGraph::setULValType(TValType value)
{
    FValues.Kind = value;
    // The kind changes how the goal text reads, so only the goal label is rebuilt.
    ShowDGText();
    DrawGraph();
}

void TIBGraph::setValFormat(const QString& value)
{
    FValFormat = value;
    FIntakeLbl->setText(FormatFloat(FValFormat, FValues.Intake));
    // No DrawGraph: the format changes the texts, not the bar.
    showValues();
}

void TIBGraph::setValName(const QString& value)
{
    FValName = value;
    FNameLabel->setText(value);
}

void TIBGraph::setValTanni(const QString& value)
{
    FValTanni = value;
    FTanniLabel->setText(value);
}

void TIBGraph::ShowDGText()
{
    // GoalText builds the goal label from the whole value set and format, not from DG alone.
    FRefLabels[3]->setText(GoalText(FValues, FValFormat));
    layoutChildren();
}

void TIBGraph::showValues()
{
    FRefLabels[0]->setText(GaugeValueText(FValues.EAR, FValFormat));
    FRefLabels[1]->setText(GaugeValueText(FValues.RDA, FValFormat));
    FRefLabels[2]->setText(GaugeValueText(FValues.AI, FValFormat));
    FRefLabels[4]->setText(GaugeValueText(FValues.UL, FValFormat));
    ShowDGText();
}

void TIBGraph::resizeEvent(QResizeEvent* event)
{
    TBevelPanel::resizeEvent(event);
    layoutChildren();
    DrawGraph();
}

void TIBGraph::layoutChildren()
{
    // Lays the row out left to right in percentages of the width: name 21, intake 6, unit 6,
    // references 6, 6, 6, 13 and 6, then the picture box with 30 less 3. For W = 500 the name
    // takes 105 px from x = 2, the intake and the unit 30 each, the EAR column starts at x = 167,
    // the goal column is 65 px wide, and the picture box starts at 352 with width 147.
    const int W = width();
    const int H = height();
    // Each label is centred vertically at its own hinted height.
    auto place = [H](QLabel* l, int left, int width) {
        const int h = l->sizeHint().height();
        l->setGeometry(left, (H - h) / 2, width, h);
    };
    int x = 2;
    place(FNameLabel, x, W * 21 / 100);
    x += W * 21 / 100;
    place(FIntakeLbl, x, W * 6 / 100);
    x += W * 6 / 100;
    place(FTanniLabel, x, W * 6 / 100);
    x += W * 6 / 100;
    const int columns[5] = {6, 6, 6, 13, 6};
    for (int i = 0; i < 5; ++i) {
        const int cw = W * columns[i] / 100;
        const int lw = FRefLabels[i]->sizeHint().width();
        // Reference labels keep their hinted width and are centred in their column; a label wider
        // than its column gets a negative offset and overhangs both sides.
        place(FRefLabels[i], x + (cw - lw) / 2, lw);
        x += cw;
    }
    // The picture box is inset 2 px at the top and ends 3 px above the bottom edge.
    FPBox->setGeometry(x, 2, W * 30 / 100 - 3, H - 5);
}

void TIBGraph::DrawGraph()
{
    // A 1×1 minimum keeps the image valid before the box has been laid out.
    const QSize size = FPBox->size().expandedTo(QSize(1, 1));
    FPicture = QImage(size, QImage::Format_RGB32);
    FPicture.fill(Color());
    if (!HasReferences(FValues)) {
        // No reference at all: an empty picture, never the last one's bar.
        FPBox->setPixmap(QPixmap::fromImage(FPicture));
        return;
    }
    // When OrderGoalRange returns true the goal label is rewritten before the gauge is drawn.
    if (OrderGoalRange(FValues))
        ShowDGText();
    const double scale = GaugeScale(size.width(), GaugeReference(FValues));
    const QRgb bar = BarColour(FValues, IsEnergyName(FValName));
    const GaugeBoxes b = GaugeGeometry(size);

    QPainter p(&FPicture);
    // The gauge background strip spans the corners given by GaugeGeometry.
    p.fillRect(QRect(QPoint(b.GL, b.GT), QPoint(b.GR, b.MT)), QColor(gaugecolour::Back));
    for (const GaugeMark& m : GaugeMarks(FValues, scale, b, size.width())) {
        p.setPen(QColor(m.Colour));
        p.setBrush(QColor(m.Colour));
        p.drawPolygon(m.Shape);
        const int n = m.Shape.size();
        for (int i = 0; i < n; ++i) {
            // The first LightEdges edges of each mark are drawn light and the rest dark; the dark
            // shade uses FShadowColor as the previous bar left it, because marks are drawn before
            // this drawing's bar.
            p.setPen(QColor(i < m.LightEdges ? gaugecolour::Light : SubtractColour(m.Colour, FShadowColor)));
            p.drawLine(m.Shape[i], m.Shape[(i + 1) % n]);
        }
    }
    // A zero intake draws no bar, only the marks.
    if (FValues.Intake != 0) {
        const int end = BarEnd(scale, FValues.Intake, size.width());
        p.fillRect(QRect(QPoint(0, 0), QPoint(end, b.GB)), QColor(bar));
        const QRgb light = LightShade(bar);
        // Stored so that the next drawing's marks use this bar's shade.
        FShadowColor = ShadowShade(bar);
        // Row i is drawn at y = GB − i, so GradientRow's step 0 lands on the bottom edge and step
        // GB on the top edge.
        for (int i = 0; i <= b.GB; ++i) {
            p.setPen(QColor(GradientRow(FShadowColor, light, i, b.GB)));
            p.drawLine(0, b.GB - i, end, b.GB - i);
        }
        // Light top and left edges and dark right and bottom edges frame the bar.
        p.setPen(QColor(gaugecolour::Light));
        p.drawLine(0, 0, 0, b.GB);
        p.drawLine(0, 0, end, 0);
        p.setPen(QColor(SubtractColour(bar, FShadowColor)));
        p.drawLine(end, 0, end, b.GB);
        p.drawLine(0, b.GB, end, b.GB);
    }
    p.end();
    FPBox->setPixmap(QPixmap::fromImage(FPicture));
}

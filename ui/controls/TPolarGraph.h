#pragma once
// Common part of the two polar charts: they draw into their own picture
// (redrawn on resize and on request, shown as it is at each paint) the grey
// and plain spokes, the limit, 100 % and 50 % rings, the value line and the
// kind's texts. Every text stays whole inside the picture: the chart first
// gives up to half its radius to its names, then draws them smaller.

#include "core/charts/PolarChart.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

class QPainter;
class QFontMetrics;

// One text of a chart: where it is written (its box is filled white first
// when `fill`), and whether it goes over the value line.
struct PolarLabel {
    QRect Box;
    QString Text;
    bool Fill = true;
    bool OverLine = true;
};

class TPolarGraph : public QWidget {
    Q_OBJECT
public:
    explicit TPolarGraph(PolarKind kind, QWidget* parent = nullptr);

    QColor GraphLineColor() const { return FGraphLineColor; }
    void setGraphLineColor(const QColor& value);
    QColor LineColor() const { return FLineColor; }
    void setLineColor(const QColor& value);
    QColor MaxPercentColor() const { return FMaxPercentColor; }
    void setMaxPercentColor(const QColor& value);
    // Not redrawn until the next Repaint.
    int GraphSize() const { return FGraphSize; }
    void setGraphSize(int value) { FGraphSize = ClampGraphSize(value); }
    int LimitValue() const { return FLimitValue; }
    void setLimitValue(int value) { FLimitValue = ClampLimitValue(value); }

    // Draws the chart again into the picture.
    void Repaint();
    const QImage& Picture() const { return FPicture; }
    // The geometry of the last drawing.
    const PolarLayout& Layout() const { return FLayout; }
    // The texts of the last drawing and the font they were written in.
    const std::vector<PolarLabel>& Labels() const { return FLabels; }
    const QFont& LabelFont() const { return FLabelFont; }

protected:
    // The spokes to draw, from the items.
    virtual std::vector<TGItem> graphItems() = 0;
    // The texts of the kind for a layout, measured with fm.
    virtual std::vector<PolarLabel> labels(const PolarLayout& l, const QFontMetrics& fm) const = 0;

    // A box of the text's size with its top-left corner at pos.
    static QRect textBox(QPoint pos, const QString& text, const QFontMetrics& fm);
    // The same box moved sideways into the picture when it would leave it.
    QRect keptInside(QRect box) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawValueLine(QPainter& p, const PolarLayout& l);
    void drawLabel(QPainter& p, const PolarLabel& label);
    bool fits(const std::vector<PolarLabel>& labels) const;

    PolarKind FKind;
    QColor FGraphLineColor = Qt::black;
    QColor FLineColor = Qt::black;
    QColor FMaxPercentColor = Qt::black;
    int FGraphSize = 50;
    int FLimitValue = 150;
    QImage FPicture;
    PolarLayout FLayout;
    std::vector<PolarLabel> FLabels;
    QFont FLabelFont;
};

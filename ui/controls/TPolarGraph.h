#pragma once
// Common part of the two polar charts: they draw into their own picture
// (redrawn on resize and on request, shown as it is at each paint) the grey
// and plain spokes, the limit, 100 % and 50 % rings and the value line.
// The kinds add their items and labels.

#include "core/PolarChart.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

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

protected:
    // The spokes to draw, from the items.
    virtual std::vector<TGItem> graphItems() = 0;
    // What the kind draws after the rings.
    virtual void drawKind(QPainter& p, const PolarLayout& l) = 0;

    void drawValueLine(QPainter& p, const PolarLayout& l);
    // Writes text with its top-left corner at pos on white.
    void drawTextOnWhite(QPainter& p, QPoint pos, const QString& text, bool fillBox);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PolarKind FKind;
    QColor FGraphLineColor = Qt::black;
    QColor FLineColor = Qt::black;
    QColor FMaxPercentColor = Qt::black;
    int FGraphSize = 50;
    int FLimitValue = 150;
    QImage FPicture;
    PolarLayout FLayout;
};

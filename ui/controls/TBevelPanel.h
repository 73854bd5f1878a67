#pragma once
// A plain panel with the classic frame: an optional flat or tiled edge, an
// optional single border, an outer bevel, a border gap and an inner bevel,
// and a background colour. Input panels, the form host and the intake gauge
// build on it.

#include <QColor>
#include <QWidget>

class TBevelPanel : public QWidget {
    Q_OBJECT
public:
    enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
    enum TBevelKind { bkNone, bkTile, bkSoft, bkFlat };

    explicit TBevelPanel(QWidget* parent = nullptr);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void setBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void setBevelInner(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void setBevelWidth(int value);
    int BorderWidth() const { return FBorderWidth; }
    void setBorderWidth(int value);
    bool SingleBorder() const { return FSingleBorder; }
    void setSingleBorder(bool value);
    TBevelKind BevelKind() const { return FBevelKind; }
    void setBevelKind(TBevelKind value);
    QColor Color() const { return FColor; }
    void setColor(const QColor& value);
    QString Caption() const { return FCaption; }
    void setCaption(const QString& value);

    // Width of the frame on each side: the edge, the single border, both
    // bevels and the border gap. The client area starts this far in.
    int ClientMargin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int edgeWidth() const;

    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
    bool FSingleBorder = false;
    TBevelKind FBevelKind = bkNone;
    QColor FColor;
    QString FCaption;
};

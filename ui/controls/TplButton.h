#pragma once
// The program's own push button: up to two caption lines, an optional picture,
// a vertical two-colour gradient or a plain background, five frame styles, a
// pressed look, a focus mark and a disabled look (greyed picture, embossed
// text). It acts as a dialog button (ModalResult, Cancel, Enter) and reports
// the mouse entering and leaving with the cursor position.

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <vector>

class QShortcut;
class TplButton;

enum class TplBtnAlignment { taCenter, taLeft, taRight, taEven };
enum class TplButtonStyle { bsNormal, bsFlat, bsFlatNoFrame, bsRoundRect, bsRoundRectNoFrame };
enum class TplBtnFrameType { bffFlat, bffEtched, bffBump };

// One caption line; every change repaints its button.
class TplBtnCaption {
public:
    explicit TplBtnCaption(TplButton* owner) : m_owner(owner) {}
    QString Caption() const { return m_caption; }
    void setCaption(const QString& v);
    TplBtnAlignment Alignment() const { return m_alignment; }
    void setAlignment(TplBtnAlignment v);
    int Left() const { return m_left; }
    void setLeft(int v);
    int Right() const { return m_right; }
    void setRight(int v);
    void Assign(const TplBtnCaption& other);

private:
    void changed();
    TplButton* m_owner;
    QString m_caption;
    TplBtnAlignment m_alignment = TplBtnAlignment::taCenter;
    int m_left = 0;
    int m_right = 0;
};

// The button's picture. An icon is always drawn transparently (by its alpha);
// a bitmap only when TransParent is set, with its lower-left pixel as the
// transparent colour.
class TplBtnImage {
public:
    enum Kind { None, Icon, Bitmap };
    explicit TplBtnImage(TplButton* owner) : m_owner(owner) {}
    const QImage& Picture() const { return m_picture; }
    Kind PictureKind() const { return m_kind; }
    void setPicture(const QImage& picture, Kind kind = Bitmap);
    int Left() const { return m_left; }
    void setLeft(int v);   // turns HorzCenter off
    int Top() const { return m_top; }
    void setTop(int v);    // turns VertCenter off
    bool TransParent() const { return m_transparent; }
    void setTransParent(bool v);
    bool VertCenter() const { return m_vertCenter; }
    void setVertCenter(bool v);
    bool HorzCenter() const { return m_horzCenter; }
    void setHorzCenter(bool v);
    bool Visible() const { return m_visible; }
    void setVisible(bool v);
    void Assign(const TplBtnImage& other);

private:
    friend class TplButton;
    void changed();
    TplButton* m_owner;
    QImage m_picture;
    Kind m_kind = None;
    int m_left = 10;
    int m_top = 0;
    bool m_transparent = false;
    bool m_vertCenter = true;
    bool m_horzCenter = false;
    bool m_visible = true;
};

class TplButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ButtonStyle READ ButtonStyleValue WRITE setButtonStyleValue)
    Q_PROPERTY(bool Cancel READ Cancel WRITE setCancel)
    Q_PROPERTY(bool Gradation READ Gradation WRITE setGradation)
    Q_PROPERTY(QColor GradBeginColor READ GradBeginColor WRITE setGradBeginColor)
    Q_PROPERTY(QColor GradEndColor READ GradEndColor WRITE setGradEndColor)
    Q_PROPERTY(bool HasFocus READ HasFocus WRITE setHasFocus)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE setModalResult)
    Q_PROPERTY(QString CaptionAText READ captionAText WRITE setCaptionAText)
    Q_PROPERTY(QString CaptionBText READ captionBText WRITE setCaptionBText)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    explicit TplButton(QWidget* parent = nullptr);
    // Names the button before it gets its parent, so that a button without a
    // stored caption shows its name.
    TplButton(const QString& name, QWidget* parent);
    ~TplButton() override;

    TplButtonStyle ButtonStyle() const { return m_style; }
    void setButtonStyle(TplButtonStyle v);
    int ButtonStyleValue() const { return int(m_style); }
    void setButtonStyleValue(int v) { setButtonStyle(TplButtonStyle(v)); }
    bool Cancel() const { return m_cancel; }
    void setCancel(bool v);
    bool Gradation() const { return m_gradation; }
    void setGradation(bool v);       // on: ParentColor off
    QColor GradBeginColor() const { return m_gradColor[0]; }
    QColor GradEndColor() const { return m_gradColor[1]; }
    void setGradColor(int index, const QColor& c); // 1 begin, 2 end
    void setGradBeginColor(const QColor& c) { setGradColor(1, c); }
    void setGradEndColor(const QColor& c) { setGradColor(2, c); }
    bool HasFocus() const { return m_hasFocus; }
    void setHasFocus(bool v);
    int ModalResult() const { return m_modalResult; }
    void setModalResult(int v) { m_modalResult = v; }
    TplBtnImage& Image() { return m_image; }
    void setImage(const TplBtnImage& v) { m_image.Assign(v); }
    bool DisableImage() const { return m_disableImage; }
    void setDisableImage(bool v);
    TplBtnCaption& CaptionA() { return m_captionA; }
    TplBtnCaption& CaptionB() { return m_captionB; }
    void setCaptionA(const TplBtnCaption& v) { m_captionA.Assign(v); }
    void setCaptionB(const TplBtnCaption& v) { m_captionB.Assign(v); }
    QString captionAText() const { return m_captionA.Caption(); }
    void setCaptionAText(const QString& v) { m_captionA.setCaption(v); }
    QString captionBText() const { return m_captionB.Caption(); }
    void setCaptionBText(const QString& v) { m_captionB.setCaption(v); }
    int CaptionLineSpace() const { return m_lineSpace; }
    void setCaptionLineSpace(int v);
    int CaptionTop() const { return m_captionTop; }
    void setCaptionTop(int v);       // turns CaptionVertCenter off
    bool CaptionVertCenter() const { return m_captionVertCenter; }
    void setCaptionVertCenter(bool v);
    TplBtnFrameType FlatFrameType() const { return m_frameType; }
    void setFlatFrameType(TplBtnFrameType v);
    int RoundDiameter() const { return m_roundDiameter; }
    void setRoundDiameter(int v);
    QColor Color() const { return m_color; }
    void setColor(const QColor& c);
    bool ParentColor() const { return m_parentColor; }
    void setParentColor(bool v);
    QColor FontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c);
    bool Pressed() const { return m_pressed; }

    // Clears the pressed look, gives the parent dialog the modal result,
    // then emits clicked().
    void Click();

    // The key that clicks the focused button: Enter without Shift, Ctrl or Alt.
    static bool IsClickKey(const QKeyEvent* event);
    // Makes every push button of the toolkit (dialogs, message boxes, windows)
    // answer that key as this button does; once, after the application is made.
    static void InstallEnterRule();

    // TplBtnAlignment::taEven layout: the x offset of each character from the anchor, given
    // the characters' widths and the available width.
    static std::vector<int> evenOffsets(const std::vector<int>& charWidths, int available);
    // The gradient colour of row y of a button h rows high.
    static QColor gradientRow(const QColor& begin, const QColor& end, int y, int h);
    // Disabled picture: the grey of one pixel.
    static QRgb disabledPixel(QRgb pixel);

    QSize sizeHint() const override { return {75, 26}; }

signals:
    void clicked();
    void mouseEnter(Qt::KeyboardModifiers shift, int x, int y);
    void mouseLeave(Qt::KeyboardModifiers shift, int x, int y);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void keyDown(int key, Qt::KeyboardModifiers shift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void init();
    void updateRegion();
    void escapePressed();
    QColor background() const;
    void drawPicture(QPainter& p);
    void drawCaptions(QPainter& p);
    void drawLine(QPainter& p, const TplBtnCaption& c, int y);
    void drawFrame(QPainter& p);
    void drawFocus(QPainter& p);

    TplButtonStyle m_style = TplButtonStyle::bsNormal;
    bool m_cancel = false;
    bool m_gradation = true;
    QColor m_gradColor[2] = {QColor(255, 255, 255), QColor(192, 192, 192)};
    bool m_hasFocus = true;
    int m_modalResult = 0;
    TplBtnImage m_image{this};
    bool m_disableImage = false;
    TplBtnCaption m_captionA{this};
    TplBtnCaption m_captionB{this};
    int m_lineSpace = 4;
    int m_captionTop = 0;
    bool m_captionVertCenter = true;
    TplBtnFrameType m_frameType = TplBtnFrameType::bffFlat;
    int m_roundDiameter = 7;
    QColor m_color = QColor(240, 240, 240);
    bool m_parentColor = false;
    QColor m_fontColor = QColor(0, 0, 0);
    bool m_pressed = false;
    bool m_mouseDown = false;
    bool m_hadParent = false;
    QShortcut* m_escape = nullptr;
};

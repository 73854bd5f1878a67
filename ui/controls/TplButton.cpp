/*
 * Draws a custom push button and drives its dialog-button behaviour. Each paint builds the whole
 * face in an off-screen image, in this order: background or gradient, picture, captions, frame,
 * then focus mark. The result is copied to the widget in one step. The caption and picture objects
 * keep a pointer to their button and call update() on every change, so paintEvent is the only path
 * to the screen. Mouse presses, releases and the Enter key set the pressed look and lead to
 * Click(). Click() gives the dialog its result, emits clicked() and may close the dialog.
 * InstallEnterRule extends the same Enter rule to every QPushButton through an application-wide
 * event filter.
 */
#include "ui/controls/TplButton.h"

#include <QPointer>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>

// ---- TplBtnCaption ----

void TplBtnCaption::changed()
{
    // With an owner, update() only schedules a repaint, so several setters called in a row cost
    // one paint.
    if (m_owner)
        m_owner->update();
}

void TplBtnCaption::setCaption(const QString& v) { m_caption = v; changed(); }
void TplBtnCaption::setAlignment(TplBtnAlignment v) { m_alignment = v; changed(); }
void TplBtnCaption::setLeft(int v) { m_left = v; changed(); }
void TplBtnCaption::setRight(int v) { m_right = v; changed(); }

// Copies the values field by field but keeps this object's own owner, so a caption taken from
// another button still repaints this one.
void TplBtnCaption::Assign(const TplBtnCaption& other)
{
    m_alignment = other.m_alignment;
    m_caption = other.m_caption;
    m_left = other.m_left;
    m_right = other.m_right;
    changed();
}

// ---- TplBtnImage ----

void TplBtnImage::changed()
{
    if (m_owner)
        m_owner->update();
}

void TplBtnImage::setPicture(const QImage& picture, Kind kind)
{
    m_picture = picture;
    // A null image forces Kind None, which drawPicture treats as nothing to draw, whatever kind
    // was passed.
    m_kind = picture.isNull() ? None : kind;
    changed();
}

// An explicit position turns centring off on that axis; otherwise drawPicture would overwrite the
// value on the next paint.
void TplBtnImage::setLeft(int v) { m_left = v; m_horzCenter = false; changed(); }
void TplBtnImage::setTop(int v) { m_top = v; m_vertCenter = false; changed(); }
void TplBtnImage::setTransParent(bool v) { m_transparent = v; changed(); }
void TplBtnImage::setVisible(bool v) { m_visible = v; changed(); }

// While centring is on, drawPicture writes the centred position into m_top. Turning it off keeps
// that last centred top until setTop is called, and does not repaint.
void TplBtnImage::setVertCenter(bool v)
{
    m_vertCenter = v;
    if (v)
        changed();
}

void TplBtnImage::setHorzCenter(bool v)
{
    m_horzCenter = v;
    if (v)
        changed();
}

void TplBtnImage::Assign(const TplBtnImage& other)
{
    m_picture = other.m_picture;
    m_kind = other.m_kind;
    m_left = other.m_left;
    m_top = other.m_top;
    m_transparent = other.m_transparent;
    m_vertCenter = other.m_vertCenter;
    m_horzCenter = other.m_horzCenter;
    m_visible = other.m_visible;
    changed();
}

// ---- TplButton ----

TplButton::TplButton(QWidget* parent)
    : QWidget(parent)
{
    init();
}

// The widget is built without a parent, so init() does not take the caption yet. The name is set
// first, so the ParentChange that setParent sends lets event() copy the name into CaptionA.
TplButton::TplButton(const QString& name, QWidget* parent)
    : QWidget(nullptr)
{
    setObjectName(name);
    init();
    if (parent)
        setParent(parent);
}

TplButton::~TplButton() = default;

void TplButton::init()
{
    // The same 75×26 size that sizeHint reports.
    resize(75, 26);
    setFocusPolicy(Qt::StrongFocus);
    // This holds because paintEvent fills every pixel of its buffer before copying it.
    setAttribute(Qt::WA_OpaquePaintEvent);   // the background is never erased by the system
    // m_hadParent makes the name-to-caption copy happen once, at the first parent, so later
    // reparenting keeps any caption set in between.
    if (parentWidget()) {
        m_hadParent = true;
        m_captionA.setCaption(objectName());
    }
}

bool TplButton::event(QEvent* e)
{
    if (e->type() == QEvent::ParentChange && parentWidget() && !m_hadParent) {
        m_hadParent = true;
        m_captionA.setCaption(objectName());
    }
    return QWidget::event(e);
}

void TplButton::setButtonStyle(TplButtonStyle v)
{
    m_style = v;
    // The mask depends on the style, so it is rebuilt before the repaint.
    updateRegion();
    update();
}

void TplButton::setCancel(bool v)
{
    m_cancel = v;
    // The shortcut is created on first need and then kept. Turning Cancel off disables it rather
    // than deleting it. WindowShortcut lets Escape act anywhere in the button's window.
    if (v && !m_escape) {
        m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        m_escape->setContext(Qt::WindowShortcut);
        connect(m_escape, &QShortcut::activated, this, &TplButton::escapePressed);
    }
    if (m_escape)
        m_escape->setEnabled(v);
}

void TplButton::escapePressed()
{
    // Escape clicks only a button that takes focus (HasFocus) and is enabled.
    if (m_cancel && m_hasFocus && isEnabled())
        Click();
}

void TplButton::setGradation(bool v)
{
    m_gradation = v;
    // ParentColor is cleared, but the background colour is still filled first; the gradient rows
    // then cover it completely.
    if (v)
        m_parentColor = false;
    update();
}

void TplButton::setGradColor(int index, const QColor& c)
{
    // Index 1 is the begin colour and 2 the end colour; any other index is ignored.
    if (index < 1 || index > 2)
        return;
    m_gradColor[index - 1] = c;
    update();
}

void TplButton::setHasFocus(bool v)
{
    m_hasFocus = v;
    // With HasFocus off the button cannot take focus. The Enter click, the Escape click, the
    // pressed offset, the greyed picture and the focus mark all check m_hasFocus as well.
    setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus);
    update();
}

void TplButton::setDisableImage(bool v) { m_disableImage = v; update(); }
void TplButton::setCaptionLineSpace(int v) { m_lineSpace = v; update(); }
void TplButton::setFlatFrameType(TplBtnFrameType v) { m_frameType = v; update(); }
void TplButton::setColor(const QColor& c) { m_color = c; m_parentColor = false; update(); }
void TplButton::setParentColor(bool v) { m_parentColor = v; update(); }
void TplButton::setFontColor(const QColor& c) { m_fontColor = c; update(); }

void TplButton::setCaptionTop(int v)
{
    m_captionTop = v;
    m_captionVertCenter = false;
    update();
}

void TplButton::setCaptionVertCenter(bool v)
{
    m_captionVertCenter = v;
    update();
}

void TplButton::setRoundDiameter(int v)
{
    m_roundDiameter = v;
    updateRegion();
    update();
}

void TplButton::updateRegion()
{
    // The round styles clip the widget to a rounded rectangle, so the corners show whatever lies
    // behind it. The path is turned into a polygon because setMask takes a region.
    if (m_style == TplButtonStyle::bsRoundRect || m_style == TplButtonStyle::bsRoundRectNoFrame) {
        QPainterPath path;
        const qreal r = m_roundDiameter / 2.0;
        path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), r, r);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else {
        clearMask();
    }
}

QColor TplButton::background() const
{
    if (m_parentColor && parentWidget())
        return parentWidget()->palette().color(parentWidget()->backgroundRole());
    return m_color;
}

QColor TplButton::gradientRow(const QColor& begin, const QColor& end, int y, int h)
{
    // Guards the h - 1 divisor below.
    if (h <= 1)
        return begin;
    // Linear interpolation per channel with integer division. Example: begin 255, end 192, h 26.
    // Row 0 gives 255, row 25 gives 192, and row 13 gives 255 + (-63*13)/25 = 255 - 32 = 223.
    auto ch = [&](int b, int e) { return b + (e - b) * y / (h - 1); };
    return QColor(ch(begin.red(), end.red()), ch(begin.green(), end.green()), ch(begin.blue(), end.blue()));
}

QRgb TplButton::disabledPixel(QRgb px)
{
    // Averages the channels, halves the result and adds 120, so the grey stays within 120..247:
    // black gives 120 and white gives 247. Alpha is kept.
    const int g = ((qRed(px) + qGreen(px) + qBlue(px)) / 3) / 2 + 120;
    return qRgba(g, g, g, qAlpha(px));
}

// The spare width is split into n - 1 equal gaps, and the remainder is handed out one pixel per
// gap from the left. Example: widths {10,10,10} with 41 available gives spread 11, gap 5, rest 1,
// so the offsets are 0, 16, 31 and the last character ends at 41. When the available width is 27,
// the spread is -3, so the gap is -1 and rest is -1, giving offsets 0, 8, 17.
std::vector<int> TplButton::evenOffsets(const std::vector<int>& widths, int available)
{
    std::vector<int> offsets;
    const int n = int(widths.size());
    if (n == 0)
        return offsets;
    int textWidth = 0;
    for (int w : widths)
        textWidth += w;
    const int spread = available - textWidth;
    const int gap = n > 1 ? spread / (n - 1) : 0;
    // C++ remainder keeps the sign of the spread, so a negative rest takes pixels away instead of
    // adding them.
    int rest = n > 1 ? spread % (n - 1) : 0;
    int x = 0;
    for (int i = 0; i < n; ++i) {
        offsets.push_back(x);
        x += widths[i] + gap;
        if (rest > 0) {
            ++x;
            --rest;
        } else if (rest < 0) {
            --x;
            ++rest;
        }
    }
    return offsets;
}

void TplButton::paintEvent(QPaintEvent*)
{
    // Painting into an image and copying it once keeps the frame and focus mark above the
    // captions, and the captions above the picture.
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(background());
    {
        QPainter p(&buffer);
        const int w = width(), h = height();
        // One horizontal line per row replaces the plain background fill.
        if (m_gradation) {
            for (int y = 0; y < h; ++y) {
                p.setPen(gradientRow(m_gradColor[0], m_gradColor[1], y, h));
                p.drawLine(0, y, w, y);
            }
        }
        drawPicture(p);
        drawCaptions(p);
        drawFrame(p);
        drawFocus(p);
    }
    QPainter out(this);
    out.drawImage(0, 0, buffer);
}

void TplButton::drawPicture(QPainter& p)
{
    if (!m_image.m_visible || m_image.m_kind == TplBtnImage::None || m_image.m_picture.isNull())
        return;
    // The picture is converted to a copy with alpha, so the transparency and greying edits below
    // never change the stored picture.
    QImage pic = m_image.m_picture.convertToFormat(QImage::Format_ARGB32);
    // The centred position is written back into the image settings, which is why Top and Left
    // change while centring is on.
    if (m_image.m_vertCenter)
        m_image.m_top = (height() - pic.height()) / 2;
    if (m_image.m_horzCenter)
        m_image.m_left = (width() - pic.width()) / 2;
    int x = m_image.m_left, y = m_image.m_top;
    // The pressed look shifts the picture one pixel down and right, but only on buttons that take
    // focus.
    if (m_pressed && m_hasFocus) {
        ++x;
        ++y;
    }
    const bool greyed = !isEnabled() && (m_hasFocus || m_disableImage);
    if (m_image.m_kind == TplBtnImage::Bitmap) {
        // Each pixel whose RGB matches the lower-left pixel becomes fully transparent. Alpha is
        // forced to 255 on both sides before comparing, so only the colour decides.
        if (m_image.m_transparent) {
            // Automatic transparency: the lower-left pixel's colour.
            const QRgb key = pic.pixel(0, pic.height() - 1) | 0xff000000u;
            for (int yy = 0; yy < pic.height(); ++yy)
                for (int xx = 0; xx < pic.width(); ++xx)
                    if ((pic.pixel(xx, yy) | 0xff000000u) == key)
                        pic.setPixel(xx, yy, 0);
        } else {
            // A bitmap without TransParent is made fully opaque, so any alpha it carries is
            // ignored; icons keep their own alpha.
            for (int yy = 0; yy < pic.height(); ++yy)
                for (int xx = 0; xx < pic.width(); ++xx)
                    pic.setPixel(xx, yy, pic.pixel(xx, yy) | 0xff000000u);
        }
    }
    // Greying runs after the transparency step, and disabledPixel keeps alpha, so transparent
    // pixels stay transparent.
    if (greyed) {
        for (int yy = 0; yy < pic.height(); ++yy)
            for (int xx = 0; xx < pic.width(); ++xx)
                pic.setPixel(xx, yy, disabledPixel(pic.pixel(xx, yy)));
    }
    if (!pic.isNull())
        p.drawImage(x, y, pic);
}

void TplButton::drawCaptions(QPainter& p)
{
    p.setFont(font());
    const QFontMetrics fm(font());
    const int h = fm.height();
    const int H = height();
    int y1, y2;
    if (m_captionVertCenter) {
        // One line is centred with an extra pixel down; two lines are centred as one block of 2h +
        // lineSpace. Example: H 26, h 15, lineSpace 4. One line gives (26-15)/2 + 1 = 6. Two lines
        // give A at (26-30-4)/2 = -4 and B at -4 + 15 + 4 = 15. The top used is stored in
        // m_captionTop.
        y1 = m_captionB.Caption().isEmpty() ? (H - h) / 2 + 1 : (H - 2 * h - m_lineSpace) / 2;
        m_captionTop = y1;
        // With A empty, B takes the one-line centred position, without the extra pixel.
        if (m_captionA.Caption().isEmpty()) {
            y2 = (H - fm.height()) / 2;
            m_captionTop = y2;
        } else {
            y2 = y1 + h + m_lineSpace;
        }
    } else {
        // When not centring, A sits at CaptionTop. B sits one line plus the line space below it,
        // or at CaptionTop itself when A is empty.
        y1 = m_captionTop;
        y2 = m_captionA.Caption().isEmpty() ? m_captionTop : m_captionTop + h + m_lineSpace;
    }
    drawLine(p, m_captionA, y1);
    drawLine(p, m_captionB, y2);
}

void TplButton::drawLine(QPainter& p, const TplBtnCaption& c, int y)
{
    const QString text = c.Caption();
    if (text.isEmpty())
        return;
    const QFontMetrics fm(font());
    TplBtnAlignment align = c.Alignment();
    // A single character has no gap to spread, so it is centred instead.
    if (align == TplBtnAlignment::taEven && text.size() == 1)
        align = TplBtnAlignment::taCenter;
    const int W = width();
    int x = 0;
    // x is an anchor: the left edge for Left and Even, the right edge for Right and the centre for
    // Center, each with a 2-pixel margin.
    switch (align) {
    case TplBtnAlignment::taLeft:
    case TplBtnAlignment::taEven: x = c.Left() + 2; break;
    case TplBtnAlignment::taRight: x = W - c.Right() - 2; break;
    case TplBtnAlignment::taCenter: x = W / 2; break;
    }
    if (m_pressed && m_hasFocus) {
        ++x;
        ++y;
    }
    // Pieces to draw: (x of the piece's left edge, text).
    std::vector<std::pair<int, QString>> pieces;
    if (align == TplBtnAlignment::taEven) {
        std::vector<int> widths;
        for (const QChar ch : text)
            widths.push_back(fm.horizontalAdvance(ch));
        // The span runs from the anchor to the right margin. Example: W 75, Left 0, Right 0 gives
        // x 2 and avail 71. When pressed, x has already moved one pixel, so the span shrinks by
        // one and the right end stays put.
        const int avail = W - x - c.Right() - 2;
        const auto offs = evenOffsets(widths, avail);
        for (int i = 0; i < text.size(); ++i)
            pieces.emplace_back(x + offs[size_t(i)], QString(text.at(i)));
    } else {
        const int tw = fm.horizontalAdvance(text);
        const int left = align == TplBtnAlignment::taLeft ? x : align == TplBtnAlignment::taRight ? x - tw : x - tw / 2;
        pieces.emplace_back(left, text);
    }
    const bool embossed = !isEnabled() && (m_hasFocus || m_disableImage);
    auto drawAll = [&](int dx, int dy, const QColor& color) {
        p.setPen(color);
        for (const auto& piece : pieces)
            p.drawText(piece.first + dx, y + dy + fm.ascent(), piece.second);
    };
    // The embossed look draws a light copy one pixel down and right, then the dark text over it.
    if (embossed) {
        drawAll(1, 1, palette().color(QPalette::Light));
        drawAll(0, 0, palette().color(QPalette::Dark));
    } else {
        drawAll(0, 0, m_fontColor);
    }
}

namespace {

// One-pixel edge lines: top-left colour and bottom-right colour around r.
void edge(QPainter& p, const QRect& r, const QColor& tl, const QColor& br)
{
    p.setPen(tl);
    p.drawLine(r.left(), r.bottom(), r.left(), r.top());
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.setPen(br);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
}

} // namespace

void TplButton::drawFrame(QPainter& p)
{
    const QRect r = rect();
    const QColor hilight = palette().color(QPalette::Light);
    const QColor light = palette().color(QPalette::Midlight);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor dkShadow = palette().color(QPalette::Shadow);
    p.setBrush(Qt::NoBrush);
    switch (m_style) {
    case TplButtonStyle::bsNormal:
        // The pressed look uses two plain rectangles; the raised look uses two bevels, an outer
        // light/dark-shadow one and an inner highlight/shadow one.
        if (m_pressed) {
            p.setPen(shadow);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(QColor(128, 128, 128));
            p.drawRect(r.adjusted(1, 1, -2, -2));
        } else {
            edge(p, r, light, dkShadow);
            edge(p, r.adjusted(1, 1, -1, -1), hilight, shadow);
        }
        break;
    case TplButtonStyle::bsFlat:
        if (m_frameType == TplBtnFrameType::bffFlat) {
            p.setPen(shadow);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        } else if (m_frameType == TplBtnFrameType::bffEtched) {
            // Etched draws a sunken outer edge inside a raised inner edge; the else branch (bump)
            // reverses the inner one.
            edge(p, r, shadow, hilight);
            edge(p, r.adjusted(1, 1, -1, -1), hilight, shadow);
        } else {
            edge(p, r, light, dkShadow);
            edge(p, r.adjusted(1, 1, -1, -1), dkShadow, light);
        }
        break;
    case TplButtonStyle::bsRoundRect: {
        // Drawn without antialiasing, like the hard-edged region mask.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QColor(117, 117, 117));
        const qreal rad = m_roundDiameter / 2.0;
        p.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), rad, rad);
        break;
    }
    case TplButtonStyle::bsFlatNoFrame:
    case TplButtonStyle::bsRoundRectNoFrame:
        break;
    }
}

void TplButton::drawFocus(QPainter& p)
{
    // The mark needs both the HasFocus setting and actual keyboard focus.
    if (!m_hasFocus || !hasFocus())
        return;
    p.setBrush(Qt::NoBrush);
    if (m_style == TplButtonStyle::bsRoundRect || m_style == TplButtonStyle::bsRoundRectNoFrame) {
        p.setPen(QPen(QColor(32, 32, 32), 1, Qt::DotLine));
        const qreal rad = (m_roundDiameter - 2) / 2.0;
        p.drawRoundedRect(QRectF(2, 2, width() - 5, height() - 5), rad, rad);
        return;
    }
    QRect r = rect().adjusted(2, 2, -2, -2);
    // The mark grows by one pixel for the bump frame and shrinks by one for the etched frame.
    if (m_style == TplButtonStyle::bsFlat && m_frameType == TplBtnFrameType::bffBump)
        r.adjust(0, 0, 1, 1);
    else if (m_style == TplButtonStyle::bsFlat && m_frameType == TplBtnFrameType::bffEtched)
        r.adjust(0, 0, -1, -1);
    p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void TplButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        // Only a button that takes focus grabs it on a click; mouseDown is still emitted for every
        // mouse button.
        if (m_hasFocus)
            setFocus(Qt::MouseFocusReason);
        m_pressed = true;
        m_mouseDown = true;
        update();
    }
    const QPoint pos = e->position().toPoint();
    emit mouseDown(e->button(), e->modifiers(), pos.x(), pos.y());
}

void TplButton::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    bool click = false;
    if (e->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
        // A click needs the press to have started here and the release to land inside the button.
        click = m_mouseDown && rect().contains(pos);
        m_mouseDown = false;
    }
    emit mouseUp(e->button(), e->modifiers(), pos.x(), pos.y());
    // mouseUp is emitted before Click(), so its handlers run before those of clicked().
    if (click && isEnabled())
        Click();
}

void TplButton::enterEvent(QEnterEvent* e)
{
    const QPoint pos = e->position().toPoint();
    emit mouseEnter(QApplication::keyboardModifiers(), pos.x(), pos.y());
    if (m_mouseDown)
        update();
}

void TplButton::leaveEvent(QEvent*)
{
    const QPoint pos = mapFromGlobal(QCursor::pos());
    emit mouseLeave(QApplication::keyboardModifiers(), pos.x(), pos.y());
    // Leaving clears the pressed look but keeps m_mouseDown, so a release back inside the button
    // still clicks.
    m_pressed = false;
    update();
}

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The toolkit's push buttons answer Enter as this button does, in every
// window: the button with the focus is clicked.
class PushButtonEnter : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on qApp, the filter sees the events of every object. It consumes only the click
    // key sent to a focused, enabled QPushButton.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled()
            || !TplButton::IsClickKey(static_cast<QKeyEvent*>(e)))
            return false;
        button->click();
        return true;
    }
};

} // namespace

bool TplButton::IsClickKey(const QKeyEvent* e)
{
    // Enter clicks, only without Shift, Ctrl or Alt.
    return isEnter(e->key()) && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

void TplButton::InstallEnterRule()
{
    // The QPointer goes null if the filter is destroyed along with qApp, so a later call can
    // install it again. While the filter is alive, repeated calls do nothing.
    static QPointer<QObject> rule;
    if (rule || !qApp)
        return;
    rule = new PushButtonEnter(qApp);
    qApp->installEventFilter(rule);
}

void TplButton::keyPressEvent(QKeyEvent* e)
{
    // keyDown is emitted for every key before the click rule is tested.
    emit keyDown(e->key(), e->modifiers());
    if (isEnabled() && m_hasFocus && IsClickKey(e)) {
        e->accept();
        Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TplButton::keyReleaseEvent(QKeyEvent* e)
{
    if (isEnter(e->key())) {
        m_pressed = false;
        update();
    }
    QWidget::keyReleaseEvent(e);
}

void TplButton::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    if (m_hasFocus)
        update();
}

void TplButton::focusOutEvent(QFocusEvent* e)
{
    QWidget::focusOutEvent(e);
    if (m_hasFocus)
        update();
}

void TplButton::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    updateRegion();
}

void TplButton::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        update();
    else if (e->type() == QEvent::PaletteChange && m_parentColor)
        update();
}

// Setting the result before emitting clicked() lets handlers read the dialog's result and see the
// modal result.
void TplButton::Click()
{
    m_pressed = false;
    QDialog* dialog = qobject_cast<QDialog*>(window());
    if (dialog)
        dialog->setResult(m_modalResult);
    // A click may close and free the window that holds this button (the
    // main menu's exit), so nothing of it is touched once it is gone.
    QPointer<TplButton> self(this);
    QPointer<QDialog> dialogAlive(dialog);
    emit clicked();
    if (!self)
        return;
    // A modal result of 0 leaves the dialog open; any other value closes it through done() once
    // the handlers have run.
    if (dialogAlive && m_modalResult != 0)
        dialogAlive->done(m_modalResult);
    update();
}

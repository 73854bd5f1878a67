#include "ui/shell/WindowPlace.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace zz {
namespace {

// The size a window had before it was made smaller to fit beside its field,
// and the size it was given then.
const char* const kWishedSize = "zzWishedSize";
const char* const kMadeSmaller = "zzMadeSmaller";

QPoint keptInside(QPoint at, const QSize& size, const QRect& area)
{
    at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - size.height())));
    return at;
}

qint64 covered(const QRect& frame, const QRect& field)
{
    const QRect both = frame.intersected(field);
    return both.isEmpty() ? 0 : qint64(both.width()) * both.height();
}

QPoint besideCorner(PlaceSide side, const QSize& size, const QRect& field, int gap, std::optional<int> along)
{
    switch (side) {
    case PlaceSide::Right: return {field.left() + field.width() + gap, along.value_or(field.top())};
    case PlaceSide::Left: return {field.left() - gap - size.width(), along.value_or(field.top())};
    case PlaceSide::Below: return {along.value_or(field.left()), field.top() + field.height() + gap};
    case PlaceSide::Above: return {along.value_or(field.left()), field.top() - gap - size.height()};
    }
    return field.topLeft();
}

// The area's part on one side of the field, `gap` pixels away from it.
QRect roomBeside(PlaceSide side, const QRect& field, const QRect& area, int gap)
{
    QRect room = area;
    switch (side) {
    case PlaceSide::Right: room.setLeft(field.right() + 1 + gap); break;
    case PlaceSide::Left: room.setRight(field.left() - 1 - gap); break;
    case PlaceSide::Below: room.setTop(field.bottom() + 1 + gap); break;
    case PlaceSide::Above: room.setBottom(field.top() - 1 - gap); break;
    }
    return room.intersected(area);
}

// Title bar and border that a window manager is still to draw around a
// top-level window whose frame is not known yet.
QMargins reservedFrame(const QWidget* w)
{
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w);
    return {6, std::max(title, 20) + 8, 6, 6};
}

} // namespace

// Whether a window manager's frame around a top-level window is known: it
// holds the window. While the manager takes the window in, the toolkit may
// report a frame of 1x1 pixels; measured by that, a window would be placed
// with its title bar off the screen.
bool framed(const QWidget* w)
{
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    return w->isVisible() && outer != inner && outer.contains(inner);
}

namespace {

QMargins frameMargins(const QWidget* w)
{
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    if (framed(w))
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    return reservedFrame(w);
}

// Moves a top-level window by a drag on its background.
class WindowDragger : public QObject {
public:
    explicit WindowDragger(QWidget* window) : QObject(window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window of the frame moves by its MDI title bar.
        if (watched != m_window || !m_window->isWindow())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton)
                return false;
            m_dragging = true;
            m_grip = e->globalPosition().toPoint() - m_window->pos();
            return true;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!m_dragging || !(e->buttons() & Qt::LeftButton))
                return false;
            m_window->move(e->globalPosition().toPoint() - m_grip);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!m_dragging)
                return false;
            m_dragging = false;
            return true;
        default:
            return false;
        }
    }

private:
    QWidget* m_window;
    QPoint m_grip;
    bool m_dragging = false;
};

// Places a top-level window once more when a window manager has drawn its
// frame and the frame is not wholly in its room: only then are its title bar
// and border known. The toolkit learns the frame without telling the window,
// so it is looked for from the window's showing on, for two seconds; without
// a manager none comes, and a move the user makes afterwards is left alone.
class PlaceWhenFramed : public QObject {
public:
    PlaceWhenFramed(QWidget* window, const QRect& field, std::optional<QPoint> preferred, const QRect& read)
        : QObject(window), m_window(window), m_field(field), m_preferred(preferred), m_read(read)
    {
        setObjectName(QStringLiteral("zzPlaceWhenFramed"));
        m_look.setInterval(20);
        connect(&m_look, &QTimer::timeout, this, [this] { look(); });
        if (window->isVisible())
            m_look.start();
        else
            window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            m_look.start();
        }
        return false;
    }

private:
    // How often the frame is looked for, every 20 ms: two seconds.
    static constexpr int kLooks = 100;

    void look()
    {
        const bool placed = framed(m_window);
        if (!placed && ++m_looks < kLooks)
            return;
        m_look.stop();
        deleteLater();
        // Only a frame that is not wholly in its room is placed again: a
        // window moved now would leave what was placed beside it meanwhile.
        if (placed && !windowRoom(m_window).contains(m_window->frameGeometry()))
            placeWindowBeside(m_window, m_field, m_preferred, m_read);
    }

    QWidget* m_window;
    QRect m_field;
    std::optional<QPoint> m_preferred;
    QRect m_read;
    QTimer m_look;
    int m_looks = 0;
};

} // namespace

WindowSpot placeBeside(const QSize& size, const QRect& field, const QRect& area, std::optional<QPoint> preferred,
                       const QList<PlaceSide>& sides, int gap, std::optional<int> along, const PlaceFit& fit)
{
    WindowSpot spot;
    spot.size = size;
    if (preferred) {
        const QRect there(*preferred, size);
        if (area.contains(there) && !there.intersects(field)) {
            spot.topLeft = *preferred;
            spot.preferred = true;
            spot.clear = true;
            return spot;
        }
    }
    if (!field.isValid()) {
        spot.topLeft = keptInside(preferred.value_or(area.center() - QPoint(size.width() / 2, size.height() / 2)),
                                  size, area);
        spot.clear = true;
        return spot;
    }
    qint64 least = -1;
    for (PlaceSide side : sides) {
        const QPoint at = keptInside(besideCorner(side, size, field, gap, along), size, area);
        const qint64 cover = covered(QRect(at, size), field);
        if (least < 0 || cover < least) {
            least = cover;
            spot.topLeft = at;
            spot.side = side;
            spot.clear = cover == 0;
        }
        if (cover == 0)
            return spot;
    }
    // No side has room for the whole frame: smaller, on the side where it
    // keeps most of itself, before it covers anything of the field.
    if (fit.minimum.isValid()) {
        qint64 kept = 0;
        std::optional<WindowSpot> smaller;
        for (PlaceSide side : sides) {
            const QRect room = roomBeside(side, field, area, gap);
            const QSize fits = size.boundedTo(room.size());
            if (room.isEmpty() || fits.width() < fit.minimum.width() || fits.height() < fit.minimum.height())
                continue;
            if (qint64(fits.width()) * fits.height() <= kept)
                continue;
            kept = qint64(fits.width()) * fits.height();
            WindowSpot s;
            s.size = fits;
            s.topLeft = keptInside(besideCorner(side, fits, field, gap, along), fits, room);
            s.side = side;
            s.clear = true;
            smaller = s;
        }
        if (smaller)
            return *smaller;
    }
    // Over the field, but clear of the column the user reads.
    if (fit.keepClear.isValid() && !fit.keepClear.isEmpty()) {
        WindowSpot over = placeBeside(size, fit.keepClear, area, std::nullopt, sides, gap, along, {fit.minimum, {}});
        if (over.clear) {
            over.clear = false;
            return over;
        }
    }
    return spot;
}

QSize usableSize(const QWidget* window)
{
    // A list with a few rows, its search line and its buttons.
    static const QSize listWithButtons(300, 220);
    return window->minimumSizeHint().expandedTo(window->minimumSize()).expandedTo(listWithButtons);
}

QWidget* windowFrame(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->mdiArea())
        return sub;
    return window;
}

QRect windowRoom(const QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen && window->parentWidget())
        screen = window->parentWidget()->screen();
    if (!screen)
        screen = QApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()); sub && sub->mdiArea()) {
        QWidget* viewport = sub->mdiArea()->viewport();
        const QRect inside(QPoint(0, 0), viewport->size());
        if (!available.isValid() || !viewport->isVisible())
            return inside;
        const QRect onScreen(viewport->mapFromGlobal(available.topLeft()), available.size());
        return inside.intersected(onScreen);
    }
    return available;
}

QRect frameRect(QWidget* window)
{
    QWidget* frame = windowFrame(window);
    if (frame != window)
        return frame->geometry();
    return window->geometry().marginsAdded(frameMargins(window));
}

QRect globalRect(const QWidget* w)
{
    return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect();
}

void placeWindowBeside(QWidget* window, const QRect& fieldGlobal, std::optional<QPoint> preferred,
                       const QRect& readGlobal)
{
    QWidget* frame = windowFrame(window);
    const QRect room = windowRoom(window);
    if (!room.isValid())
        return;
    // Measured at the size its layout gives it, not a smaller one it would grow from.
    if (QLayout* layout = window->layout())
        layout->activate();
    // The room of a window of the frame is in its MDI area's coordinates.
    QRect field = fieldGlobal;
    QRect read = readGlobal;
    if (frame != window) {
        QWidget* viewport = frame->parentWidget();
        if (field.isValid())
            field.moveTopLeft(viewport->mapFromGlobal(field.topLeft()));
        if (read.isValid())
            read.moveTopLeft(viewport->mapFromGlobal(read.topLeft()));
        if (preferred)
            preferred = viewport->mapFromGlobal(*preferred);
    }
    // A top-level window whose frame is not drawn yet is moved by its inside:
    // the border reserved for the frame is added to where the frame goes.
    const bool byFrame = frame != window || framed(window);
    const QMargins border = byFrame ? QMargins() : frameMargins(window);
    // Title bar and border around what is resized.
    const QSize chrome = frameRect(window).size() - frame->size();
    // A window made smaller the last time, and not resized since, asks for
    // its own size again.
    QSize own = frame->size();
    if (const QSize wished = frame->property(kWishedSize).toSize();
        wished.isValid() && frame->property(kMadeSmaller).toSize() == frame->size())
        own = wished;
    const QSize size = (own + chrome).boundedTo(room.size());
    const QSize least = (usableSize(window) + (frameRect(window).size() - window->size())).boundedTo(size);
    const WindowSpot spot = placeBeside(size, field, room, preferred,
                                        {PlaceSide::Right, PlaceSide::Left, PlaceSide::Below, PlaceSide::Above}, 4,
                                        std::nullopt, PlaceFit{least, read.intersected(field)});
    const QSize inner = spot.size - chrome;
    if (inner != frame->size())
        frame->resize(inner);
    // Remembered only while the window is smaller than it wished.
    const bool smaller = spot.size != own + chrome;
    frame->setProperty(kWishedSize, smaller ? QVariant(own) : QVariant());
    frame->setProperty(kMadeSmaller, smaller ? QVariant(frame->size()) : QVariant());
    frame->move(spot.topLeft + QPoint(border.left(), border.top()));
    if (!byFrame) {
        delete window->findChild<QObject*>(QStringLiteral("zzPlaceWhenFramed"), Qt::FindDirectChildrenOnly);
        new PlaceWhenFramed(window, fieldGlobal, preferred, readGlobal);
    }
}

void placeWindowBeside(QWidget* window, const QWidget* field, std::optional<QPoint> preferred)
{
    placeWindowBeside(window, globalRect(field), preferred);
}

void makeWindowHandy(QWidget* window)
{
    // A dialog closes on Esc by itself.
    if (!qobject_cast<QDialog*>(window)) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(escape, &QShortcut::activated, window, [window] { windowFrame(window)->close(); });
    }
    window->installEventFilter(new WindowDragger(window));
}

} // namespace zz

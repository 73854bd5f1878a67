#pragma once
// Where the program's small windows stand (finders, pop-ups, the batch edit):
// beside the field they serve, wholly inside the room they have (the MDI
// area for a window of the frame, otherwise the screen's available area), and
// closable and movable whether or not a window manager draws their frame.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace zz {

enum class PlaceSide { Right, Left, Below, Above };

struct WindowSpot {
    QPoint topLeft;  // the frame's top-left corner
    QSize size;      // the frame's size there: smaller than asked when made to fit beside the field
    PlaceSide side = PlaceSide::Right;
    bool preferred = false; // the preferred corner was kept
    bool clear = false;     // the frame covers nothing of the field
};

// How far a frame may give way when there is no room for it beside its
// field: made smaller down to `minimum` (none when empty), and then, over the
// field, never over `keepClear` (the column a user reads; none when empty).
struct PlaceFit {
    QSize minimum;
    QRect keepClear;
};

// Places a frame of `size` inside `area`. The preferred corner, when given,
// is kept as long as the frame lies wholly inside the area there and clear of
// the field. Otherwise the frame goes beside the field, `gap` pixels away, on
// the first of `sides` where it fits inside the area without covering the
// field; `along` is then its wished top (left or right of the field) or left
// (above or below), else the field's. When no side has room for it, it is
// made smaller, down to `fit.minimum`, on the side where it keeps most of its
// size; only when even that does not fit does it go over the field: beside
// `fit.keepClear` the same way, else where it covers the least of the field.
// A frame larger than the area starts at the area's top-left corner.
WindowSpot placeBeside(const QSize& size, const QRect& field, const QRect& area,
                       std::optional<QPoint> preferred = std::nullopt,
                       const QList<PlaceSide>& sides = {PlaceSide::Right, PlaceSide::Left, PlaceSide::Below,
                                                        PlaceSide::Above},
                       int gap = 4, std::optional<int> along = std::nullopt, const PlaceFit& fit = {});

// The smallest frame a window stays usable at: its layout's minimum, and never
// less than a list with a few rows and its buttons.
QSize usableSize(const QWidget* window);

// The room a window has: its MDI area's viewport (in the viewport's
// coordinates, cut to the screen) when it is a window of the frame, otherwise
// the available area of the screen it or its owner is on (global).
QRect windowRoom(const QWidget* window);

// The frame a window is moved by: its MDI frame when it has one, else itself.
QWidget* windowFrame(QWidget* window);

// Whether a window manager's frame around the top-level window w is known
// (drawn and holding the window).
bool framed(const QWidget* w);

// The frame's whole rectangle in the room's coordinates, title bar and
// border included (reserved when a window manager has not yet drawn them).
QRect frameRect(QWidget* window);

// Moves `window` (its MDI frame when it has one) beside the field it serves
// (global rectangle), inside its room; `preferred` is a wished global corner
// of its frame. A window bigger than its room is made to fit; one with no room
// beside the field is made smaller down to its usable size, and over the field
// it keeps clear of `readGlobal` (the column a user reads). Placed again, it
// starts from the size it had before it was made smaller.
void placeWindowBeside(QWidget* window, const QRect& fieldGlobal, std::optional<QPoint> preferred = std::nullopt,
                       const QRect& readGlobal = QRect());
void placeWindowBeside(QWidget* window, const QWidget* field, std::optional<QPoint> preferred = std::nullopt);

// A widget's rectangle on the screen.
QRect globalRect(const QWidget* w);

// Esc closes the window (a dialog closes on Esc by itself), and a drag on its
// background moves it while it is a top-level window: with no window manager
// there is no title bar to do either.
void makeWindowHandy(QWidget* window);

} // namespace zz

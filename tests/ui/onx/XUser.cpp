/*
 * Drives the X display as a user would through the XTest extension, and reads back what the server
 * or a window manager shows: the active window, the stacking of top-level clients, titles, sizes
 * and frames. The constructor opens the default display and sets m_ok only when XTest answers.
 * Each input method then does nothing without m_ok, and otherwise sends its fake events followed
 * by XSync, so the server has handled them before the caller looks. Most reading methods return
 * empty values without a display, and they rely on the tree-walking and property helpers in the
 * unnamed namespace.
 */
#include "XUser.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <functional>

namespace zztest {
namespace {

// A window property of 32-bit items, empty when the window has none.
QList<unsigned long> windowProperty(Display* d, Window w, const char* name, Atom type)
{
    QList<unsigned long> items;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // With only_if_exists True, an atom that was never interned comes back as 0, and then no
    // window can carry the property.
    const Atom prop = XInternAtom(d, name, True);
    if (prop == 0)
        return items;
    if (XGetWindowProperty(d, w, prop, 0, 1024, False, type, &actual, &format, &count, &after, &data) != Success)
        return items;
    // Xlib hands format-32 data back as an array of long, so each item is read as one unsigned
    // long; a property of another type or format gives an empty list.
    if (data && format == 32 && actual == type) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            items << values[i];
    }
    if (data)
        XFree(data);
    return items;
}

bool hasProperty(Display* d, Window w, Atom prop)
{
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A length of 0 asks only for the type: actual stays 0 (None) when the window lacks the
    // property, so no data needs reading.
    if (XGetWindowProperty(d, w, prop, 0, 0, False, AnyPropertyType, &actual, &format, &count, &after, &data)
        != Success)
        return false;
    if (data)
        XFree(data);
    return actual != 0;
}

QList<Window> children(Display* d, Window w)
{
    QList<Window> list;
    Window root = 0, parent = 0;
    Window* kids = nullptr;
    unsigned int n = 0;
    // XQueryTree lists the children from bottom to top of the stacking order, which stacking()
    // relies on.
    if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
        for (unsigned int i = 0; i < n; ++i)
            list << kids[i];
        if (kids)
            XFree(kids);
    }
    return list;
}

// The child of the root a window lies under (itself when it is one).
Window childOfRoot(Display* d, Window w)
{
    const Window root = DefaultRootWindow(d);
    // Climbs one parent per pass until the parent is the root: a client inside a window-manager
    // frame under the root yields the frame. A failed query returns the window reached so far.
    for (;;) {
        Window r = 0, parent = 0;
        Window* kids = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, w, &r, &parent, &kids, &n))
            return w;
        if (kids)
            XFree(kids);
        if (parent == root || parent == 0)
            return w;
        w = parent;
    }
}

} // namespace

XUser::XUser()
{
    m_display = XOpenDisplay(nullptr);
    if (!m_display)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    // m_ok stays false without a display or without XTest, which turns every input method into a
    // no-op.
    m_ok = XTestQueryExtension(m_display, &event, &error, &major, &minor);
}

XUser::~XUser()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void XUser::flush()
{
    XSync(m_display, False);
}

void XUser::moveTo(QPoint global)
{
    if (!m_ok)
        return;
    // Screen -1 moves the pointer on the current screen to the global position.
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    flush();
}

void XUser::click(QPoint global, int button)
{
    if (!m_ok)
        return;
    // The pointer goes there first so that the press and release land on that point.
    moveTo(global);
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    flush();
}

void XUser::press(int button)
{
    if (!m_ok)
        return;
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), True, CurrentTime);
    flush();
}

void XUser::release(int button)
{
    if (!m_ok)
        return;
    XTestFakeButtonEvent(m_display, static_cast<unsigned>(button), False, CurrentTime);
    flush();
}

void XUser::key(const char* keysym, bool shift)
{
    if (!m_ok)
        return;
    // An unknown keysym name gives code 0, and then no event at all is sent.
    const KeyCode code = XKeysymToKeycode(m_display, XStringToKeysym(keysym));
    const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
    if (code == 0)
        return;
    // Shift is held down around both the press and the release of the key.
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
    flush();
}

void XUser::type(const QString& text)
{
    for (const QChar c : text) {
        // Each character becomes a one-character keysym name, which resolves for letters and
        // digits.
        const QByteArray name(1, c.toLatin1());
        // A character on its key's second level (a capital) is typed with Shift.
        bool shift = false;
        if (m_ok) {
            const KeySym sym = XStringToKeysym(name.constData());
            const KeyCode code = XKeysymToKeycode(m_display, sym);
            // For 'A', whose key gives 'a' on level 0 and 'A' on level 1, shift is true; for 'a'
            // it is false because level 0 already matches.
            shift = code != 0 && XkbKeycodeToKeysym(m_display, code, 0, 0) != sym
                    && XkbKeycodeToKeysym(m_display, code, 0, 1) == sym;
        }
        key(name.constData(), shift);
    }
}

bool XUser::windowManager() const
{
    if (!m_display)
        return false;
    // A window manager that follows the EWMH conventions puts this property on the root window;
    // its absence is taken to mean that none runs.
    return !windowProperty(m_display, DefaultRootWindow(m_display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).isEmpty();
}

unsigned long XUser::activeWindow() const
{
    if (!m_display)
        return 0;
    // With a window manager the root's _NET_ACTIVE_WINDOW is read; without one the input focus is
    // mapped to its client.
    if (windowManager()) {
        const QList<unsigned long> active =
            windowProperty(m_display, DefaultRootWindow(m_display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return active.isEmpty() ? 0 : active.first();
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    // None and PointerRoot (0 and 1) are no window of the program's.
    return focus > PointerRoot ? clientOf(focus) : 0;
}

// The top-level client of a window: the window itself or its descendant that
// a window manager marks with WM_STATE (a frame holds it), else the child of
// the root it lies under.
unsigned long XUser::clientOf(unsigned long window) const
{
    const Window top = childOfRoot(m_display, window);
    const Atom wmState = XInternAtom(m_display, "WM_STATE", True);
    if (wmState == 0)
        return top;
    // Searches the top window and at most three levels beneath it, depth first, for the first
    // window carrying WM_STATE.
    std::function<Window(Window, int)> find = [&](Window w, int depth) -> Window {
        if (hasProperty(m_display, w, wmState))
            return w;
        if (depth == 0)
            return 0;
        for (Window c : children(m_display, w))
            if (Window found = find(c, depth - 1))
                return found;
        return 0;
    };
    const Window client = find(top, 3);
    return client ? client : top;
}

QList<unsigned long> XUser::stacking() const
{
    QList<unsigned long> order;
    if (!m_display)
        return order;
    // Only viewable children of the root count, kept in the bottom-to-top order XQueryTree gives,
    // so the last entry is the topmost client.
    for (Window w : children(m_display, DefaultRootWindow(m_display))) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(m_display, w, &a) || a.map_state != IsViewable)
            continue;
        order << clientOf(w);
    }
    return order;
}

unsigned long XUser::topmostOf(const QList<unsigned long>& windows) const
{
    const QList<unsigned long> order = stacking();
    // Scans from the top of the stack down, so the first match found is the highest of the given
    // windows; 0 when none is mapped.
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (windows.contains(*it))
            return *it;
    return 0;
}

QString XUser::title(unsigned long window) const
{
    if (!m_display)
        return {};
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    QString text;
    // Prefers the UTF-8 _NET_WM_NAME and falls back to the classic name from XFetchName only when
    // that is empty.
    if (XGetWindowProperty(m_display, window, netName, 0, 1024, False, utf8, &actual, &format, &count, &after, &data)
            == Success
        && data && actual == utf8 && format == 8)
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    if (!text.isEmpty())
        return text;
    char* name = nullptr;
    if (XFetchName(m_display, window, &name) && name) {
        text = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return text;
}

QSize XUser::size(unsigned long window) const
{
    XWindowAttributes a;
    if (!m_display || !XGetWindowAttributes(m_display, window, &a))
        return {};
    return QSize(a.width, a.height);
}

QRect XUser::frame(unsigned long window) const
{
    if (!m_display)
        return {};
    // The child of the root that holds it: a frame when a window manager runs.
    const Window top = childOfRoot(m_display, window);
    XWindowAttributes a;
    if (!XGetWindowAttributes(m_display, top, &a))
        return {};
    // The position of a child of the root is relative to the root, and the border is added on both
    // sides of each dimension.
    return QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

} // namespace zztest

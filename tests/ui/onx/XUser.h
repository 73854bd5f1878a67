#pragma once
// A user at the X server: a mouse and a keyboard driven through the XTEST
// extension, which the server delivers as it does a real device's input (to
// the window under the pointer or with the focus, through a window manager
// when one runs), and what the server itself says of the windows: which one
// has the keys and how they are stacked. A connection of its own, as a
// separate program such as xdotool would have.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

struct _XDisplay;

namespace zztest {

class XUser {
public:
    XUser();   // connects to $DISPLAY
    ~XUser();
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    // Connected, and the server has the XTEST extension.
    bool ok() const { return m_ok; }

    void moveTo(QPoint global);
    // Moves there, then presses and releases the button.
    void click(QPoint global, int button = 1);
    // A button held down where the pointer is, and let go (a drag between).
    void press(int button = 1);
    void release(int button = 1);
    // Presses and releases the key of a keysym name ("Return", "Tab", "Escape",
    // "0", "a"), with Shift held when asked.
    void key(const char* keysym, bool shift = false);
    // Digits and ASCII letters, one key each.
    void type(const QString& text);

    // The top-level window the keys go to: the window manager's active window
    // when one keeps it, else the server's input focus. 0 when none.
    unsigned long activeWindow() const;
    // The top-level client windows that are shown, from the bottom to the top
    // (a window manager's frame stands for the window it holds).
    QList<unsigned long> stacking() const;
    // Of `windows`, the one highest in the stacking; 0 when none is shown.
    unsigned long topmostOf(const QList<unsigned long>& windows) const;
    // Whether a window manager runs (it says so on the root window).
    bool windowManager() const;
    // A client window's title (_NET_WM_NAME, else WM_NAME) and size.
    QString title(unsigned long window) const;
    QSize size(unsigned long window) const;
    // Where a client window stands on the screen with what frames it: the
    // window manager's frame around it, else the window itself (border included).
    QRect frame(unsigned long window) const;

private:
    void flush();
    unsigned long clientOf(unsigned long window) const;

    _XDisplay* m_display = nullptr;
    bool m_ok = false;
};

} // namespace zztest

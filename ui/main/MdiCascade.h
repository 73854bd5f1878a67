#pragma once
// Where the main window puts each new child window: inside the visible part
// of its window area (shrunk to it when larger), each one a step down and to
// the right of the previous, and back at the top left when the next one would
// leave the area.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace zz {

class MdiCascade {
public:
    explicit MdiCascade(int step = 24) : m_step(step) {}

    // The frame's place in an area of the given size; moves on the cascade.
    // An empty area places nothing (the frame keeps its size at the origin).
    QRect Place(const QSize& area, const QSize& frame);
    // The next window starts at the top left again.
    void Reset() { m_next = QPoint(); }
    int Step() const { return m_step; }

private:
    int m_step;
    QPoint m_next;
};

} // namespace zz

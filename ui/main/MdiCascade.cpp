/*
 * Places each child frame with its size clamped into the area, then moves the next origin on by
 * the step.
 */
#include "ui/main/MdiCascade.h"

#include <algorithm>

namespace zz {

QRect MdiCascade::Place(const QSize& area, const QSize& frame)
{
    if (area.width() <= 0 || area.height() <= 0)
        return QRect(QPoint(), frame);
    const QSize size(std::clamp(frame.width(), 1, area.width()), std::clamp(frame.height(), 1, area.height()));
    QPoint at = m_next;
    // Example with step 24: a 300×200 frame in an 800×600 area at (504,0) would end at 804, so it
    // starts again at (0,0).
    if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height())
        at = QPoint();
    m_next = at + QPoint(m_step, m_step);
    return QRect(at, size);
}

} // namespace zz

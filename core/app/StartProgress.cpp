/*
 * Every report and every read takes the one mutex, so the painting thread always gets a consistent
 * copy of State.
 */
#include "core/app/StartProgress.h"

namespace zz {

void StartProgress::addMaximum(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.addedMaximum += count;
}

void StartProgress::step()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_state.steps;
}

void StartProgress::status(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.status = text;
    // A new status text restarts the pulse count at zero.
    m_state.pulses = 0;
}

void StartProgress::pulse()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_state.pulses;
}

StartProgress::State StartProgress::state() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

} // namespace zz

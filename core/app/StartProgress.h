#pragma once
// A start-up's progress as a record that one thread writes and another reads.

#include "core/app/TZezozida.h"

#include <QString>

#include <mutex>

namespace zz {

// What a start-up running on a thread of its own has reported so far: that
// thread writes, the window reads when it paints the splash.
class StartProgress final : public ProgressSink {
public:
    struct State {
        int addedMaximum = 0; // beyond the splash's own steps
        int steps = 0;
        QString status;       // empty until the first step's text
        int pulses = 0;       // since the text was set
    };
    void addMaximum(int count) override;
    void step() override;
    void status(const QString& text) override;
    void pulse() override;
    State state() const;

private:
    mutable std::mutex m_mutex;
    State m_state;
};

} // namespace zz

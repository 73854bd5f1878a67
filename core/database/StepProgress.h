#pragma once
// A progress window as the long database operations see it: a caption, a
// text line, a maximum and steps. The window layer supplies the real one
// (TProgres); tests and batch runs pass a recorder or nothing.

#include <QString>

#include <functional>
#include <memory>

namespace zz {

class StepProgress {
public:
    virtual ~StepProgress() = default;
    virtual void setLabel(const QString& text) = 0;
    virtual void step() = 0;
    virtual int value() const = 0;
};

// Creates and shows a progress window; may return null (no window).
using StepProgressFactory =
    std::function<std::unique_ptr<StepProgress>(const QString& caption, const QString& label, int maximum)>;

// Writes one line to the error log.
using LogWriter = std::function<void(const QString& line)>;

} // namespace zz

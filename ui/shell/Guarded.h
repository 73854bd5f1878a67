#pragma once
// No exception crosses the event loop: every handler runs guarded, and what it
// throws goes to the application's handler (the main window's AppException).

#include <QObject>

#include <exception>
#include <functional>
#include <stdexcept>

namespace zz {

using ExceptionHandler = std::function<void(QObject* sender, const std::exception& e)>;

// Installs the application's handler (an empty one restores the default box).
void setExceptionHandler(ExceptionHandler handler);

// Hands an exception caught at an event boundary to the application's handler;
// before one is installed the toolkit's own error box reports it.
void handleException(QObject* sender, const std::exception& e);

// Runs an event handler so that no exception crosses the event loop.
template <typename Fn>
void guarded(QObject* sender, Fn&& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        handleException(sender, e);
    } catch (...) {
        handleException(sender, std::runtime_error("unknown exception"));
    }
}

} // namespace zz

#pragma once
// The context a window under test is handed: the test's document environment,
// the central object when the test made one, and no host (the window stands
// alone as it does outside the main window) unless the test brings its own.

#include "core/app/TZezozida.h"
#include "ui/shell/WindowContext.h"

namespace zz::test {

inline WindowContext windowContext(DocumentEnvironment* env = nullptr, WindowHost* host = nullptr)
{
    return WindowContext{env, host, Zezozida};
}

} // namespace zz::test

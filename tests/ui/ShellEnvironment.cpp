// The window tests run with the program's message boxes and window check
// installed, as the program does at start.

#include "ui/shell/ShellServices.h"

#include <gtest/gtest.h>

namespace {

class ShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override { zz::installShellServices(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

} // namespace

// The window tests run with the program's message boxes, window check and
// button keys installed, as the program does at start.

#include "ui/controls/TplButton.h"
#include "ui/shell/ShellServices.h"

#include <gtest/gtest.h>

namespace {

class ShellEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        zz::installShellServices();
        TplButton::InstallEnterRule();
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

} // namespace

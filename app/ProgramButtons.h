#pragma once
// The main menu's buttons as the program draws them.

namespace zz {

// Installs the gradient button factory of the main menu.
void installProgramButtons();

} // namespace zz

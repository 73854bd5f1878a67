#pragma once
// What the model needs of the windows and gets from the shell at start: the
// message boxes behind core/MsgDialogs.h and the check whether a window still
// exists. The program's entry and every test program call it once.

namespace zz {

void installShellServices();

} // namespace zz

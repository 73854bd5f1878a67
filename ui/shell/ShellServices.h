#pragma once
// What the model needs of the windows and gets from the shell at start: the
// message boxes behind core/MsgDialogs.h, the check whether a window still
// exists and the warning when the viewer cannot open a report file. The
// program's entry and every test program call it once.

namespace zz {

void installShellServices();

} // namespace zz

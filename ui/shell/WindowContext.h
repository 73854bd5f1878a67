#pragma once
// What every window is handed when it is made: the document environment
// (the shared connection and the libraries), the main window as host and the
// running program. A window reaches the program only through it and passes it
// on to the windows it opens. Each part may be absent: a window built alone
// (tests) has no host and may have no program, and then stands alone.

namespace zz {

class DocumentEnvironment;
class ProgramServices;
class WindowHost;

struct WindowContext {
    DocumentEnvironment* env = nullptr;
    WindowHost* host = nullptr;
    ProgramServices* program = nullptr;
};

} // namespace zz

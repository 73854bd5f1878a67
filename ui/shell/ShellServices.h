#pragma once
// What the model needs of the windows and gets from the shell at start: the
// message boxes behind core/messages/MsgDialogs.h, the check whether a window still
// exists and the warning when the viewer cannot open a report file. The
// program's entry and every test program call it once.

#include <memory>

class QTranslator;

namespace zz {

void installShellServices();

// The toolkit's own texts in Japanese (the buttons of its file and input
// dialogs), loaded whatever the locale; null when the toolkit's translation
// file is not installed. The caller installs it into the application.
std::unique_ptr<QTranslator> loadToolkitTranslations();

} // namespace zz

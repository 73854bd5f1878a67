#pragma once
// Opening a file or a link in the desktop's viewer.

#include <QString>

#include <functional>
#include <optional>

namespace zz {

using ViewerHandler = std::function<bool(const QString& fileOrUrl)>;

// Told once, on the caller's event loop, when the opener has ended: true when
// it opened the file or link (exit status 0), false when it failed.
using ViewerExited = std::function<void(bool opened)>;

// Opens a local file (absolute path) or a URL ("https://...", "mailto:...") in
// the desktop's default application through the opener (xdg-open, or the
// program setViewerCommand names), which gets it as its one argument, never
// through a shell. False when the opener could not be started. The opener is
// not waited for: `exited` hears how it ended, however long it runs (a viewer
// may keep it running). A stand-in handler answers at once: false is an opener
// that could not start, true one that opened the file.
bool openInViewer(const QString& fileOrUrl, ViewerExited exited = {});

// Replaces the system viewer (tests record the calls instead); an empty
// handler restores the system viewer. Returns the previous handler.
ViewerHandler setViewerHandler(ViewerHandler handler);

// The program run as the opener (tests use a stand-in); empty restores
// "xdg-open". Returns the previous one.
QString setViewerCommand(const QString& program);

// What the desktop says opens a kind of file: its desktop file name, empty
// when the desktop names none, nullopt when it cannot tell (no xdg-mime, one
// that fails or takes over 5 s, or a stand-in viewer installed with
// setViewerHandler and no query of its own).
using DefaultApplication = std::optional<QString>;
using DefaultApplicationAnswer = std::function<void(const DefaultApplication& application)>;

// Asks "xdg-mime query default" without waiting for it: `answered` is told
// once, later, on the caller's event loop.
void queryDefaultApplication(const QString& mimeType, DefaultApplicationAnswer answered);

using DefaultApplicationQuery = std::function<DefaultApplication(const QString& mimeType)>;
// Replaces the desktop's answer (tests); an empty query restores it. Returns the previous.
DefaultApplicationQuery setDefaultApplicationQuery(DefaultApplicationQuery query);

} // namespace zz

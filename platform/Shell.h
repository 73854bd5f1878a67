#pragma once
// Opening a file or a link in the desktop's viewer.

#include <QString>

#include <functional>
#include <optional>

namespace zz {

using ViewerHandler = std::function<bool(const QString& fileOrUrl)>;

// Opens a local file (absolute path) or a URL ("https://...", "mailto:...")
// in the desktop's default application; false when it could not be started.
bool openInViewer(const QString& fileOrUrl);

// Replaces the system viewer (tests record the calls instead); an empty
// handler restores the system viewer. Returns the previous handler.
ViewerHandler setViewerHandler(ViewerHandler handler);

// The application the desktop opens a kind of file with (its desktop file
// name, from "xdg-mime query default"); empty when the desktop names none;
// nullopt when it cannot tell (no xdg-mime, or a stand-in viewer installed
// with setViewerHandler and no query of its own).
std::optional<QString> defaultApplicationFor(const QString& mimeType);

using DefaultApplicationQuery = std::function<std::optional<QString>(const QString& mimeType)>;
// Replaces the desktop's answer (tests); an empty query restores it. Returns the previous.
DefaultApplicationQuery setDefaultApplicationQuery(DefaultApplicationQuery query);

} // namespace zz

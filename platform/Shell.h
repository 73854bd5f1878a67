#pragma once
// Opening a file or a link in the desktop's viewer.

#include <QString>

#include <functional>

namespace zz {

using ViewerHandler = std::function<bool(const QString& fileOrUrl)>;

// Opens a local file (absolute path) or a URL ("https://...", "mailto:...")
// in the desktop's default application; false when it could not be started.
bool openInViewer(const QString& fileOrUrl);

// Replaces the system viewer (tests record the calls instead); an empty
// handler restores the system viewer. Returns the previous handler.
ViewerHandler setViewerHandler(ViewerHandler handler);

} // namespace zz

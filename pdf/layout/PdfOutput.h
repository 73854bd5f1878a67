#pragma once
// The report file of the layout engines: created in the temporary folder, opened in the
// desktop's PDF viewer afterwards.

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QFile;

namespace zz {

// Creates "<folder><ddmmyyyyhhnnss>.pdf" for the time, exclusively and readable by the user
// only: an existing name (a symbolic link included) is never followed or replaced; "_2",
// "_3", ... go before ".pdf" instead. Raises PdfError when no file can be created.
std::unique_ptr<QFile> createPdfOutputFile(const QString& folder, const QDateTime& time);

// Opens the file in the viewer without blocking: after a pause, up to four tries, each
// after the pause. When all fail, logs "<who>.ShowPDF-Open(<path>) ERR!" and shows a
// warning naming the file. Needs a running event loop.
void openPdfDeferred(const QString& path, const QString& who);

// The pause before each try (3000 ms; tests set 0). Returns the previous value.
int setPdfOpenPause(int milliseconds);

// The number of tries.
inline constexpr int kPdfOpenTries = 4;

} // namespace zz

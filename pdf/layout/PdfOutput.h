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

// Opens the file in the viewer without blocking; the desktop is asked which viewer
// opens PDF files without waiting for it. When it names one: after a pause, up to four
// tries to start the opener, each after the pause. When it names none: no opener is
// started and the failure is told at once. When it cannot tell: one try at once. When
// no try starts the opener, or the opener ends with a failure (however late), logs
// "<who>.ShowPDF-Open(<path>) ERR!" and tells the installed PdfOpenFailedHandler the
// file's path. Needs a running event loop.
void openPdfDeferred(const QString& path, const QString& who);

// Told the path of a report file the viewer could not open; the windows show it.
using PdfOpenFailedHandler = std::function<void(const QString& path)>;
// Installs the handler (an empty one: the failure is only logged); returns the previous.
PdfOpenFailedHandler setPdfOpenFailedHandler(PdfOpenFailedHandler handler);

// The pause before each try (3000 ms; tests set 0). Returns the previous value.
int setPdfOpenPause(int milliseconds);

// The number of tries for a viewer the desktop names.
inline constexpr int kPdfOpenTries = 4;

} // namespace zz

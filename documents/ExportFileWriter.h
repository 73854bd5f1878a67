#pragma once
// Writes one export file safely (zz::DurableFile): the bytes go to a hidden
// temporary file in the target folder, which is synced and then given its
// final name without ever replacing an existing file, and the folder synced. Until publish() succeeds nothing but the
// temporary file exists, and it is removed when the writer is destroyed, so
// a failure at any step leaves no file behind and every earlier file as it was.

#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace zz {

class DurableFile;

class ExportFileWriter {
public:
    ExportFileWriter();
    ~ExportFileWriter();
    ExportFileWriter(const ExportFileWriter&) = delete;
    ExportFileWriter& operator=(const ExportFileWriter&) = delete;

    // Creates the temporary file in folder; false (with error()) when it cannot.
    bool open(const QString& folder);
    // The temporary file to write to (valid after open()).
    QIODevice& device();

    // Flushes and syncs the bytes, then renames the file to the first path of
    // candidate(0), candidate(1), ... that is free, and syncs the folder. The
    // rename never replaces a file that appeared meanwhile. Returns the path
    // taken, or an empty string (with error()) when any step failed; a file
    // whose folder could not be synced is removed again.
    QString publish(const std::function<QString(int attempt)>& candidate);

    QString error() const { return m_error; }

private:
    std::unique_ptr<DurableFile> m_file;
    QString m_error;
};

} // namespace zz

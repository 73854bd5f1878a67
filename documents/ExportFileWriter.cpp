/*
 * Wraps a DurableFile created under a hidden .export-XXXXXX.tmp name in the target folder: open()
 * creates it, device() hands it out for writing, and publish() commits it under the first free
 * candidate name.
 */
#include "documents/ExportFileWriter.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace zz {

ExportFileWriter::ExportFileWriter() = default;
ExportFileWriter::~ExportFileWriter() = default; // the scratch file of an unpublished file goes with it

bool ExportFileWriter::open(const QString& folder)
{
    const QFileInfo dir(folder);
    if (!dir.isDir()) {
        m_error = QStringLiteral("no such folder: ") + folder;
        return false;
    }
    m_file = std::make_unique<DurableFile>(QString(), QDir(folder).filePath(QStringLiteral(".export-XXXXXX.tmp")),
                                           "export-publish");
    if (const int e = m_file->open()) {
        m_error = qt_error_string(e);
        // A writer whose file failed to open holds none, so a later publish() reports not open.
        m_file.reset();
        return false;
    }
    return true;
}

QIODevice& ExportFileWriter::device()
{
    Q_ASSERT(m_file);
    return m_file->file();
}

QString ExportFileWriter::publish(const std::function<QString(int attempt)>& candidate)
{
    if (!m_file) {
        m_error = QStringLiteral("not open");
        return {};
    }
    QString taken;
    const int e = m_file->commitAsNew(candidate, &taken);
    if (e == 0)
        return taken;
    // Only EEXIST from the rename step reads as running out of names; any other error is reported
    // as the system's text.
    if (m_file->failedStep() == DurableFile::Rename && e == EEXIST)
        m_error = QStringLiteral("no free file name");
    else
        m_error = qt_error_string(e);
    // A name whose entry may not be on the disk is no published file.
    if (!taken.isEmpty())
        QFile::remove(taken);
    return {};
}

} // namespace zz

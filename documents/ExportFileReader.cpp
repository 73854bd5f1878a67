/*
 * Loads the whole file in readHeader and keeps its bytes, so readRecords must follow readHeader;
 * readRecords splits the bytes after the header into one tag byte each followed by a record whose
 * size the kind gives for that tag.
 */
#include "documents/ExportFileReader.h"

#include <QFile>

namespace zz::exportfile {

ExportFileReader::Status ExportFileReader::readHeader(const QString& path)
{
    // The previous file's results go first, so a failed read leaves no stale header or records.
    m_records.clear();
    m_header = {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot open %1: %2").arg(path, f.errorString());
        return Status::Unreadable;
    }
    m_bytes = f.readAll();
    if (m_bytes.size() < layout::Header::Size) {
        m_error = QStringLiteral("%1 is shorter than its header").arg(path);
        return Status::Malformed;
    }
    decode(m_bytes.left(layout::Header::Size), m_header);
    return Status::Ok;
}

ExportFileReader::Status ExportFileReader::readRecords(TKTFileType kind)
{
    m_records.clear();
    qsizetype pos = layout::Header::Size;
    while (pos < m_bytes.size()) {
        const quint8 tag = quint8(m_bytes.at(pos));
        const int size = recordSize(kind, tag);
        // On an unknown tag or a short record the records already split are dropped too.
        if (size == 0) {
            m_error = QStringLiteral("unknown tag %1 at byte %2").arg(tag).arg(pos);
            m_records.clear();
            return Status::Malformed;
        }
        if (pos + 1 + size > m_bytes.size()) {
            m_error = QStringLiteral("record of tag %1 at byte %2 is cut short").arg(tag).arg(pos);
            m_records.clear();
            return Status::Malformed;
        }
        m_records.emplace_back(tag, m_bytes.mid(pos + 1, size));
        pos += 1 + size;
    }
    return Status::Ok;
}

} // namespace zz::exportfile

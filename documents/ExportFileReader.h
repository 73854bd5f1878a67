#pragma once
// Reads a document export file into its header and its (tag, record) pairs
// without interpreting them. Strict: a file shorter than its header, a tag
// the kind does not have or a record cut short by the end of the file makes
// the whole file malformed, so no half-read record ever becomes data.

#include "documents/ExportRecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace zz::exportfile {

class ExportFileReader {
public:
    enum class Status { Ok, Unreadable, Malformed };

    // The header alone (the first 7 bytes); Malformed when the file is shorter.
    Status readHeader(const QString& path);
    // The records after the header, sized by the tags of kind.
    Status readRecords(TKTFileType kind);

    const TKTHeader& Header() const { return m_header; }
    QString Error() const { return m_error; }

    // Every record of tag, decoded, in file order.
    template <class Record>
    QList<Record> All(quint8 tag) const
    {
        QList<Record> out;
        for (const auto& [t, bytes] : m_records)
            if (t == tag) {
                Record r;
                decode(bytes, r);
                out << r;
            }
        return out;
    }
    // Every (tag, record bytes) pair, in file order.
    const std::vector<std::pair<quint8, QByteArray>>& Records() const { return m_records; }
    // Whether the file holds a record of tag.
    bool Has(quint8 tag) const
    {
        for (const auto& r : m_records)
            if (r.first == tag)
                return true;
        return false;
    }
    // The last record of tag (a later one replaces an earlier), or a default one.
    template <class Record>
    Record Last(quint8 tag, bool* found = nullptr) const
    {
        Record r;
        bool any = false;
        for (const auto& [t, bytes] : m_records)
            if (t == tag) {
                decode(bytes, r);
                any = true;
            }
        if (found)
            *found = any;
        return r;
    }

private:
    QByteArray m_bytes;
    TKTHeader m_header;
    std::vector<std::pair<quint8, QByteArray>> m_records;
    QString m_error;
};

} // namespace zz::exportfile

#pragma once
// Access files (Jet 3, Jet 4, ACE) read through libmdb. Names and text come
// as UTF-8; numbers and dates are read from the row's bytes, not through
// libmdb's text binding (which formats by locale and clips dates to 1900).
// libmdb is not thread-safe: use one object on one thread.

#include "exchange/ForeignDatabase.h"

#include <QByteArray>


namespace zz {

class MdbForeignDatabase : public ForeignDatabase {
public:
    // Throws ForeignError when the file is no Access database or its
    // catalogue cannot be read.
    explicit MdbForeignDatabase(const QString& path);
    ~MdbForeignDatabase() override;

    QStringList tables() override;
    std::vector<ForeignColumn> columns(const QString& table) override;
    void readRows(const QString& table, const std::function<bool(const ForeignRow&)>& row) override;

    // The character set libmdb is told to use for a Jet 3 file's text, by the
    // file's engine version and code page: "CP932" for Japanese files (glibc's
    // SHIFT-JIS lacks the NEC signs such as №), otherwise none (libmdb's own
    // choice from the code page). Jet 4 and later hold UCS-2 text.
    static QByteArray jet3Charset(unsigned jetVersion, unsigned codePage);

    unsigned jetVersion() const { return m_jetVersion; }
    unsigned codePage() const { return m_codePage; }

private:
    void* m_mdb = nullptr; // MdbHandle*
    QString m_path;
    QStringList m_tables;
    unsigned m_jetVersion = 0;
    unsigned m_codePage = 0;
    void* entryOf(const QString& table) const; // MdbCatalogEntry*, throws when missing
};

} // namespace zz

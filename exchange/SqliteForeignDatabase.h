#pragma once
// A foreign database kept as a SQLite file, opened read-only. Column types
// come from the declared types: INTEGER/INT/LONG/BYTE, REAL/DOUBLE/FLOAT/
// SINGLE/MONEY/NUMERIC, BOOLEAN/BIT/YESNO, DATE/DATETIME/TIME (values held as
// OLE days or ISO text), BLOB/OLE/BINARY; anything else is text.

#include "exchange/ForeignDatabase.h"

struct sqlite3;

namespace zz {

class SqliteForeignDatabase : public ForeignDatabase {
public:
    explicit SqliteForeignDatabase(const QString& path);
    ~SqliteForeignDatabase() override;

    QStringList tables() override;
    std::vector<ForeignColumn> columns(const QString& table) override;
    void readRows(const QString& table, const std::function<bool(const ForeignRow&)>& row) override;

    // The type a declared column type stands for.
    static ForeignType typeOf(const QString& declared);

private:
    sqlite3* m_db = nullptr;
    QString m_path;
    [[noreturn]] void fail(const QString& what) const;
    QString requireTable(const QString& table);
};

} // namespace zz

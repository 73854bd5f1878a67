#pragma once
// A statement stepped straight on a connection's handle, under its lock: the
// reports and the libraries read tens of thousands of rows, and a value copy
// per cell would dominate. Columns read as SQLite converts them (NULL reads as 0 or empty).

#include "platform/db/Database.h"
#include "platform/db/DbValues.h"

#include <sqlite3.h>

#include <QString>
#include <QVariant>

#include <mutex>
#include <string_view>

namespace zz::db {

class SqlStepper {
public:
    SqlStepper(Connection& c, const QString& sql)
        : m_c(c), m_guard(c.lock()), m_dbMutex(sqlite3_db_mutex(c.handle()))
    {
        c.createSavedQueriesNamedIn(sql);
        // SQLite takes the connection's mutex in every column call; held
        // here for the statement's life, each of those is a cheap re-entry.
        sqlite3_mutex_enter(m_dbMutex);
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(c.handle(), text.constData(), int(text.size()), &m_st, nullptr) != SQLITE_OK) {
            const DbError e(QString::fromUtf8(sqlite3_errmsg(c.handle())), sqlite3_errcode(c.handle()), sql);
            sqlite3_mutex_leave(m_dbMutex);
            throw e;
        }
    }
    ~SqlStepper()
    {
        sqlite3_finalize(m_st);
        sqlite3_mutex_leave(m_dbMutex);
    }
    SqlStepper(const SqlStepper&) = delete;
    SqlStepper& operator=(const SqlStepper&) = delete;

    void bind(int i, qint64 v) { sqlite3_bind_int64(m_st, i, v); }
    bool next()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_c.handle())), rc);
    }
    double real(int i) const { return sqlite3_column_double(m_st, i); }
    bool isNull(int i) const { return sqlite3_column_type(m_st, i) == SQLITE_NULL; }
    int type(int i) const { return sqlite3_column_type(m_st, i); }
    qint64 integer(int i) const { return sqlite3_column_int64(m_st, i); }
    // The UTF-8 bytes of a column, valid until the next step.
    std::string_view bytes(int i) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i));
        return p ? std::string_view(p, size_t(sqlite3_column_bytes(m_st, i))) : std::string_view();
    }
    // A number as the program's row sets read it (platform/db/DbValues.h):
    // a REAL rounds half away from zero, a text counts only when it is a number.
    qint64 integerAsRead(int i) const { return cell(i).integerAsRead(); }
    double realAsRead(int i) const { return cell(i).realAsRead(); }
    QString text(int i) const { return cell(i).text(); }
    // One column of the current row fetched once, for rows read cell by cell
    // with several looks at each: one checked call instead of one per look.
    class Cell {
    public:
        explicit Cell(sqlite3_value* v) : m_v(v) {}
        int type() const { return sqlite3_value_type(m_v); }
        bool isNull() const { return type() == SQLITE_NULL; }
        qint64 integer() const { return sqlite3_value_int64(m_v); }
        double real() const { return sqlite3_value_double(m_v); }
        // The UTF-8 bytes, valid until the next step.
        std::string_view bytes() const
        {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(m_v));
            return p ? std::string_view(p, size_t(sqlite3_value_bytes(m_v))) : std::string_view();
        }
        QString text() const
        {
            const std::string_view b = bytes();
            return b.data() ? QString::fromUtf8(b.data(), qsizetype(b.size())) : QString();
        }
        qint64 integerAsRead() const
        {
            const int t = type();
            if (t == SQLITE_INTEGER || t == SQLITE_NULL)
                return integer();
            return detail::toInt(t == SQLITE_FLOAT ? QVariant(real()) : QVariant(text()));
        }
        double realAsRead() const
        {
            const int t = type();
            if (t != SQLITE_TEXT && t != SQLITE_BLOB)
                return real();
            return detail::toDouble(QVariant(text()));
        }

    private:
        sqlite3_value* m_v; // the statement's own (unprotected) value: read under the statement's lock only
    };
    Cell cell(int i) const { return Cell(sqlite3_column_value(m_st, i)); }

private:
    Connection& m_c;
    std::lock_guard<std::recursive_mutex> m_guard;
    sqlite3_mutex* m_dbMutex = nullptr; // null when SQLite runs without mutexes
    sqlite3_stmt* m_st = nullptr;
};

} // namespace zz::db

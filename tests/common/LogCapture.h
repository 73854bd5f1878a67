#pragma once
// Test helpers for the property and classification tests: a scratch
// database built with the database layer, and the error log redirected into
// a scratch folder so that the tests can read the lines written.

#include "core/messages/KTErr.h"
#include "platform/db/Database.h"

#include "common/ShippedCopy.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace zztest {

class LogCapture {
public:
    LogCapture()
    {
        writeFile(m_dir.filePath(QStringLiteral("KTErrLog.txt")), {});
        m_log = std::make_unique<KTErr>(m_dir.path());
        KTErr::SetInstance(m_log.get());
    }
    ~LogCapture() { KTErr::SetInstance(nullptr); }

    // The log's bytes after its "Start" line.
    QByteArray lines() const
    {
        const QByteArray all = readFile(m_dir.filePath(QStringLiteral("KTErrLog.txt")));
        const int eol = all.indexOf("\r\n");
        return eol < 0 ? QByteArray() : all.mid(eol + 2);
    }
    bool has(const char* line) const { return lines().contains(QByteArray(line) + "\r\n"); }

    QString scratch(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<KTErr> m_log;
};

// A fresh database file with the given schema and rows.
inline std::unique_ptr<zz::db::Connection> scratchDb(const LogCapture& where, const QString& script)
{
    auto db = zz::db::ConnectionFactory::createNew(where.scratch(QStringLiteral("t.db")));
    if (!script.isEmpty())
        db->executeScript(script);
    return db;
}

} // namespace zztest

#pragma once
// Small database files for the database-layer tests.

#include "platform/db/Database.h"

#include "common/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace dbtest {

// A folder of fresh database files; each file gets the given schema script.
class Files {
public:
    Files() { EXPECT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString make(const QString& name, const QString& script = {})
    {
        auto c = zz::db::ConnectionFactory::createNew(path(name));
        if (!script.isEmpty())
            c->executeScript(script);
        return path(name);
    }
    // A main database holding the layer's tables.
    QString makeMain(const QString& name = QStringLiteral("Kaltri.mdb"))
    {
        return make(name, zz::db::mainDatabaseDdl());
    }
    qint64 count(const QString& file, const QString& table) const
    {
        auto c = zz::db::ConnectionFactory::openPlain(path(file), true);
        return c->scalar(QStringLiteral("SELECT count(*) FROM ") + zz::db::quoteIdent(table)).toLongLong();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace dbtest

#pragma once
// A data directory made from the shipped databases, with the install settings
// and the per-user settings pointed at scratch files, for the tests of the
// central object and the main window.

#include "common/TestSupport.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zztest {

class DataDir {
public:
    DataDir()
    {
        const QString shipped = shippedDir();
        if (shipped.isEmpty() || !QFileInfo::exists(QDir(shipped).filePath(QStringLiteral("Kaltri2.mdb"))))
            return;
        QDir().mkpath(path());
        for (const QString& f : QDir(shipped).entryList({QStringLiteral("*.mdb")}, QDir::Files))
            if (!QFile::copy(QDir(shipped).filePath(f), file(f)))
                return;
        writeFile(file(QStringLiteral("KTErrLog.txt")), {});
        const QString conf = m_tmp.filePath(QStringLiteral("zezozida.ini"));
        writeFile(conf, "[General]\nDB=" + path().toUtf8() + "/\nEXE=/usr/bin/zezozida\n");
        m_oldConf = qgetenv("ZEZOZIDA_CONF");
        m_oldXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("ZEZOZIDA_CONF", conf.toUtf8());
        qputenv("XDG_CONFIG_HOME", m_tmp.filePath(QStringLiteral("config")).toUtf8());
        m_ok = true;
    }
    ~DataDir()
    {
        qputenv("ZEZOZIDA_CONF", m_oldConf);
        qputenv("XDG_CONFIG_HOME", m_oldXdg);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;

    bool ok() const { return m_ok; }
    QString path() const { return m_tmp.filePath(QStringLiteral("data")); }
    QString file(const QString& name) const { return QDir(path()).filePath(name); }
    QByteArray log() const { return readFile(file(QStringLiteral("KTErrLog.txt"))); }

    // Files the compaction must never leave behind.
    QStringList leftovers() const
    {
        return QDir(path()).entryList({QStringLiteral("*.mdb2"), QStringLiteral("*.mdb3")}, QDir::Files);
    }

    // PRAGMA integrity_check of one file.
    static QString integrity(const QString& path)
    {
        try {
            auto con = zz::db::ConnectionFactory::openPlain(path, true);
            return con->scalar(QStringLiteral("PRAGMA integrity_check;")).toString();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

    // Overwrites the start of a file so that it is no database any more.
    bool damage(const QString& name) const
    {
        QFile f(file(name));
        if (!f.open(QIODevice::ReadWrite))
            return false;
        return f.write(QByteArray(512, 'x')) == 512;
    }

private:
    QTemporaryDir m_tmp;
    bool m_ok = false;
    QByteArray m_oldConf, m_oldXdg;
};

// Writes random bytes over `pages` whole pages (of 4096 bytes) of a database
// from page `from` on: SQLite still opens the file, its checks fail.
inline bool scramblePages(const QString& path, int from, int pages)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || f.size() < qint64(from + pages) * 4096 || !f.seek(qint64(from) * 4096))
        return false;
    QByteArray noise(4096 * pages, '\0');
    quint32 x = 88172645u;
    for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return f.write(noise) == noise.size();
}

} // namespace zztest

#define ZZ_REQUIRE_SHIPPED(dd)                                             \
    if (!(dd).ok())                                                        \
    GTEST_SKIP() << "shipped databases not generated"

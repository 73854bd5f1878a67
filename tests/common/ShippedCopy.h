#pragma once
// The shipped databases copied into a scratch folder and prepared the way the
// program prepares them at start: the work files made from their pristine
// copies and every link of the catalogue created on the main database.

#include "common/TestSupport.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <memory>
#include <vector>

namespace zztest {

inline bool linkDataFolder(const QString& dir, QString* why = nullptr);

// Copies and links the shipped databases into dir; false with the reason when
// they were not generated or a step failed.
inline bool linkShippedCopy(const QString& dir, QString* why = nullptr)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString shipped = shippedDir();
    if (shipped.isEmpty() || !QFileInfo::exists(QDir(shipped).filePath(QStringLiteral("Kaltri2.mdb"))))
        return fail(QStringLiteral("shipped databases not generated"));
    const QDir from(shipped), to(dir);
    for (const QString& f : from.entryList({QStringLiteral("*.mdb")}, QDir::Files)) {
        if (!QFile::copy(from.filePath(f), to.filePath(f)))
            return fail(QStringLiteral("cannot copy ") + f);
        QFile(to.filePath(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return linkDataFolder(dir, why);
}

// Links a folder that holds the shipped set's files (a restored one too):
// the work files from their pristine copies, every link of the catalogue.
inline bool linkDataFolder(const QString& dir, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QDir to(dir);
    for (const char* work : {"Kaltri", "KTWorks"}) {
        const QString name = QString::fromLatin1(work);
        QFile::remove(to.filePath(name + QStringLiteral(".mdb")));
        if (!QFile::copy(to.filePath(name + QStringLiteral("2.mdb")), to.filePath(name + QStringLiteral(".mdb"))))
            return fail(QStringLiteral("cannot make ") + name + QStringLiteral(".mdb"));
        QFile(to.filePath(name + QStringLiteral(".mdb"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    try {
        zz::db::RowSet catalogue;
        {
            auto cat = zz::db::ConnectionFactory::openPlain(to.filePath(QStringLiteral("KTTables.mdb")), true);
            catalogue = cat->query(QStringLiteral("SELECT TableName, LinkName, DBName FROM Tables ORDER BY rowid"));
        }
        std::vector<zz::db::LinkInfo> links;
        for (int i = 0; i < catalogue.count(); ++i)
            links.push_back({catalogue.toText(i, "LinkName"), catalogue.toText(i, "DBName"),
                             catalogue.toText(i, "TableName"), true});
        zz::db::ConnectionFactory::openPlain(to.filePath(QStringLiteral("Kaltri.mdb")))->createLinks(links);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}

// A linked copy in dir with the program's connection on it; null when it
// could not be made.
inline std::unique_ptr<zz::db::Connection> openShippedCopy(const QString& dir, QString* why = nullptr)
{
    if (!linkShippedCopy(dir, why))
        return nullptr;
    return zz::db::ConnectionFactory::open(QDir(dir).filePath(QStringLiteral("Kaltri.mdb")));
}

} // namespace zztest

#pragma once
// Data for the damage tests: a person and a diary whose rows fill pages of
// their own, damage written under a file that a clean-exit stamp cannot
// see, and a backup whose member no longer matches its digest.

#include "StartupFixture.h"
#include "core/backup/TBackupFile.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

namespace zztest {

// A diary whose one day (today, where the diary opens) holds enough food
// rows to fill pages of their own.
inline QString seed()
{
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString sql = QStringLiteral(
        "INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES "
        "(50, '記録', '2026-01-01 00:00:00', 2, 0, '%1');"
        "INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES "
        "(50, '%1', 21, ' ', '%1 00:00:00', 3, 0);"
        "INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES "
        "(50, 21, 1, 1, 1, 'ごはん', 1, '%1 00:00:00', '');").arg(day);
    for (int i = 0; i < 600; ++i)
        sql += QStringLiteral("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                              "VALUES (50, 21, 1, 1, %1, '01001', 1, %2, %2, 1);")
                   .arg(i)
                   .arg(10 + i % 7);
    return sql;
}

// A person (code 70) whose diary (code 60) holds one dish today, written
// before the larger diary of seed() so that its rows stay on pages of
// their own.
inline QString seedPerson()
{
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral(
               "INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES "
               "(70, '佐藤', '2026-01-01 00:00:00', 5, 0, 60);"
               "INSERT INTO ParsonalData (Parson, age, sex, tall, weight) VALUES (70, 30, 1, 160, 52);"
               "INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES "
               "(60, '佐藤', '2026-01-01 00:00:00', 9, 0, '%1');"
               "INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES "
               "(60, '%1', 31, ' ', '%1 00:00:00', 3, 0);"
               "INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES "
               "(60, 31, 1, 1, 1, 'みそ汁', 1, '%1 00:00:00', '');"
               "INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES "
               "(60, 31, 1, 1, 0, '01001', 1, 150, 150, 1);")
        .arg(day);
}

inline const QString kNoDbstat = QStringLiteral("SQLite without dbstat");

// Overwrites the last page of the rows `where` names (a dbstat condition) in
// place and puts the file's times back, its size and inode kept: damage a
// clean-exit stamp cannot see. Empty when done, kNoDbstat when SQLite cannot
// name the pages, else what failed.
inline QString damageUnseen(const QString& file, const QString& where)
{
    qint64 page = 0;
    try {
        auto con = zz::db::ConnectionFactory::openPlain(file, true);
        page = con->scalar(QStringLiteral("SELECT max(pageno) FROM dbstat WHERE ") + where).toLongLong();
    } catch (const std::exception&) {
        return kNoDbstat;
    }
    if (page <= 1)
        return QStringLiteral("no page beyond the first: ") + where;
    const QByteArray native = QFile::encodeName(file);
    struct stat before{};
    if (::stat(native.constData(), &before) != 0 || !scramblePages(file, int(page - 1), 1))
        return QStringLiteral("page not overwritten");
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    struct stat after{};
    if (::utimensat(AT_FDCWD, native.constData(), times, 0) != 0 || ::stat(native.constData(), &after) != 0)
        return QStringLiteral("times not put back");
    if (after.st_ino != before.st_ino || after.st_size != before.st_size)
        return QStringLiteral("the file was replaced or resized");
    return {};
}

// Flips a byte in the middle of a member's bytes in a backup file: its
// digest no longer matches.
inline bool spoilMember(const QString& backup, const QString& member)
{
    QFile f(backup);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = f.readAll();
    if (bytes.size() < zz::ktb::HeaderSize)
        return false;
    const zz::ktb::Header h = zz::ktb::decodeHeader(bytes);
    qint64 at = zz::ktb::HeaderSize + qint64(zz::ktb::EntrySize) * h.count;
    for (int i = 0; i < h.count; ++i) {
        const TBKFileInfo e = zz::ktb::decodeEntry(bytes.mid(zz::ktb::HeaderSize + i * zz::ktb::EntrySize));
        if (e.FileName == member && at + e.FileSize <= bytes.size()) {
            const qint64 middle = at + e.FileSize / 2;
            const char flipped = char(bytes[middle] ^ 0x5a);
            return f.seek(middle) && f.write(&flipped, 1) == 1;
        }
        at += e.FileSize;
    }
    return false;
}

} // namespace zztest

#pragma once
// Where the benchmarks find the shipped databases and keep the data folders
// they build, and whether and how large the large folder is: one set of
// environment variables for every benchmark program; and the folders
// themselves, built once and shared by every benchmark program:
// - shipped: the shipped databases;
// - large-<N>mb: the shipped data with about N MB of diaries
//   (ZZ_BENCH_LARGE_MB, 500 unless given), two years each in the shape of a
//   person's diary (a day menu a day, three meals of 27 real foods), one
//   person per diary, and 20,000 dishes (half in the top folder, half over
//   folders);
// - dishes-<N>-one / -spread: the shipped data with N dishes, all in the top
//   folder or all over folders.
// They are kept under <build>/bench-fixtures/data (ZZ_BENCH_FIXTURES names
// another root) and built anew when the shipped databases or the way they
// are built change. A benchmark that writes works on a copy.

#include "platform/db/Database.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>

namespace zzbench {

// The shipped databases (ZZ_SHIPPED_DIR, else the build's own).
inline QString shippedDir()
{
    const QByteArray env = qgetenv("ZZ_SHIPPED_DIR");
    return env.isEmpty() ? QStringLiteral(ZZ_BINARY_DIR "/shipped") : QString::fromLocal8Bit(env);
}

// The folder a benchmark builds its data folders in: <name> below
// ZZ_BENCH_FIXTURES, else below bench-fixtures of the build.
inline QString fixtureRoot(const QString& name)
{
    const QByteArray env = qgetenv("ZZ_BENCH_FIXTURES");
    return (env.isEmpty() ? QStringLiteral(ZZ_BINARY_DIR "/bench-fixtures") : QString::fromLocal8Bit(env))
        + QLatin1Char('/') + name;
}

// ZZ_BENCH_LARGE=0 leaves the large folder out.
inline bool largeWanted()
{
    return qgetenv("ZZ_BENCH_LARGE") != "0";
}

// The large folder's diaries in MB (ZZ_BENCH_LARGE_MB, 500 unless given).
inline int largeMb()
{
    const QByteArray env = qgetenv("ZZ_BENCH_LARGE_MB");
    return env.isEmpty() ? 500 : std::max(1, env.toInt());
}

// Made anew when the way the folders are built changes.
inline constexpr char kFixtureVersion[] = "data-folder-1";
inline constexpr int kDishesPerFolder = 100;
inline constexpr int kFoldersPerGroup = 10;
inline constexpr int kDiaryDays = 730;
inline constexpr int kFoodsPerMeal = 27;

inline QStringList shippedFiles()
{
    return QDir(shippedDir()).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
}

// What a built folder was made from: a new generation of the shipped
// databases makes the folders anew.
inline QByteArray shippedStamp()
{
    QByteArray s = kFixtureVersion;
    for (const QString& f : shippedFiles()) {
        const QFileInfo fi(QDir(shippedDir()).filePath(f));
        s += ' ' + f.toUtf8() + ':' + QByteArray::number(fi.size()) + ':'
             + QByteArray::number(fi.lastModified().toMSecsSinceEpoch());
    }
    return QCryptographicHash::hash(s, QCryptographicHash::Sha1).toHex();
}

inline bool copyShipped(const QString& dir)
{
    const QStringList files = shippedFiles();
    if (files.isEmpty())
        return false;
    for (const QString& f : files)
        if (!QFile::copy(QDir(shippedDir()).filePath(f), QDir(dir).filePath(f)))
            return false;
    for (const QString& f : QDir(dir).entryList(QDir::Files))
        QFile(QDir(dir).filePath(f)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile log(QDir(dir).filePath(QStringLiteral("KTErrLog.txt")));
    return log.open(QIODevice::WriteOnly);
}

// A connection for building rows fast: nothing of the build is kept if it
// stops half way (the folder is built aside and renamed when whole).
inline std::unique_ptr<zz::db::Connection> builder(const QString& file)
{
    auto c = zz::db::ConnectionFactory::openPlain(file);
    c->execute(QStringLiteral("PRAGMA synchronous = OFF"));
    c->execute(QStringLiteral("PRAGMA cache_size = -262144"));
    c->execute(QStringLiteral("ATTACH ? AS f"), {QDir(QFileInfo(file).path()).filePath(QStringLiteral("ZMSTF.mdb"))});
    // Real foods with a portion unit, numbered from 0.
    c->execute(QStringLiteral("CREATE TEMP TABLE foods (n INTEGER PRIMARY KEY, PecNo INTEGER, Code TEXT, tan INTEGER)"));
    c->execute(QStringLiteral(
        "INSERT INTO foods SELECT row_number() OVER (ORDER BY z.PecNo) - 1, z.PecNo, z.Code, "
        "(SELECT MIN(t.tan_cd) FROM f.tan_m t WHERE t.PecNo = z.PecNo) FROM f.zmst z "
        "WHERE EXISTS (SELECT 1 FROM f.tan_m t WHERE t.PecNo = z.PecNo)"));
    return c;
}

// count dishes in the dish library: the first inTop in the top folder, the
// others a hundred to a folder, ten folders to a group folder.
inline bool addDishes(const QString& dir, int count, int inTop)
{
    auto c = builder(QDir(dir).filePath(QStringLiteral("KTR.mdb")));
    const qint64 foods = c->scalar(QStringLiteral("SELECT count(*) FROM foods")).toLongLong();
    if (foods == 0)
        return false;
    const qint64 base = std::max<qint64>(15, c->scalar(QStringLiteral("SELECT IFNULL(MAX(Code), 0) + 1 FROM Ry_Lib")).toLongLong());
    const int spread = count - inTop;
    const int folders = (spread + kDishesPerFolder - 1) / kDishesPerFolder;
    const int groups = (folders + kFoldersPerGroup - 1) / kFoldersPerGroup;
    const qint64 folderBase = base + groups;
    const qint64 dishBase = folderBase + folders;
    zz::db::Transaction tx(*c);
    // (A recursive count starts with its first row whatever the bound.)
    if (groups > 0)
        c->execute(QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM g WHERE i + 1 < ?2) "
                                  "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                                  "SELECT ?1 + i, 'グループ' || (i + 1), 1, '2025-01-01 09:00:00', 1, 0, NULL FROM g"),
                   {base, groups});
    if (folders > 0)
        c->execute(QStringLiteral("WITH RECURSIVE g(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM g WHERE i + 1 < ?2) "
                                  "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                                  "SELECT ?1 + i, 'フォルダ' || (i + 1), 1, '2025-01-01 09:00:00', 1, ?3 + i / ?4, NULL FROM g"),
                   {folderBase, folders, base, kFoldersPerGroup});
    c->execute(QStringLiteral(
                   "WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i + 1 < ?2) "
                   "INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                   "SELECT ?1 + i, '料理' || (i + 1), 1 + i % 4, '2025-01-01 12:00:00', 4, "
                   "CASE WHEN i < ?3 THEN 0 ELSE ?4 + (i - ?3) / ?5 END, 'メモ' || i FROM d"),
               {dishBase, count, inTop, folderBase, kDishesPerFolder});
    // Five to twelve ingredients a dish.
    c->execute(QStringLiteral(
                   "WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i + 1 < ?2), "
                   "s(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM s WHERE k + 1 < 12) "
                   "INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                   "SELECT ?1 + d.i, f.Code, f.PecNo, s.k, 1 + (d.i * 7 + s.k * 13) % 5, 1 + (d.i * 7 + s.k * 13) % 5, f.tan "
                   "FROM d JOIN s ON s.k < 5 + d.i % 8 JOIN foods f ON f.n = (d.i * 7919 + s.k * 104729) % ?3"),
               {dishBase, count, foods});
    tx.commit();
    return true;
}

// Diaries of two years each, one person each, until the diaries' file
// reaches megabytes.
inline bool addDiaries(const QString& dir, int megabytes)
{
    const QString diaryFile = QDir(dir).filePath(QStringLiteral("KTC.mdb"));
    auto c = builder(diaryFile);
    auto persons = zz::db::ConnectionFactory::openPlain(QDir(dir).filePath(QStringLiteral("KTP.mdb")));
    const qint64 foods = c->scalar(QStringLiteral("SELECT count(*) FROM foods")).toLongLong();
    if (foods == 0)
        return false;
    qint64 diary = std::max<qint64>(15, c->scalar(QStringLiteral("SELECT IFNULL(MAX(Code), 0) + 1 FROM Diary")).toLongLong());
    qint64 person = std::max<qint64>(15, persons->scalar(QStringLiteral("SELECT IFNULL(MAX(Code), 0) + 1 FROM Parson")).toLongLong());
    auto bytes = [&] {
        return c->scalar(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size()")).toLongLong();
    };
    const QString days = QStringLiteral("WITH RECURSIVE d(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM d WHERE i + 1 < %1) ")
                             .arg(kDiaryDays);
    const QString meals = QStringLiteral(", m(meal) AS (VALUES (1), (2), (3)) ");
    const QString dayText = QStringLiteral("date('2023-01-01', '+' || d.i || ' days')");
    while (bytes() < qint64(megabytes) * 1024 * 1024) {
        zz::db::Transaction tx(*c);
        c->execute(QStringLiteral("INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) "
                                  "VALUES (?1, '日誌' || ?1, '2023-01-01 08:00:00', 9, 0, '2023-01-01')"),
                   {diary});
        c->execute(days + QStringLiteral("INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) "
                                         "SELECT ?1, %1, 15 + d.i, ' ', %1 || ' 00:00:00', 3, 0 FROM d")
                              .arg(dayText),
                   {diary});
        c->execute(days + meals
                       + QStringLiteral("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                                        "SELECT ?1, 15 + d.i, 1, 14 + m.meal, m.meal, '料理', 1, %1 || ' 00:00:00', '' "
                                        "FROM d, m")
                             .arg(dayText),
                   {diary});
        c->execute(days + meals
                       + QStringLiteral(", s(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM s WHERE k + 1 < %1) "
                                        "INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                                        "SELECT ?1, 15 + d.i, m.meal, 14 + m.meal, s.k, f.Code, f.PecNo, %2, %2, f.tan "
                                        "FROM d, m, s "
                                        "JOIN foods f ON f.n = (?1 * 7919 + d.i * 104729 + m.meal * 1299709 + s.k * 15485863) % ?2")
                             .arg(kFoodsPerMeal)
                             .arg(QStringLiteral("(1.0 + ((?1 * 31 + d.i * 17 + m.meal * 7 + s.k * 13) % 1990) / 10.0)")),
                   {diary, foods});
        tx.commit();
        persons->execute(QStringLiteral("INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) "
                                        "VALUES (?1, '対象者' || ?1, '2023-01-01 08:00:00', 5, 0, ?2)"),
                         {person, diary});
        persons->execute(QStringLiteral("INSERT INTO ParsonalData (Parson, age, sex, tall, weight) VALUES (?1, 30, 1, 160, 55)"),
                         {person});
        ++diary;
        ++person;
    }
    return true;
}

// A data folder under the fixture root, built by make the first time (aside,
// then renamed into place) and kept; empty when it cannot be made.
inline QString dataFolder(const QString& name, const std::function<bool(const QString&)>& make)
{
    const QDir root(fixtureRoot(QStringLiteral("data")));
    const QString dir = root.filePath(name);
    const QString stampFile = QDir(dir).filePath(QStringLiteral("fixture.stamp"));
    const QByteArray stamp = shippedStamp() + ' ' + name.toUtf8();
    {
        QFile f(stampFile);
        if (f.open(QIODevice::ReadOnly) && f.readAll() == stamp)
            return dir;
    }
    static QSet<QString> failed; // tried once in this run
    if (shippedFiles().isEmpty() || failed.contains(name))
        return {};
    failed.insert(name);
    QDir(dir).removeRecursively();
    const QString part = dir + QStringLiteral(".part");
    QDir(part).removeRecursively();
    if (!QDir().mkpath(part))
        return {};
    std::fprintf(stderr, "building the data folder %s ...\n", qPrintable(dir));
    QElapsedTimer t;
    t.start();
    try {
        if (!copyShipped(part) || !make(part))
            return {};
    } catch (const std::exception& e) {
        std::fprintf(stderr, "building %s failed: %s\n", qPrintable(name), e.what());
        return {};
    }
    QFile f(QDir(part).filePath(QStringLiteral("fixture.stamp")));
    if (!f.open(QIODevice::WriteOnly) || f.write(stamp) != stamp.size())
        return {};
    f.close();
    if (!QDir().rename(part, dir))
        return {};
    std::fprintf(stderr, "built in %.1f s\n", double(t.elapsed()) / 1000.0);
    failed.remove(name);
    return dir;
}

inline QString shippedFolder()
{
    return dataFolder(QStringLiteral("shipped"), [](const QString&) { return true; });
}

inline QString dishFolder(int dishes, bool spread)
{
    return dataFolder(QStringLiteral("dishes-%1-%2").arg(dishes).arg(QLatin1String(spread ? "spread" : "one")),
                   [=](const QString& dir) { return addDishes(dir, dishes, spread ? 0 : dishes); });
}

inline QString largeFolder()
{
    const int mb = largeMb();
    return dataFolder(QStringLiteral("large-%1mb").arg(mb), [=](const QString& dir) {
        return addDishes(dir, 20000, 10000) && addDiaries(dir, mb);
    });
}

} // namespace zzbench

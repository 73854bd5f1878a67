/*
 * Provides the shared fuzzing setup: a scratch folder, a message hook that never waits for input,
 * a data folder with its document libraries, two own foods and a tiny backup edition. Installation
 * is used in a fixed order: open() copies the shipped databases and builds the environment on the
 * connection, then loadLibraries() builds the libraries on that environment, and the destructor
 * takes them down in reverse. The backup helpers all derive from backupFiles(), so the layout, the
 * schema and the written edition name the same files and tables.
 */
#include "FuzzSupport.h"

#include "ShippedCopy.h"

#include "core/messages/MsgDialogs.h"
#include "documents/TDiFiles.h"
#include "documents/TKoFiles.h"
#include "documents/TPDataFiles.h"
#include "documents/TRyouriFiles.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace zzfuzz {

void broken(const QString& what)
{
    // Flushed by hand because abort ends the process without running exit handlers or flushing
    // streams.
    std::fprintf(stderr, "fuzz check failed: %s\n", what.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

std::unique_ptr<QTemporaryDir> scratchDir()
{
    const QString shm = QStringLiteral("/dev/shm");
    // Falls back to the default temporary folder when /dev/shm is missing or read-only, or when
    // the folder cannot be made there.
    if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()) {
        auto d = std::make_unique<QTemporaryDir>(shm + QStringLiteral("/zzfuzz-XXXXXX"));
        if (d->isValid())
            return d;
    }
    return std::make_unique<QTemporaryDir>();
}

void answerMessages()
{
    // Every request gets mrOk back at once, so no reader blocks on a dialog during a run.
    zz::setMsgDialogHook([](const zz::MsgRequest&) { return int(zz::mrOk); });
}

Installation::Installation() = default;
Installation::~Installation()
{
    // Libraries before the connection they read through.
    persons.reset();
    // diaries goes after persons, which holds a raw pointer to it from loadLibraries().
    diaries.reset();
    menus.reset();
    dishes.reset();
    env.reset();
    con.reset();
}

// On failure con stays null and env is never made, so loadLibraries() must not be called after a
// false return.
bool Installation::open(const QString& dir)
{
    // The shipped databases of this fuzz build.
    qputenv("ZZ_SHIPPED_DIR", QByteArray(ZZ_FUZZ_SHIPPED_DIR));
    QString why;
    con = zztest::openShippedCopy(dir, &why);
    if (!con) {
        std::fprintf(stderr, "cannot prepare the data folder: %s\n", why.toLocal8Bit().constData());
        return false;
    }
    // env keeps a reference to *con, which is why the destructor resets env before con.
    env = std::make_unique<FuzzEnv>(*con);
    return true;
}

void Installation::loadLibraries()
{
    // All four libraries read through env; diaries must exist before persons, which is handed
    // diaries.get().
    dishes = std::make_unique<TRyouriFiles>(*env, QString());
    menus = std::make_unique<TKoFiles>(*env, QString());
    diaries = std::make_unique<TDiFiles>(*env, QString());
    persons = std::make_unique<TPDataFiles>(*env, QString(), diaries.get());
}

void addOwnFoods(zz::db::Connection& c)
{
    // The same column list FuzzEnv reports, so the inserted rows fit what the libraries expect.
    const QStringList cols = zz::defaultNutrientColumns();
    const auto add = [&](const QString& code, qint32 pecNo, const QString& name) {
        // Code, PecNo, Name and Ref 10.0 come first, then one value per nutrient column: with
        // three columns they are 0, 1.5 and 3.0.
        QVariantList v{code, pecNo, name, 10.0};
        for (int i = 0; i < cols.size(); ++i)
            v << 1.5 * i;
        // %2 yields one ", ?" per column: with three columns the statement has 4 + 3 placeholders
        // for the 7 values in v.
        c.execute(QStringLiteral("INSERT INTO zmst (Code, PecNo, Name, Ref, %1) VALUES (?, ?, ?, ?%2);")
                      .arg(cols.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(cols.size())),
                  v);
        // Each food gets unit 1, "g", weighing 1.
        c.execute(QStringLiteral("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) "
                                 "VALUES (?, ?, 1, 'g', 1, 1);"),
                  {code, pecNo});
    };
    add(QStringLiteral("90001"), 90001, QStringLiteral("じゃがいも　自家製"));
    // Food 90001 alone gets a second unit, code 3 in order 2, weighing 150.
    c.execute(QStringLiteral("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) "
                             "VALUES ('90001', 90001, 3, '個', 2, 150);"));
    add(QStringLiteral("90002"), 90002, QStringLiteral("牛肉特選サーロイン"));
}

const QStringList& backupFiles()
{
    // A function-local static, so the list is built once and the returned reference stays valid.
    static const QStringList files{QStringLiteral("A.mdb"), QStringLiteral("B.mdb")};
    return files;
}

const zz::backup::FileLayouts& backupLayout()
{
    static const zz::backup::FileLayouts layout = [] {
        zz::backup::FileLayouts l;
        for (const QString& f : backupFiles())
            l[f] = {{QStringLiteral("Dummy"), {QStringLiteral("id")}},
                    {QStringLiteral("T"), {QStringLiteral("k"), QStringLiteral("v")}}};
        return l;
    }();
    return layout;
}

const zz::backup::FileSchemas& backupSchema()
{
    static const zz::backup::FileSchemas schema = [] {
        zz::backup::FileSchemas s;
        for (const QString& f : backupFiles())
            s[f] = {QStringLiteral("CREATE TABLE Dummy (id INTEGER)"),
                    QStringLiteral("CREATE TABLE T (k INTEGER PRIMARY KEY, v TEXT)"),
                    QStringLiteral("CREATE INDEX T_v ON T (v)")};
        return s;
    }();
    return schema;
}

// Errors from any statement are caught as std::exception and give false; files written before the
// failure stay in dir.
bool makeBackupEdition(const QString& dir)
{
    try {
        int n = 0;
        for (const QString& f : backupFiles()) {
            auto con = zz::db::ConnectionFactory::createNew(QDir(dir).filePath(f));
            for (const QString& sql : backupSchema().value(f))
                con->execute(sql);
            // n grows per file, so A.mdb gets rows A0 to A2 and B.mdb gets B0 to B3, with k
            // assigned by the INTEGER PRIMARY KEY.
            for (int i = 0; i < 3 + n; ++i)
                con->execute(QStringLiteral("INSERT INTO T (v) VALUES (?)"), {f + QString::number(i)});
            ++n;
        }
        // The live folder's table catalogue, as the program's has one (the
        // reader checks each member against backupLayout()).
        auto cat = zz::db::ConnectionFactory::createNew(QDir(dir).filePath(QStringLiteral("KTTables.mdb")));
        cat->execute(QStringLiteral("CREATE TABLE Tables (TableName TEXT, LinkName TEXT, DBName TEXT)"));
        for (const QString& f : backupFiles())
            cat->execute(QStringLiteral("INSERT INTO Tables VALUES ('T', ?1, ?2)"), {QStringLiteral("T_") + f, f});
        return true;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot write the backup edition: %s\n", e.what());
        return false;
    }
}

} // namespace zzfuzz

// The Access reader on real files, when the sample files are beside the
// checkout: table names with umlauts, Latin-1 text of a code page 1252 file,
// row counts, and dates far from the epoch read as their day numbers.

#include "exchange/Materialiser.h"
#include "exchange/MdbForeignDatabase.h"
#include "platform/db/Database.h"

#include "ForeignFixtures.h"
#include "LogCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zz;

namespace {

// Joins the sample name onto the samples folder and returns an empty path when no folder was
// found, so REQUIRE_SAMPLE skips on either an empty path or a missing file.
QString sample(const char* name)
{
    const QString dir = zztest::accessSamplesDir();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QString::fromLatin1(name));
}

// Skips the test instead of failing it when the sample is absent. It expands to an unbraced
// if-statement, so it must stand alone as a statement and must not be followed by an else.
#define REQUIRE_SAMPLE(path)                                                                                   \
    if ((path).isEmpty() || !QFile::exists(path))                                                              \
    GTEST_SKIP() << "sample Access files not found (set ZZ_ACCESS_SAMPLES or place shared/data/access-samples " \
                    "beside the checkout)"

// Collects every row of a table. The callback returns true for each row so that the reader keeps
// going to the end, and each row is copied into the vector.
std::vector<ForeignRow> allRows(ForeignDatabase& db, const QString& table)
{
    std::vector<ForeignRow> rows;
    db.readRows(table, [&](const ForeignRow& r) {
        rows.push_back(r);
        return true;
    });
    return rows;
}

// Returns the column's position in the order columns() lists them, which is the index used into
// each ForeignRow. The name must match exactly, with case counting, and the result is -1 when no
// column has it.
int columnOf(ForeignDatabase& db, const QString& table, const QString& name)
{
    const auto cols = db.columns(table);
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name == name)
            return int(i);
    return -1;
}

} // namespace

TEST(AccessSamplesSmoke, NorthwindTablesAndLatinText)
{
    const QString path = sample("nwind.mdb");
    REQUIRE_SAMPLE(path);
    auto db = ForeignDatabase::open(path);
    // The code-page and Jet-version checks below exist only on the Access reader, so open must
    // have chosen it for this .mdb file.
    const auto* mdb = dynamic_cast<MdbForeignDatabase*>(db.get());
    ASSERT_NE(mdb, nullptr);
    // A Western file: libmdb's own character set for it, not the Japanese one.
    EXPECT_EQ(mdb->codePage(), 1252u);
    EXPECT_TRUE(MdbForeignDatabase::jet3Charset(mdb->jetVersion(), mdb->codePage()).isEmpty());
    const QStringList tables = db->tables();
    // The umlaut matches only if table names are decoded with the file's code page. On failure,
    // every table read is listed.
    EXPECT_TRUE(tables.contains(QStringLiteral("Umsätze"))) << tables.join(u',').toStdString();
    // Tables whose names begin with "MSys" must not be offered for import.
    EXPECT_FALSE(std::any_of(tables.begin(), tables.end(), [](const QString& t) { return t.startsWith("MSys"); }));

    const auto rows = allRows(*db, QStringLiteral("Customers"));
    // The sample's Customers table holds 91 rows, so a smaller count means the reader stopped
    // early.
    EXPECT_EQ(rows.size(), 91u);
    const int company = columnOf(*db, QStringLiteral("Customers"), QStringLiteral("CompanyName"));
    ASSERT_GE(company, 0);
    // get_if skips a NULL or non-text cell instead of throwing. The accented name matches only if
    // the code page 1252 bytes became the right Unicode characters.
    const bool found = std::any_of(rows.begin(), rows.end(), [&](const ForeignRow& r) {
        const auto* s = std::get_if<QString>(&r[company]);
        return s && *s == QStringLiteral("Océano Atlántico Ltda.");
    });
    EXPECT_TRUE(found);
}

TEST(AccessSamplesSmoke, NorthwindMaterialisesIntoTheImportDatabase)
{
    const QString path = sample("nwind.mdb");
    REQUIRE_SAMPLE(path);
    // A temporary folder gives each run a fresh import database.
    QTemporaryDir dir;
    zztest::LogCapture log;
    auto db = ForeignDatabase::open(path);
    Materialiser m(dir.path());
    ASSERT_TRUE(m.Reset());
    // "customers" and "Customers" differ only in case, which SQLite ignores for ASCII table names,
    // so the count query below finds the table either way.
    ASSERT_TRUE(m.Copy(*db, QStringLiteral("customers"), QStringLiteral("Customers"))) << m.lastError().toStdString();
    // A name with a non-ASCII letter must survive as an SQLite identifier. lastError is printed if
    // the copy fails.
    ASSERT_TRUE(m.Copy(*db, QStringLiteral("Umsätze"), QStringLiteral("Umsätze"))) << m.lastError().toStdString();
    auto con = db::ConnectionFactory::openPlain(m.path(), true);
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT count(*) FROM Customers")).toInt(), 91);
    // Binding the name as ?1 keeps its accents out of the SQL text, and exactly one match shows it
    // was stored once and unchanged.
    EXPECT_EQ(con->scalar(QStringLiteral("SELECT count(*) FROM Customers WHERE CompanyName=?1"),
                          {QStringLiteral("Océano Atlántico Ltda.")})
                  .toInt(),
              1);
}

TEST(AccessSamplesSmoke, DatesFarFromTheEpochKeepTheirDayNumbers)
{
    const QString path = sample("DateTestDatabase.mdb");
    REQUIRE_SAMPLE(path);
    auto db = ForeignDatabase::open(path);
    std::vector<double> days;
    // Every column of every table is scanned, and the day count of any cell the reader typed as
    // OleDays is gathered.
    for (const QString& t : db->tables()) {
        const auto cols = db->columns(t);
        for (const ForeignRow& r : allRows(*db, t))
            for (size_t i = 0; i < cols.size(); ++i)
                if (const auto* d = std::get_if<OleDays>(&r[i]))
                    days.push_back(d->days);
    }
    // Each wanted day number must appear at least once. Exact comparison of doubles works here
    // because these are whole numbers.
    for (double want : {44532.0, 2958101.0, -728.0})
        EXPECT_NE(std::find(days.begin(), days.end(), want), days.end()) << want;
    // The text the import database keeps for them.
    EXPECT_EQ(oleDaysText(OleDays{2958101}), QStringLiteral("9999-01-01 00:00:00"));
    // Negative counts run back from the 1899-12-30 epoch. 1898 has 365 days and 1899 has 363 days
    // before the 30th, so -728 lands on 1898-01-01.
    EXPECT_EQ(oleDaysText(OleDays{-728}), QStringLiteral("1898-01-01 00:00:00"));
    EXPECT_EQ(oleDaysText(OleDays{44532}), QStringLiteral("2021-12-02 00:00:00"));
}

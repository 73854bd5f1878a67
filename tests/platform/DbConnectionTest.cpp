// Connection, statements, row sets, literal helpers, transactions, compaction.

#include "DbTestFiles.h"

#include <QLocale>
#include <QRegularExpression>

#include <atomic>
#include <clocale>
#include <future>
#include <thread>

using namespace zz::db;

namespace {

// Five columns of different kinds. Most inserts below fill only Code, so the other columns read
// back as NULL.
const char* kItems = "CREATE TABLE Items (Code INTEGER, Name TEXT, Qty REAL, Flag INTEGER, Day TEXT);";

} // namespace

// Both the writable and the read-only open are expected to set the same journal mode, synchronous
// level, 50-second busy timeout and foreign-key setting, and to provide a Now() SQL function.
TEST(DbConnection, EveryConnectionGetsTheSamePragmasAndNow)
{
    dbtest::Files f;
    const QString p = f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems));
    for (bool readOnly : {false, true}) {
        auto c = ConnectionFactory::open(p, readOnly);
        EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
        EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 50000);
        EXPECT_EQ(c->scalar(QStringLiteral("PRAGMA foreign_keys")).toInt(), 0);
        const QString now = c->scalar(QStringLiteral("SELECT Now()")).toString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(now).hasMatch())
            << now.toStdString();
        const QDateTime t = QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Within five seconds of the local clock, so a UTC text in any zone with an offset would
        // fail this bound.
        EXPECT_LE(std::abs(t.secsTo(QDateTime::currentDateTime())), 5); // local time, not UTC
    }
}

TEST(DbConnection, MissingOrForeignFileIsAnError)
{
    dbtest::Files f;
    try {
        ConnectionFactory::open(f.path(QStringLiteral("none.mdb")));
        FAIL() << "opened a missing file";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("none.mdb")));
    }
    // A failed open must leave no file behind at the missing path.
    EXPECT_FALSE(QFileInfo::exists(f.path(QStringLiteral("none.mdb")))); // nothing created
    // 4096 'J' bytes are no SQLite header, so open must reject the file rather than treat it as an
    // empty database.
    ASSERT_TRUE(zztest::writeFile(f.path(QStringLiteral("jet.mdb")), QByteArray(4096, 'J')));
    EXPECT_THROW(ConnectionFactory::open(f.path(QStringLiteral("jet.mdb"))), DbError);
    f.make(QStringLiteral("b.mdb"));
    // createNew refuses a path that already holds a database instead of overwriting it.
    EXPECT_THROW(ConnectionFactory::createNew(f.path(QStringLiteral("b.mdb"))), DbError);
}

TEST(DbConnection, StatementsRowSetsAndNullSafeGetters)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO Items VALUES (1, 'Rice', 150.5, 1, '2024-03-05')")), 1);
    // ?1 is bound from the list. execute returns the number of changed rows: 1 per insert, 2 for
    // the update of both rows, and 0 for an update matching nothing and for a CREATE TABLE.
    EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (?1)"), {2}), 1);
    EXPECT_EQ(c->execute(QStringLiteral("UPDATE Items SET Flag = 0")), 2);
    EXPECT_EQ(c->execute(QStringLiteral("UPDATE Items SET Flag = 1 WHERE Code = 99")), 0);
    EXPECT_EQ(c->execute(QStringLiteral("CREATE TABLE Other (x)")), 0);

    const RowSet r = c->query(QStringLiteral("SELECT * FROM Items ORDER BY Code"));
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.columns(), (QStringList{"Code", "Name", "Qty", "Flag", "Day"}));
    // Column lookup ignores case, and an unknown name gives -1 instead of throwing.
    EXPECT_EQ(r.columnIndex(QStringLiteral("qTY")), 2);
    EXPECT_EQ(r.columnIndex(QStringLiteral("Missing")), -1);
    EXPECT_EQ(r.toText(0, QStringLiteral("NAME")), QStringLiteral("Rice"));
    EXPECT_DOUBLE_EQ(r.toDouble(0, QStringLiteral("qty")), 150.5);
    EXPECT_EQ(r.toDate(0, QStringLiteral("Day")), QDate(2024, 3, 5));
    // Row 1 has NULL everywhere but Code.
    EXPECT_TRUE(r.isNull(1, QStringLiteral("Name")));
    // A NULL reads as an invalid QVariant. The typed getters give their empty value: an empty
    // text, 0, false, or an invalid date.
    EXPECT_FALSE(r.value(1, QStringLiteral("Name")).isValid());
    EXPECT_EQ(r.toText(1, QStringLiteral("Name")), QString());
    EXPECT_EQ(r.toInt(1, QStringLiteral("Qty")), 0);
    EXPECT_EQ(r.toDouble(1, QStringLiteral("Qty")), 0.0);
    EXPECT_FALSE(r.toBool(1, QStringLiteral("Day")));
    EXPECT_FALSE(r.toDate(1, QStringLiteral("Day")).isValid());
    // An unknown column name or a row past the end (only rows 0 and 1 exist) throws rather than
    // giving an empty value.
    EXPECT_THROW(r.value(0, QStringLiteral("Nope")), DbError);
    EXPECT_THROW(r.value(2, 0), DbError);

    EXPECT_EQ(c->scalar(QStringLiteral("SELECT max(Code) FROM Items")).toInt(), 2);
    // scalar gives an invalid QVariant both for a NULL value and for no row at all, so the two
    // cannot be told apart by the result.
    EXPECT_FALSE(c->scalar(QStringLiteral("SELECT Name FROM Items WHERE Code = 2")).isValid());
    EXPECT_FALSE(c->scalar(QStringLiteral("SELECT Name FROM Items WHERE Code = 7")).isValid());
    // insert is expected to return the new row's id: 3, after two rows.
    EXPECT_EQ(c->insert(QStringLiteral("INSERT INTO Items (Code) VALUES (3)")), 3);
    EXPECT_TRUE(c->tableExists(QStringLiteral("items")));
    EXPECT_FALSE(c->tableExists(QStringLiteral("Nothing")));
    // A placeholder with no value bound is an error rather than a NULL.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (?1)")), DbError); // parameter missing
}

// A large read a part at a time: every row once, in order, the columns of
// the whole set, in parts of the asked size; the receiver may run statements
// of its own between parts, and what it throws ends the read and leaves the
// connection usable.
TEST(DbConnection, RowsInPartsAreTheQuerysRowsInOrder)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    // One transaction around the 2500 inserts makes them a single commit.
    c->begin();
    for (int i = 1; i <= 2500; ++i)
        c->execute(QStringLiteral("INSERT INTO Items (Code, Name) VALUES (?1, ?2)"), {i, QStringLiteral("n%1").arg(i)});
    c->commit();
    const QString sql = QStringLiteral("SELECT Code, Name FROM Items ORDER BY Code");
    const RowSet whole = c->query(sql);
    // Part sizes: 1 gives 2500 parts of one row. 1000 gives parts of 1000, 1000 and 500. 2500
    // gives one full part. 4000 gives one part of 2500.
    for (const int per : {1, 1000, 2500, 4000}) {
        std::vector<int> sizes;
        QStringList names;
        c->queryInParts(sql, per, [&](const RowSet& part) {
            EXPECT_EQ(part.columns(), whole.columns());
            sizes.push_back(part.count());
            for (int r = 0; r < part.count(); ++r)
                names << part.toText(r, QStringLiteral("Name"));
            // A statement of the receiver's own between parts.
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Items")).toInt(), 2500);
        });
        ASSERT_EQ(names.size(), whole.count()) << per;
        for (int r = 0; r < whole.count(); ++r)
            ASSERT_EQ(names[r], whole.toText(r, QStringLiteral("Name"))) << per;
        // Division rounded up: (2500 + 999) / 1000 = 3 parts.
        const int parts = (2500 + per - 1) / per;
        ASSERT_EQ(int(sizes.size()), parts) << per;
        for (int i = 0; i < parts; ++i)
            EXPECT_EQ(sizes[size_t(i)], i + 1 < parts ? per : 2500 - per * (parts - 1)) << per;
    }
    int seen = 0;
    // In parts of 100 the receiver throws once seen reaches 300, on the third part. The exception
    // must come out unchanged. seen staying at 300 shows that no part arrived after the throw.
    EXPECT_THROW(c->queryInParts(sql, 100,
                                 [&](const RowSet& part) {
                                     seen += part.count();
                                     if (seen >= 300)
                                         throw std::runtime_error("stop");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(seen, 300);
    // After the abandoned read the connection still takes a write, and all 500 rows above 2000 are
    // deleted.
    EXPECT_EQ(c->execute(QStringLiteral("DELETE FROM Items WHERE Code > 2000")), 500);
    int after = 0;
    // 2000 rows in parts of 700 come as 700, 700 and 600.
    c->queryInParts(sql, 700, [&](const RowSet& part) { after += part.count(); });
    EXPECT_EQ(after, 2000);
    // A query with no rows must not call the receiver at all.
    c->queryInParts(QStringLiteral("SELECT Code FROM Items WHERE Code < 0"), 10,
                    [&](const RowSet&) { ADD_FAILURE() << "a part of no rows"; });
}

TEST(DbConnection, TypedGettersReadStoredValues)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb")));
    struct Case {
        const char* expr;
        qint64 i;
        double d;
        const char* text;
        bool b;
    };
    // Each stored value is read through all four getters. -1 is true because it is not zero. 2.5
    // as an integer is 3. The text '12' converts to numbers, while 'abc' gives 0 and false. 1e20
    // stops at the qint64 maximum and prints as "1e+20".
    const Case cases[] = {
        {"NULL", 0, 0.0, "", false},
        {"-1", -1, -1.0, "-1", true},   // an old-style True still reads true
        {"0", 0, 0.0, "0", false},
        {"2.5", 3, 2.5, "2.5", true},   // half away from zero
        {"'12'", 12, 12.0, "12", true},
        {"'abc'", 0, 0.0, "abc", false},
        {"1e20", std::numeric_limits<qint64>::max(), 1e20, "1e+20", true},
    };
    for (const Case& k : cases) {
        // Each case is the single row of SELECT <expr> AS v.
        const RowSet r = c->query(QStringLiteral("SELECT %1 AS v").arg(QLatin1String(k.expr)));
        SCOPED_TRACE(k.expr);
        EXPECT_EQ(r.toInt(0, QStringLiteral("v")), k.i);
        EXPECT_DOUBLE_EQ(r.toDouble(0, QStringLiteral("v")), k.d);
        EXPECT_EQ(r.toText(0, QStringLiteral("v")), QString::fromLatin1(k.text));
        EXPECT_EQ(r.toBool(0, QStringLiteral("v")), k.b);
    }
    const RowSet t = c->query(QStringLiteral("SELECT '2024-02-29 13:04:05' AS ts, '2024-02-29' AS d"));
    EXPECT_EQ(t.toDateTime(0, QStringLiteral("ts")), QDateTime(QDate(2024, 2, 29), QTime(13, 4, 5)));
    // toDate drops the time part of a timestamp, and a date-only text reads as a datetime at
    // midnight.
    EXPECT_EQ(t.toDate(0, QStringLiteral("ts")), QDate(2024, 2, 29));
    EXPECT_EQ(t.toDateTime(0, QStringLiteral("d")), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

TEST(DbConnection, UserTextReachesSqlOnlyAsData)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    // Each text goes in twice: as a bound parameter (codes 1 to 7) and as a literal from sqlText
    // (codes 101 to 107). A text that escaped its quotes would change the row count or drop the
    // table.
    const QStringList texts{
        QStringLiteral("O'Brien's \"rice\""),
        QStringLiteral("x'); DROP TABLE Items; --"),
        QStringLiteral("a; DELETE FROM Items"),
        QStringLiteral("-- comment /* not closed"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("ご飯；'--'"),
        QString(QStringLiteral("nul")) + QChar(0) + QStringLiteral("inside"),
    };
    int code = 0;
    for (const QString& t : texts) {
        c->execute(QStringLiteral("INSERT INTO Items (Code, Name) VALUES (?1, ?2)"), {++code, t});
        // sqlText doubles single quotes, as checked at the end. The text holding a NUL shows that
        // the helper keeps everything after it.
        c->execute(QStringLiteral("INSERT INTO Items (Code, Name) VALUES (%1, %2)").arg(sqlInt(100 + code), sqlText(t)));
    }
    ASSERT_TRUE(c->tableExists(QStringLiteral("Items")));
    // 14 rows: no text ran as an extra statement.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Items")).toInt(), 2 * texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT Name FROM Items WHERE Code = ?1"), {i + 1}).toString(), texts[i]);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT Name FROM Items WHERE Code = ?1"), {101 + i}).toString(), texts[i]);
        // A filter built with the literal helper finds exactly the same row.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Name = ") + sqlText(texts[i])).toInt(), 2);
    }
    EXPECT_EQ(sqlText(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(quoteIdent(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(DbConnection, OneStatementPerCall)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    // A text of two statements is refused as a whole. The count of 0 shows that not even its first
    // insert ran.
    EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (1); DROP TABLE Items")), DbError);
    EXPECT_TRUE(c->tableExists(QStringLiteral("Items")));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Items")).toInt(), 0);
    // A statement text that ends in ';' (or a comment) is one statement.
    EXPECT_EQ(c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (1); -- done\n ;")), 1);
    // Transactions only through the connection (its lock), never by statement.
    EXPECT_THROW(c->execute(QStringLiteral(" begin transaction")), DbError);
    EXPECT_THROW(c->execute(QStringLiteral("COMMIT")), DbError);
    // A script that begins a transaction without ending it is refused, and its insert is not kept.
    // A script with a matching BEGIN and COMMIT runs and leaves no transaction open.
    EXPECT_THROW(c->executeScript(QStringLiteral("BEGIN; INSERT INTO Items (Code) VALUES (5);")), DbError);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Items WHERE Code = 5")).toInt(), 0);
    EXPECT_NO_THROW(c->executeScript(QStringLiteral("BEGIN; INSERT INTO Items (Code) VALUES (6); COMMIT;")));
    EXPECT_FALSE(c->inTransaction());
    // Double-quoted text is an identifier, never a string literal.
    EXPECT_THROW(c->query(QStringLiteral("SELECT \"name\" AS Name")), DbError);
}

TEST(DbConnection, RatiosThroughTheHelpersAreFractional)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb")));
    // The default locale is saved so it can be put back at the end for later tests.
    const QLocale saved;
    // German writes a comma as the decimal mark, and a comma in SQL would split one number into
    // two values. The helpers must write a point whatever the Qt or C locale is.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the helpers must not care either way
    // A whole number keeps its ".0" so SQLite reads it as a real. With integers, 50/100 is integer
    // division and gives 0. With reals it gives 0.5.
    EXPECT_EQ(sqlReal(50), QStringLiteral("50.0"));
    EXPECT_EQ(sqlReal(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(sqlReal(-2.25), QStringLiteral("-2.25"));
    EXPECT_EQ(sqlReal(1e20), QStringLiteral("1.0e+20"));
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT %1/%2").arg(sqlReal(50), sqlReal(100))).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT (%1/100)*200").arg(sqlReal(50))).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT (100 - %1)/%2").arg(sqlReal(10), sqlReal(100))).toDouble(), 0.9);
    // Each value must come back exactly and typed as a double, so the text holds enough digits to
    // round-trip.
    for (double v : {0.1, 1.0 / 3.0, 123456789.125, -7.0, 2.5e-7, 1e300}) {
        const QVariant back = c->scalar(QStringLiteral("SELECT ") + sqlReal(v));
        EXPECT_EQ(back.typeId(), QMetaType::Double) << v;
        EXPECT_EQ(back.toDouble(), v);
    }
    EXPECT_EQ(sqlInt(-42), QStringLiteral("-42"));
    EXPECT_EQ(sqlBool(true), QStringLiteral("1"));
    EXPECT_EQ(sqlBool(false), QStringLiteral("0"));
    EXPECT_EQ(sqlDate(QDate(2015, 7, 7)), QStringLiteral("'2015-07-07'"));
    EXPECT_EQ(sqlDateTime(QDateTime(QDate(2015, 7, 7), QTime(9, 5, 3))), QStringLiteral("'2015-07-07 09:05:03'"));
    // An invalid date and an invalid QVariant both become NULL.
    EXPECT_EQ(sqlDate(QDate()), QStringLiteral("NULL"));
    EXPECT_EQ(sqlValue(QVariant(2.0)), QStringLiteral("2.0"));
    EXPECT_EQ(sqlValue(QVariant()), QStringLiteral("NULL"));
    // The numeric locale is set back to "C" and the Qt default to the saved one, so later tests
    // start from the usual state.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(saved);
}

// A guard that leaves scope without commit rolls back. commit with nothing open throws, while
// rollback with nothing open does nothing.
TEST(DbConnection, TransactionGuardRollsBackUnlessCommitted)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    {
        Transaction t(*c);
        c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (1)"));
        EXPECT_TRUE(c->inTransaction());
    }
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Items")).toInt(), 0);
    {
        Transaction t(*c);
        c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (2)"));
        t.commit();
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Items")).toInt(), 1);
    EXPECT_THROW(c->commit(), DbError);
    EXPECT_NO_THROW(c->rollback()); // nothing open: nothing to do
}

// A guard inside another one raises the depth to 2. The inner guard left uncommitted undoes only
// its own row (2). The committed inner row (3) becomes part of the outer transaction, so 1 and 3
// remain.
TEST(DbConnection, NestedBeginIsASavepoint)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    {
        Transaction outer(*c);
        c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (1)"));
        {
            Transaction inner(*c);
            EXPECT_EQ(c->transactionDepth(), 2);
            c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (2)"));
        } // inner rolled back alone
        {
            Transaction inner(*c);
            c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (3)"));
            inner.commit();
        }
        EXPECT_EQ(c->transactionDepth(), 1);
        outer.commit();
    }
    const RowSet r = c->query(QStringLiteral("SELECT Code FROM Items ORDER BY Code"));
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.toInt(0, QStringLiteral("Code")), 1);
    EXPECT_EQ(r.toInt(1, QStringLiteral("Code")), 3);

    // An outer rollback takes the committed inner part with it.
    {
        // Guards end in reverse order. The inner one has committed, the outer one has not, so the
        // delete is undone and both rows remain.
        Transaction outer(*c);
        Transaction inner(*c);
        c->execute(QStringLiteral("DELETE FROM Items"));
        inner.commit();
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Items")).toInt(), 2);
}

namespace {

// A routine that writes in a joined guard, as a document's save does, and
// fails after its first statement when asked to.
void writeJoined(Connection& c, int code, bool fail)
{
    // Join makes the guard part of a transaction already open. With none open it begins its own.
    Transaction t(c, Transaction::Join);
    c.execute(QStringLiteral("INSERT INTO Items (Code) VALUES (?1)"), {code});
    if (fail)
        c.execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
    t.commit();
}

// The codes stored, in ascending order, read through the given connection.
QList<qint64> codes(Connection& c)
{
    QList<qint64> out;
    const RowSet r = c.query(QStringLiteral("SELECT Code FROM Items ORDER BY Code"));
    for (int i = 0; i < r.count(); ++i)
        out << r.toInt(i, QStringLiteral("Code"));
    return out;
}

} // namespace

TEST(DbConnection, AJoinedGuardIsPartOfTheOuterTransaction)
{
    struct Case {
        const char* what;
        bool outerCommits;
        QList<qint64> stored;
    };
    const Case cases[] = {
        {"outer commits: both writes stay", true, {1, 2}},
        {"outer rolls back: the joined write goes too", false, {}},
    };
    for (const Case& k : cases) {
        dbtest::Files f;
        auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
        {
            Transaction outer(*c);
            c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (1)"));
            {
                Transaction inner(*c, Transaction::Join);
                EXPECT_TRUE(inner.joined()) << k.what;
                // A joined guard adds no savepoint. Its commit leaves the decision to the outer
                // guard.
                EXPECT_EQ(c->transactionDepth(), 1) << k.what; // no savepoint
                c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (2)"));
                inner.commit();
                EXPECT_TRUE(c->inTransaction()) << k.what; // the outer one is still open
            }
            EXPECT_EQ(c->transactionDepth(), 1) << k.what;
            if (k.outerCommits)
                outer.commit();
        }
        EXPECT_FALSE(c->inTransaction()) << k.what;
        EXPECT_EQ(codes(*c), k.stored) << k.what;
        // f's own count for a.mdb must match what c reads.
        EXPECT_EQ(f.count(QStringLiteral("a.mdb"), QStringLiteral("Items")), k.stored.size()) << k.what;
    }
}

// The second call throws from inside its joined guard. With no savepoint of its own, nothing can
// be undone there alone. The outer guard, ending uncommitted while the exception leaves the try
// block, rolls back code 1 and the first insert of code 2.
TEST(DbConnection, AFailureInsideAJoinedGuardRollsBackTheWholeTransaction)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    bool failed = false;
    try {
        Transaction outer(*c);
        writeJoined(*c, 1, false);
        writeJoined(*c, 2, true); // its first insert ran before the failure
        outer.commit();
    } catch (const DbError&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_TRUE(codes(*c).isEmpty());

    // A nested guard's failure, by contrast, undoes only its own savepoint.
    {
        Transaction outer(*c);
        writeJoined(*c, 1, false);
        try {
            // The inner guard is a savepoint, so the failure undoes only code 2. The catch lets
            // the outer guard commit code 1.
            Transaction inner(*c);
            c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (2)"));
            c->execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
            inner.commit();
        } catch (const DbError&) {
        }
        outer.commit();
    }
    EXPECT_EQ(codes(*c), QList<qint64>{1});
}

TEST(DbConnection, AJoinedGuardWithNothingOpenIsATransactionOfItsOwn)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    EXPECT_THROW(writeJoined(*c, 1, true), DbError);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_TRUE(codes(*c).isEmpty()); // its own rollback took the first insert back
    {
        // With nothing open the Join guard begins its own transaction, so joined() is false. It
        // rolls back when it leaves scope uncommitted.
        Transaction t(*c, Transaction::Join);
        EXPECT_FALSE(t.joined());
        EXPECT_TRUE(c->inTransaction());
        c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (3)"));
    } // not committed
    EXPECT_TRUE(codes(*c).isEmpty());
    writeJoined(*c, 4, false);
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(codes(*c), QList<qint64>{4});
    EXPECT_EQ(f.count(QStringLiteral("a.mdb"), QStringLiteral("Items")), 1);
}

// Two threads share one connection. Each runs 1000 read-increment-write transactions on the
// counter. For no call to fail and no value to repeat, the connection has to serialise whole
// transactions between threads, not single statements.
TEST(DbConnection, TwoThreadsOnOneConnectionTakeTurns)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(
        f.make(QStringLiteral("a.mdb"), QStringLiteral("CREATE TABLE Log (Thread INTEGER, N INTEGER);"
                                                        "CREATE TABLE Counter (N INTEGER); INSERT INTO Counter VALUES (0);")));
    constexpr int kRuns = 1000;
    std::atomic<int> failures{0};
    std::vector<std::string> messages(2);
    auto work = [&](int id) {
        for (int i = 0; i < kRuns; ++i) {
            try {
                Transaction t(*c);
                const qint64 n = c->scalar(QStringLiteral("SELECT N FROM Counter")).toLongLong();
                c->execute(QStringLiteral("INSERT INTO Log VALUES (?1, ?2)"), {id, n});
                c->execute(QStringLiteral("UPDATE Counter SET N = ?1"), {n + 1});
                t.commit();
            } catch (const DbError& e) {
                ++failures;
                // Each thread writes only its own slot of messages.
                messages[size_t(id)] = e.what();
            }
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0) << messages[0] << " / " << messages[1];
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT N FROM Counter")).toInt(), 2 * kRuns);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Log")).toInt(), 2 * kRuns);
    // Each read saw the previous commit: the counter values are all distinct.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(DISTINCT N) FROM Log")).toInt(), 2 * kRuns);
    EXPECT_EQ(f.count(QStringLiteral("a.mdb"), QStringLiteral("Log")), 2 * kRuns); // on disk
}

// The owner thread holds an open transaction. This thread's inTransaction and rollback must not
// see it. This thread's insert must wait until the owner's guard ends: the owner sleeps 100 ms and
// checks that the insert has not finished. After the owner's rollback only code 2 remains.
TEST(DbConnection, AStatementOfAnotherThreadNeverJoinsATransaction)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    std::promise<void> begun;
    std::promise<void> otherStarted;
    std::atomic<bool> otherDone{false};
    std::thread owner([&] {
        Transaction t(*c);
        c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (1)"));
        begun.set_value();
        // The wait makes sure the other thread is about to run its insert before the timed check.
        otherStarted.get_future().wait();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(otherDone.load()); // it waits for the whole transaction
        EXPECT_FALSE(c->inTransaction() == false);
        // rolled back on scope exit
    });
    begun.get_future().wait();
    EXPECT_FALSE(c->inTransaction()); // not this thread's transaction
    c->rollback();                    // ... so this does nothing to it
    otherStarted.set_value();
    c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (2)"));
    otherDone = true;
    owner.join();
    const RowSet r = c->query(QStringLiteral("SELECT Code FROM Items"));
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.toInt(0, QStringLiteral("Code")), 2);
}

// DbError carries SQLite's result code, its message and the failing SQL text. what() gives the
// message.
TEST(DbConnection, ErrorsCarrySqliteMessageAndCode)
{
    dbtest::Files f;
    auto c = ConnectionFactory::openPlain(f.make(QStringLiteral("a.mdb"), QString::fromLatin1(kItems)));
    try {
        c->query(QStringLiteral("SELECT * FROM NoSuchTable"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 1); // SQLITE_ERROR
        EXPECT_EQ(e.message(), QStringLiteral("no such table: NoSuchTable"));
        EXPECT_EQ(e.sql(), QStringLiteral("SELECT * FROM NoSuchTable"));
        EXPECT_STREQ(e.what(), "no such table: NoSuchTable");
    }
    c->execute(QStringLiteral("CREATE UNIQUE INDEX ix ON Items (Code)"));
    c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (1)"));
    try {
        c->execute(QStringLiteral("INSERT INTO Items (Code) VALUES (1)"));
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), 19); // SQLITE_CONSTRAINT
        EXPECT_TRUE(e.message().contains(QStringLiteral("UNIQUE")));
    }
}

// 2000 rows are inserted and the even half deleted. compactInto writes a copy that must be smaller
// than the source, pass the integrity check and hold the same 1000 rows. A second call onto the
// existing path must throw and name that path.
TEST(DbConnection, CompactionWritesAnIntactCopyWithTheSameRows)
{
    dbtest::Files f;
    const QString src = f.make(QStringLiteral("KTC.mdb"), QString::fromLatin1(kItems));
    {
        auto c = ConnectionFactory::openPlain(src);
        Transaction t(*c);
        for (int i = 0; i < 2000; ++i)
            c->execute(QStringLiteral("INSERT INTO Items VALUES (?1, ?2, ?3, 0, NULL)"),
                       {i, QStringLiteral("row %1").arg(i), i * 0.5});
        t.commit();
        c->execute(QStringLiteral("DELETE FROM Items WHERE Code % 2 = 0"));
        c->compactInto(f.path(QStringLiteral("KTC.mdb2")));
        try {
            c->compactInto(f.path(QStringLiteral("KTC.mdb2")));
            FAIL() << "overwrote an existing file";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("KTC.mdb2")));
        }
    }
    EXPECT_LT(QFileInfo(f.path(QStringLiteral("KTC.mdb2"))).size(), QFileInfo(src).size());
    auto a = ConnectionFactory::openPlain(src, true);
    auto b = ConnectionFactory::openPlain(f.path(QStringLiteral("KTC.mdb2")), true);
    EXPECT_EQ(b->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    const QString all = QStringLiteral("SELECT group_concat(Code || ':' || Name || ':' || Qty, ',') FROM Items");
    // All rows joined into one text compare code, name and quantity at once between the source and
    // the copy.
    EXPECT_EQ(a->scalar(all).toString(), b->scalar(all).toString());
    EXPECT_EQ(b->scalar(QStringLiteral("SELECT count(*) FROM Items")).toInt(), 1000);
}

TEST(DbConnection, TwoConnectionsOnOneFileWaitForEachOtherInsteadOfFailing)
{
    // The diary worker may use its own connection from the factory: file
    // locks and the busy timeout then serialise the writers.
    dbtest::Files f;
    const QString p = f.make(QStringLiteral("a.mdb"), QStringLiteral("CREATE TABLE Log (Thread INTEGER, N INTEGER);"));
    constexpr int kRuns = 200;
    std::atomic<int> failures{0};
    auto work = [&](int id) {
        // Each thread opens its own connection, so only the file lock and the busy timeout stand
        // between the two writers.
        auto c = ConnectionFactory::open(p);
        for (int i = 0; i < kRuns; ++i) {
            try {
                Transaction t(*c);
                // N counts the rows committed so far. Distinct values of N across all 400 rows
                // show that each transaction saw the other's committed rows.
                const qint64 n = c->scalar(QStringLiteral("SELECT count(*) FROM Log")).toLongLong();
                c->execute(QStringLiteral("INSERT INTO Log VALUES (?1, ?2)"), {id, n});
                t.commit();
                // A read right after each commit, while the other thread may be writing, must not
                // fail either.
                c->query(QStringLiteral("SELECT * FROM Log WHERE Thread = ?1"), {id});
            } catch (const DbError&) {
                ++failures;
            }
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    auto c = ConnectionFactory::open(p, true);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM Log")).toInt(), 2 * kRuns);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(DISTINCT N) FROM Log")).toInt(), 2 * kRuns);
}

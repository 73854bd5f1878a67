// Table datasets: filter, stable order, append/edit/post, locate.

#include "DbTestFiles.h"

using namespace zz::db;

namespace {

// A single data file opened plainly, with no links; each test gets it fresh.
struct Dataset : ::testing::Test {
    dbtest::Files f;
    std::unique_ptr<Connection> c;
    void SetUp() override
    {
        // Rows in insertion order: Soup (code 3), Rice (code 1), Bread (Diary 2), and a code 2 row
        // whose Name, Ninzu and Sel are NULL.
        c = ConnectionFactory::openPlain(f.make(QStringLiteral("KTC.mdb"), QStringLiteral(
            "CREATE TABLE D_Ry (Diary INTEGER, Ko INTEGER, Code INTEGER, Name TEXT, Ninzu REAL, Sel INTEGER);"
            "INSERT INTO D_Ry VALUES (1, 1, 3, 'Soup', 1, 0);"
            "INSERT INTO D_Ry VALUES (1, 1, 1, 'Rice', 2, 1);"
            "INSERT INTO D_Ry VALUES (2, 1, 1, 'Bread', 1, 0);"
            "INSERT INTO D_Ry VALUES (1, 1, 2, NULL, NULL, NULL);")));
    }
};

} // namespace

TEST_F(Dataset, FilterAndTableOrder)
{
    TableDataset ds(*c, QStringLiteral("D_Ry"), QStringLiteral("Diary = 1 AND Ko = 1"));
    EXPECT_FALSE(ds.isView());
    // Field names come in the table's column order.
    EXPECT_EQ(ds.fieldNames(), (QStringList{"Diary", "Ko", "Code", "Name", "Ninzu", "Sel"}));
    ASSERT_EQ(ds.recordCount(), 3);
    QList<qint64> codes;
    for (ds.first(); !ds.eof(); ds.next())
        codes << ds.fieldInt(QStringLiteral("code"));
    // Rows keep the table's stored order, 3, 1, 2, unless an order is given.
    EXPECT_EQ(codes, (QList<qint64>{3, 1, 2})); // insertion order, not key order
    // Reading a field after the last row throws instead of returning a value.
    EXPECT_THROW(ds.field(QStringLiteral("Code")), DbError); // past the end
    ds.first();
    while (!ds.eof() && ds.fieldInt(QStringLiteral("Code")) != 2)
        ds.next();
    // NULL reads as an empty string, 0.0 and false through the typed getters.
    EXPECT_EQ(ds.fieldText(QStringLiteral("Name")), QString());
    EXPECT_EQ(ds.fieldDouble(QStringLiteral("Ninzu")), 0.0);
    EXPECT_FALSE(ds.fieldBool(QStringLiteral("Sel")));

    // The fourth argument orders by Code, so the dataset starts on code 1 (Rice).
    TableDataset sorted(*c, QStringLiteral("D_Ry"), QStringLiteral("Diary = 1"), QStringLiteral("Code"));
    EXPECT_EQ(sorted.fieldInt(QStringLiteral("Code")), 1);
    TableDataset none(*c, QStringLiteral("D_Ry"), QStringLiteral("Diary = 99"));
    EXPECT_EQ(none.recordCount(), 0);
    EXPECT_TRUE(none.eof());
    // An unknown table throws at construction.
    EXPECT_THROW(TableDataset(*c, QStringLiteral("NoTable")), DbError);
}

TEST_F(Dataset, AppendEditPostWriteTheTable)
{
    TableDataset ds(*c, QStringLiteral("D_Ry"), QStringLiteral("Diary = 1"));
    ds.append();
    EXPECT_FALSE(ds.field(QStringLiteral("Name")).isValid()); // a new row is empty
    ds.setField(QStringLiteral("Diary"), 1);
    ds.setField(QStringLiteral("Code"), 9);
    // Quotes and comment marks are stored literally; the test reads them back unchanged from the
    // table.
    ds.setField(QStringLiteral("name"), QStringLiteral("Tea 'green'; --"));
    ds.setField(QStringLiteral("Ninzu"), 1.5);
    EXPECT_EQ(ds.fieldText(QStringLiteral("Name")), QStringLiteral("Tea 'green'; --"));
    ds.post();
    EXPECT_EQ(ds.recordCount(), 4);
    // Positions count from 0, so 3 is the last of the four rows.
    EXPECT_EQ(ds.position(), 3); // the new row is current
    EXPECT_EQ(ds.fieldInt(QStringLiteral("Code")), 9);
    // Ko was never set, so it reads as NULL or as no value at all.
    EXPECT_TRUE(ds.field(QStringLiteral("Ko")).isNull() || !ds.field(QStringLiteral("Ko")).isValid());

    ASSERT_TRUE(ds.locate(QStringLiteral("Code"), 1));
    ds.edit();
    ds.setField(QStringLiteral("Ninzu"), 4);
    // Before post, the getters read the edit buffer.
    EXPECT_EQ(ds.fieldDouble(QStringLiteral("Ninzu")), 4.0); // the edit buffer is visible
    ds.post();
    ds.edit();
    ds.setField(QStringLiteral("Name"), QStringLiteral("Discarded"));
    // cancel drops the edit, so Name still reads Rice.
    ds.cancel();
    EXPECT_EQ(ds.fieldText(QStringLiteral("Name")), QStringLiteral("Rice"));

    // setField is refused unless edit or append was called first.
    EXPECT_THROW(ds.setField(QStringLiteral("Name"), QStringLiteral("x")), DbError); // not editing
    ds.edit();
    // An unknown column is refused even while editing.
    EXPECT_THROW(ds.setField(QStringLiteral("NoColumn"), 1), DbError);
    ds.cancel();

    // In rowid order row 1 is Rice and row 3 is the appended tea.
    const RowSet r = c->query(QStringLiteral("SELECT Code, Name, Ninzu FROM D_Ry WHERE Diary = 1 ORDER BY rowid"));
    ASSERT_EQ(r.count(), 4);
    EXPECT_DOUBLE_EQ(r.toDouble(1, QStringLiteral("Ninzu")), 4.0);
    EXPECT_EQ(r.toText(1, QStringLiteral("Name")), QStringLiteral("Rice"));
    EXPECT_EQ(r.toText(3, QStringLiteral("Name")), QStringLiteral("Tea 'green'; --"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM D_Ry WHERE Diary = 2")).toInt(), 1); // untouched

    // Moving on posts a pending edit, as the toolkit's datasets do.
    ds.first();
    ds.edit();
    ds.setField(QStringLiteral("Sel"), true);
    ds.next();
    // The first row is code 3 (Soup), so its Sel reads 1 after next posted the edit.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Sel FROM D_Ry WHERE Diary = 1 AND Code = 3")).toInt(), 1);
}

TEST_F(Dataset, LocateFindsByValueAndKeepsThePositionOtherwise)
{
    TableDataset ds(*c, QStringLiteral("D_Ry"));
    struct Case {
        const char* column;
        QVariant value;
        bool found;
        int position;
    };
    // Positions follow table order: 0 Soup, 1 Rice, 2 Bread, 3 the NULL row. Text matches ignore
    // case, and 2.0, the text "3" and the integer 2 match stored values by value.
    const Case cases[] = {
        {"Name", QStringLiteral("bread"), true, 2}, // text without regard to case
        {"Code", 2, true, 3},
        {"Code", 2.0, true, 3},
        {"Code", QStringLiteral("3"), true, 0},
        {"Ninzu", 2, true, 1},
        {"Name", QVariant(), true, 3},                // NULL finds NULL
        {"Name", QStringLiteral("Cake"), false, -1},
        {"Code", 7, false, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.column);
        ds.first();
        // Starts on position 1, so a miss can be seen to leave the position unchanged.
        ds.next(); // somewhere not first
        EXPECT_EQ(ds.locate(QString::fromLatin1(k.column), k.value), k.found);
        EXPECT_EQ(ds.position(), k.found ? k.position : 1);
    }
    EXPECT_THROW(ds.locate(QStringLiteral("Nope"), 1), DbError);
}

TEST_F(Dataset, RefreshSeesOtherWritesAndKeepsTheCurrentRow)
{
    TableDataset ds(*c, QStringLiteral("D_Ry"), QStringLiteral("Diary = 1"));
    // Rice is the current row at position 1.
    ASSERT_TRUE(ds.locate(QStringLiteral("Code"), 1));
    c->execute(QStringLiteral("DELETE FROM D_Ry WHERE Code = 3"));
    c->execute(QStringLiteral("UPDATE D_Ry SET Name = 'Brown rice' WHERE Code = 1 AND Diary = 1"));
    // Soup is gone, so Rice moves to position 0 and stays current, now showing its new name.
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldText(QStringLiteral("Name")), QStringLiteral("Brown rice"));
    // A row deleted behind the dataset's back cannot be edited silently.
    c->execute(QStringLiteral("DELETE FROM D_Ry WHERE Code = 1"));
    ds.edit();
    ds.setField(QStringLiteral("Name"), QStringLiteral("x"));
    // The row no longer exists, so post throws instead of reporting success.
    EXPECT_THROW(ds.post(), DbError);
    EXPECT_TRUE(ds.isEditing()); // the edits stay for the caller
    ds.cancel();
}

TEST_F(Dataset, ViewWithoutTriggersRefusesWritesAndKeyedViewIsEdited)
{
    c->execute(QStringLiteral("CREATE TEMP VIEW Names AS SELECT Diary, Code, Name FROM D_Ry"));
    TableDataset plain(*c, QStringLiteral("Names"), QStringLiteral("Diary = 1"));
    ASSERT_TRUE(plain.isView());
    plain.edit();
    plain.setField(QStringLiteral("Name"), QStringLiteral("x"));
    // The view has no INSTEAD OF UPDATE trigger, so the post fails.
    EXPECT_THROW(plain.post(), DbError); // no INSTEAD OF trigger
    plain.cancel();

    c->execute(QStringLiteral("CREATE TEMP TRIGGER Names_upd INSTEAD OF UPDATE ON Names BEGIN "
                              "UPDATE D_Ry SET Name = NEW.Name WHERE Diary = OLD.Diary AND Code = OLD.Code; END"));
    TableDataset keyed(*c, QStringLiteral("Names"), QStringLiteral("Diary = 1"), QStringLiteral("Code"));
    // The update is matched on Diary and Code.
    keyed.setKeyColumns({QStringLiteral("Diary"), QStringLiteral("Code")});
    // Code 2 is the row whose Name is NULL.
    ASSERT_TRUE(keyed.locate(QStringLiteral("Code"), 2));
    keyed.edit();
    keyed.setField(QStringLiteral("Name"), QStringLiteral("Miso"));
    keyed.post();
    EXPECT_EQ(keyed.fieldText(QStringLiteral("Name")), QStringLiteral("Miso"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Name FROM D_Ry WHERE Code = 2")).toString(), QStringLiteral("Miso"));
    // Without key columns the row is found by its old values.
    TableDataset byValues(*c, QStringLiteral("Names"), QStringLiteral("Diary = 2"));
    byValues.edit();
    byValues.setField(QStringLiteral("Name"), QStringLiteral("Toast"));
    byValues.post();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Name FROM D_Ry WHERE Diary = 2")).toString(), QStringLiteral("Toast"));
    // Rice shares Code 1 with Bread, yet it is unchanged, so the update matched Diary as well.
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT Name FROM D_Ry WHERE Diary = 1 AND Code = 1")).toString(),
              QStringLiteral("Rice"));
}

// The portion-unit dialog window for its two callers: opened by the food
// master editor it only fills the record; opened by another window (the dish
// editor) it numbers the unit and appends it to tan_m. Its keys, its leave
// formatting, its refusals, and a write that fails.

#include "core/messages/MsgDialogs.h"
#include "ui/editors/TFrmZaiEdit.h"
#include "ui/editors/TTanEdit.h"
#include "WindowContextFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Food 7 already has unit codes 1, 2 and 5 with orders 1 to 3. A unit added from the dish editor
// should therefore get code 6 and order 4. The unique index on (PecNo, tan_cd) turns any reused
// code into a failed insert.
const char* kSchema = R"SQL(
CREATE TABLE zmst (Code TEXT NOT NULL, PecNo INTEGER PRIMARY KEY, Name TEXT NOT NULL, D_S INTEGER,
                   tou_cd INTEGER, zin_cd INTEGER, syou_cd INTEGER, Ene REAL, Ref REAL, Wca REAL);
CREATE TABLE zmst2 AS SELECT * FROM zmst WHERE 0;
CREATE TABLE tan_m (Z_Code TEXT, PecNo INTEGER NOT NULL, tan_cd INTEGER NOT NULL, tan TEXT, jun INTEGER, jyuuryou REAL);
CREATE UNIQUE INDEX tan_m_Key ON tan_m (PecNo, tan_cd);
CREATE TABLE w_chg_zai (Z_Code TEXT, PecNo INTEGER NOT NULL, Ref REAL, Wca REAL);
INSERT INTO zmst VALUES ('06001', 7, 'じゃがいも', 2, 1, 1, 1, 76, 10, 0);
INSERT INTO tan_m VALUES ('06001', 7, 1, 'g', 1, 1), ('06001', 7, 2, 'kg', 2, 1000), ('06001', 7, 5, '個', 3, 150);
)SQL";

// For its lifetime, every message dialog's text is recorded and answered with OK instead of being
// shown. The destructor puts back the hook that was there before, so hooks nest by scope.
struct TanMessages {
    QStringList texts;
    zz::MsgDialogHook old;
    TanMessages()
    {
        old = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            texts << r.text;
            return int(zz::mrOk);
        });
    }
    ~TanMessages() { zz::setMsgDialogHook(old); }
};

struct TanEditDialog : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
    // Each test gets a new database file in its own temporary directory. The schema is run on it
    // before any dialog opens.
    void SetUp() override
    {
        zz::db::ConnectionOptions o;
        o.path = dir.filePath(QStringLiteral("fixture.db"));
        o.applyLinksAndQueries = false;
        o.create = true;
        con = std::make_unique<zz::db::Connection>(o);
        con->executeScript(QString::fromUtf8(kSchema));
    }
    // Reads the first value the query returns as an integer, for the COUNT(*) checks.
    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }
    std::unique_ptr<TFrmZaiEdit> foodEditor()
    {
        // Opens the food master editor on food "7" with one nutrient field and empty group lists.
        // With delete-on-close turned off, the unique_ptr stays the only owner, so closing the
        // window cannot free it a second time.
        auto w = std::make_unique<TFrmZaiEdit>(nullptr, QStringLiteral("7"), *con,
                                               std::vector<zz::FoodNutrientField>{{"Ene", "0", 0, "エネルギー", "kcal"}},
                                               std::vector<GunRecord>{}, std::vector<TouRecord>{},
                                               std::vector<ZinRecord>{}, zz::test::windowContext());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    }
};

} // namespace

TEST_F(TanEditDialog, FromTheDishEditorNumbersAndAppendsTheUnit)
{
    QWidget dishEditor;
    zz::TTaniRec rec{"06001", 7, 0, QString(), 0, 0};
    TTanEdit d(&dishEditor, &rec, *con);
    // With a plain widget as parent, the dialog takes the path that writes the new unit to tan_m.
    EXPECT_TRUE(d.savesToTable());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("単位登録"));
    EXPECT_EQ(d.Jyuuryou()->text(), "0.00");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));

    // The name filter drops "!"; Enter moves to the weight box.
    d.TanName()->setFocus();
    QTest::keyClicks(d.TanName(), "1!2");
    EXPECT_EQ(d.TanName()->text(), "12");
    d.TanName()->setText(QStringLiteral("皿"));
    QTest::keyClick(d.TanName(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Jyuuryou());
    // The weight takes digits and one point; leaving formats it.
    d.Jyuuryou()->selectAll();
    QTest::keyClicks(d.Jyuuryou(), "1a2.5.x");
    EXPECT_EQ(d.Jyuuryou()->text(), "12.5");
    d.TanName()->setFocus();
    EXPECT_EQ(d.Jyuuryou()->text(), "12.50");

    TanMessages m;
    d.Button1Click();
    EXPECT_TRUE(m.texts.isEmpty());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The result is 6, not the free 3, so the new code comes after the largest existing one. The
    // order 4 likewise comes after order 3.
    EXPECT_EQ(rec.cd, 6); // codes 1, 2 and 5 exist
    EXPECT_EQ(rec.jun, 4);
    EXPECT_EQ(rec.tan, QStringLiteral("皿"));
    EXPECT_DOUBLE_EQ(rec.jyuuryou, 12.5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m WHERE PecNo = 7 AND tan_cd = 6 AND jun = 4 AND jyuuryou = 12.5 "
                    "AND Z_Code = '06001'"),
              1);
}

TEST_F(TanEditDialog, FromTheFoodEditorFillsTheRecordAndWritesNothing)
{
    auto editor = foodEditor();
    // The code 8 and order 5 given here must come back unchanged. On this path the dialog only
    // copies the name and the weight into the record.
    zz::TTaniRec rec{"06001", 7, 8, QString(), 0, 5};
    TTanEdit d(editor.get(), &rec, *con);
    EXPECT_FALSE(d.savesToTable());
    d.TanName()->setText(QStringLiteral("枚"));
    d.Jyuuryou()->setText("20");
    TanMessages m;
    d.Button1Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(rec.cd, 8);
    EXPECT_EQ(rec.jun, 5);
    EXPECT_DOUBLE_EQ(rec.jyuuryou, 20);
    // Still the three rows from the schema, so nothing was inserted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m"), 3);
}

TEST_F(TanEditDialog, RefusesAMissingNameOrWeightAndFocusesIt)
{
    QWidget owner;
    zz::TTaniRec rec{"06001", 7, 0, QString(), 0, 0};
    TTanEdit d(&owner, &rec, *con);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // "-5" cannot get past the weight filter by typing, so setText puts it in the box as a paste
    // would. Like "0.00" and "abc", it must be refused as a missing weight.
    struct Case { const char* name; const char* weight; const char* message; bool nameAtFault; };
    const Case cases[] = {
        {"", "10", "単位名称が入力されていません。", true},
        {"皿", "0.00", "単位重量が入力されていません。", false},
        {"皿", "abc", "単位重量が入力されていません。", false},
        {"皿", "-5", "単位重量が入力されていません。", false}, // pasted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        d.TanName()->setText(QString::fromUtf8(c.name));
        d.Jyuuryou()->setText(QString::fromUtf8(c.weight));
        // A fresh recorder for each case keeps texts down to the one message from this click.
        TanMessages m;
        d.Button1Click();
        EXPECT_EQ(m.texts, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(QApplication::focusWidget(), c.nameAtFault ? d.TanName() : d.Jyuuryou());
        EXPECT_TRUE(d.isVisible());
        // A refused entry leaves the dialog open and the record's code at 0.
        EXPECT_EQ(rec.cd, 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m"), 3);
}

TEST_F(TanEditDialog, AUnitThatCannotBeWrittenIsNotHandedBack)
{
    QWidget owner;
    zz::TTaniRec rec{"06001", 7, 0, QStringLiteral("前"), 3, 0};
    // The temporary trigger aborts every insert into tan_m, so the write fails. The record must
    // keep its earlier name 前 and weight 3.
    con->execute("CREATE TEMP TRIGGER noUnits BEFORE INSERT ON tan_m BEGIN SELECT RAISE(ABORT, 'full'); END");
    TTanEdit d(&owner, &rec, *con);
    d.TanName()->setText(QStringLiteral("皿"));
    d.Jyuuryou()->setText("80");
    TanMessages m;
    d.Button1Click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(rec.cd, 0);
    EXPECT_EQ(rec.tan, QStringLiteral("前"));
    EXPECT_DOUBLE_EQ(rec.jyuuryou, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tan_m"), 3);
}

// Dropped dish and menu files between two installations: a dish exported from one
// data folder lands in another with its names, servings, memo, order and
// grams; the foods are merged by name and number, new ones added once with
// their units; version and kind checks; malformed files change nothing.

#include "core/database/ForeignFields.h"
#include "core/messages/MsgDialogs.h"
#include "documents/DishFileImport.h"
#include "documents/ExportCodec.h"
#include "documents/ExportFileReader.h"
#include "documents/ExportRecords.h"
#include "documents/FileImport.h"
#include "documents/MenuFileImport.h"
#include "documents/PersonFileImport.h"
#include "documents/TDiFiles.h"
#include "documents/TPDataFile.h"
#include "documents/TPDataFiles.h"
#include "documents/TKoFile.h"
#include "documents/TKoFiles.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include "DocFixture.h"
#include "ShippedCopy.h"
#include "TestSupport.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace doctest;
using namespace zz::db;
namespace ef = zz::exportfile;

namespace {

// A food name longer than an ingredient row's name field holds.
const QString kBeef = QStringLiteral("牛肉特選サーロイン").repeated(4);

// One data folder: the shipped databases, an environment and the dish library.
struct Installation {
    // Temporary folder that holds this installation's data folder. It is removed when the
    // Installation is destroyed, so each test starts from fresh copies.
    QTemporaryDir dir;
    // Connection to the database in dir. Every query and insert of this installation goes through
    // it, and env holds a reference to it, so it is declared before env and destroyed after it.
    std::unique_ptr<Connection> con;
    // Environment the readers and libraries run against. Its logs are what tests search for the
    // record and field a refusal names.
    std::unique_ptr<TestEnv> env;
    // Dish library. It is null until loadLibrary runs, so open alone does not give a usable
    // library.
    std::unique_ptr<TRyouriFiles> dishes;
    std::unique_ptr<TKoFiles> menus;
    // Diary library. persons keeps a raw pointer to it; because it is declared earlier, it is
    // destroyed after persons.
    std::unique_ptr<TDiFiles> diaries;
    std::unique_ptr<TPDataFiles> persons;

    // Links the shipped databases into dir, opens the connection and sets the nutrient columns. On
    // failure it returns false with the reason in why and leaves con and env null, so the caller
    // must stop there.
    bool open(QString* why)
    {
        if (!zztest::linkShippedCopy(dir.path(), why))
            return false;
        // The connection is opened on the copy inside dir, never on the shipped file, so writes
        // stay within this test.
        con = ConnectionFactory::open(dir.filePath("Kaltri.mdb"));
        env = std::make_unique<TestEnv>(*con);
        // The nutrient columns must be set before addFood or any import, since both rely on the
        // same default column list.
        env->columns = zz::defaultNutrientColumns();
        return true;
    }
    // Inserts a user food with refuse rate 10 and one gram unit. Nutrient column i gets
    // firstNutrient + i/10, so the first column gets exactly firstNutrient: a food added with 50
    // has 50 in the first column and 50.2 in the third. The tests read that first value back as
    // Ene.
    void addFood(const QString& code, qint32 pecNo, const QString& name, double firstNutrient)
    {
        const QStringList cols = zz::defaultNutrientColumns();
        QVariantList v{code, pecNo, name, 10.0};
        // The tenths keep neighbouring columns apart while staying small.
        for (int i = 0; i < cols.size(); ++i)
            v << firstNutrient + i / 10.0; // within what 100 g of food can hold in any unit
        // The placeholder list must match v: four "?" for Code, PecNo, Name and Ref, then one ",
        // ?" for each nutrient column.
        con->execute(QStringLiteral("INSERT INTO zmst (Code, PecNo, Name, Ref, %1) VALUES (?, ?, ?, ?%2);")
                         .arg(cols.join(", "), QString(", ?").repeated(cols.size())),
                     v);
        // Unit code 1 named 'g' with jyuuryou 1 makes one unit equal one gram. Rows with Tanni 1
        // are therefore already in grams.
        con->execute("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES (?, ?, 1, 'g', 1, 1);",
                     {code, pecNo});
    }
    // Builds the four libraries over the current database rows. It must be called again after rows
    // are added or changed by SQL, or the libraries will not reflect them (see the tests that
    // update A and then reload).
    void loadLibrary()
    {
        dishes = std::make_unique<TRyouriFiles>(*env, QString());
        menus = std::make_unique<TKoFiles>(*env, QString());
        diaries = std::make_unique<TDiFiles>(*env, QString());
        // The person library is handed the diary library so that a person's diary can be pasted
        // into it.
        persons = std::make_unique<TPDataFiles>(*env, QString(), diaries.get());
    }
    // Runs a one-value query and returns it as an integer. Tests use it both for COUNT(*) and for
    // reading single column values.
    qint64 count(const QString& sql) { return con->scalar(sql).toLongLong(); }
    // Counts of the tables an import may change, and of the staging.
    std::vector<qint64> tableCounts()
    {
        std::vector<qint64> n;
        // Covers the food master and its units, the dish and menu libraries, the person tables and
        // the diary tables.
        for (const char* t : {"zmst", "tan_m", "Ry_Lib", "Ry_Lib_s", "Ko_Lib", "Ko_Lib_Ry", "Ko_Lib_Ry_s", "Parson",
                              "ParsonalData", "NutritionIB", "NutritionIS", "Diary", "D_Ko", "D_Ry", "D_Ry_s"})
            n.push_back(count(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(t))));
        return n;
    }
    // Total rows across all import staging tables. A result of 0 means a drop, whether taken or
    // refused, left nothing behind in staging.
    qint64 staged()
    {
        return count("SELECT (SELECT COUNT(*) FROM inportZmst) + (SELECT COUNT(*) FROM inporttan_m) + "
                     "(SELECT COUNT(*) FROM FileIn_Ry_Lib) + (SELECT COUNT(*) FROM FileIn_Ry_Lib_s) + "
                     "(SELECT COUNT(*) FROM FileIn_Ko_Lib) + (SELECT COUNT(*) FROM FileIn_Ko_Lib_Ry) + "
                     "(SELECT COUNT(*) FROM FileIn_Ko_Lib_Ry_s) + (SELECT COUNT(*) FROM FileIn_Parson) + "
                     "(SELECT COUNT(*) FROM FileIn_ParsonalData) + (SELECT COUNT(*) FROM FileIn_D_Ry_s);");
    }
};

// Fixture with two data folders: a, where documents are made and exported, and b, where they are
// dropped. out holds the exported files and the patched variants, and shown collects every message
// text the user would see.
class FileImportTest : public ::testing::Test {
protected:
    // Both installations are opened, A gets its user foods and documents, both libraries are
    // loaded, and the message dialog is replaced by a recorder.
    void SetUp() override
    {
        QString why;
        // An ASSERT in SetUp ends the test, so no test body runs without both folders.
        ASSERT_TRUE(a.open(&why)) << why.toStdString();
        ASSERT_TRUE(b.open(&why)) << why.toStdString();
        // A user food only A has (with a second unit), one both have under
        // other serial numbers, and one B has under A's number with another name.
        a.addFood("90001", 90001, QStringLiteral("じゃがいも　自家製"), 1);
        // A second unit for the potato: code 3, order 2, 150 g for each piece. A dish row measured
        // in this unit is converted to grams on import.
        a.con->execute("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES ('90001', 90001, 3, '個', 2, 150);");
        // The long-named beef is 90002 in A. B has the same name under 95002, so the two can only
        // be matched by name.
        a.addFood("90002", 90002, kBeef, 50);
        b.addFood("90002", 95002, kBeef, 70);
        // B's 90001 carries another name. The potato must not be merged into it on the number
        // alone.
        b.addFood("90001", 90001, QStringLiteral("別の食品"), 90);
        // Dish 9001 has two rows, one in grams and one in pieces. Menu 9101 has three dishes over
        // two meals, inserted out of order. Person 7 owns diary 30 with two days. The DELETEs
        // clear any shipped rows with the same codes before they are inserted.
        a.con->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (9001, '肉じゃが', 3, '2026-01-01 00:00:00', 4, 0, '弱火で20分
煮る');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES
  (9001, '90002', 90002, 0, 120, 120, 1),
  (9001, '90001', 90001, 1, 2, 2.2, 3);
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (9101, '朝の献立', '2026-01-01 00:00:00', 3, 0);
INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (9101, 1, 3, 2, 'サラダ', 1, '2026-01-01 00:00:00', NULL),
  (9101, 2, 2, 1, 'みそ汁', 2, '2026-01-01 00:00:00', 'だしを取る'),
  (9101, 1, 1, 1, 'ごはん', 1, '2026-01-01 00:00:00', '');
INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (9101, 2, 3, 1, '90002', 90002, 40, 40, 1),
  (9101, 1, 1, 0, '90001', 90001, 100, 110, 1),
  (9101, 1, 2, 0, '90001', 90001, 1, 1.1, 3),
  (9101, 2, 3, 0, '90001', 90001, 50, 55, 1);
DELETE FROM Parson WHERE Code = 7;
DELETE FROM Diary WHERE Code = 30;
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES
  (30, '山田の記録', '2026-01-01 00:00:00', 9, 0, '2026-03-02');
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-02', 16, ' ', '2026-03-02 00:00:00', 3, 0),
  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 16, 1, 1, 2, '肉じゃが', 2, '2026-03-02 00:00:00', '弱火'),
  (30, 15, 1, 1, 1, 'ステーキ', 1, '2026-03-01 00:00:00', NULL);
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 16, 2, 1, 1, '90001', 90001, 3, 3, 1),
  (30, 16, 2, 1, 0, '90001', 90001, 20, 25, 1),
  (30, 15, 1, 1, 0, '90002', 90002, 100, 110, 1);
INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES (7, '山田花子', '2026-01-01 00:00:00', 5, 0, 30);
INSERT INTO ParsonalData (Parson, UserOriginal, age, sex, mens, preg, tall, weight, ActivityLevel, memo, SetConst,
  NutritionType, GoalWeight, SetBMS, CalcType, BMS, IncWeight, SetStoreUp, StoreUp, Activity, IBPercent)
  VALUES (7, 1, 0.06, 1, 1, 2, 158.5, 52.25, 2, '減塩', 1, 1, 50, 0, 2, 1150, 0.5, 1, 15, 1.75, 80);
INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) VALUES (7, 'Pro', 40, 50, 0, 0, 65, 100);
INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (7, 'Ene', 1800, 2000);
)SQL");
        // The libraries are loaded only after the script, so the new documents are in them.
        a.loadLibrary();
        b.loadLibrary();
        // Every message request is recorded in shown and answered with 1 instead of opening a
        // dialog. The previous hook is kept for TearDown.
        hookOld = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            shown << r.text;
            return 1;
        });
        // out must exist, because every export and every variant is written there.
        ASSERT_TRUE(out.isValid());
    }
    // Puts the previous dialog hook back so the recorder does not outlive this fixture.
    void TearDown() override { zz::setMsgDialogHook(hookOld); }

    // An import as the library window makes it: the reader's notice is what
    // the user is shown.
    template <class Reader, class... Args>
    TKTFile* load(Reader&& reader, Args&&... args)
    {
        // The arguments are forwarded unchanged to the reader's LoadFile. A null result means the
        // file was refused.
        TKTFile* f = reader.LoadFile(std::forward<Args>(args)...);
        // Only a non-empty notice is recorded. A refusal that shows nothing leaves shown empty,
        // which is how tests tell silent refusals from ones with a message.
        if (!reader.Notice().text.isEmpty())
            shown << reader.Notice().text;
        return f;
    }

    // Always exports from A's dish library.
    QString exportDish(qint32 code) { return exportDoc(a.dishes->GetDish(code)); }
    // The exported file is found by comparing the folder listing before and after FileExport. The
    // result is empty when doc is null, when the export fails, or when the export adds no new file
    // name.
    QString exportDoc(TKTFile* doc)
    {
        // EXPECT only records the failure, so the empty path returned below is what the caller
        // then checks.
        EXPECT_TRUE(doc);
        const QStringList before = QDir(out.path()).entryList(QDir::Files);
        if (!doc || !doc->FileExport(out.path()))
            return {};
        // The first name not present before is taken as the export's file.
        for (const QString& f : QDir(out.path()).entryList(QDir::Files))
            if (!before.contains(f))
                return QDir(out.path()).filePath(f);
        return {};
    }
    // Drops a menu file into B's menu library at its root folder.
    TKTFile* importMenu(const QString& path)
    {
        zz::MenuFileImport reader(*b.env);
        return load(reader, path, *b.menus, b.menus->Root());
    }
    // Drops a dish file into the given installation's dish library at its root folder.
    TKTFile* importInto(Installation& to, const QString& path)
    {
        zz::DishFileImport reader(*to.env);
        return load(reader, path, *to.dishes, to.dishes->Root());
    }
    // Each call writes a new file named variantN.KTR with a counter kept per test. Earlier
    // variants are never overwritten, and a failing case can be told apart by its file.
    QString writeVariant(const QByteArray& bytes)
    {
        const QString p = QDir(out.path()).filePath(QStringLiteral("variant%1.KTR").arg(++variants));
        EXPECT_TRUE(zztest::writeFile(p, bytes));
        return p;
    }

    // Opened in SetUp, not in their constructors, so a failure can be reported through ASSERT.
    Installation a, b;
    QTemporaryDir out;
    QStringList shown;
    zz::MsgDialogHook hookOld;
    // Counter behind the variant file names.
    int variants = 0;
};

// Offsets of each record (at its tag byte) of a file.
std::vector<std::pair<quint8, int>> recordOffsets(const QByteArray& file, TKTFileType kind = ftCook)
{
    // Each pair holds a record's tag and the offset of its tag byte.
    std::vector<std::pair<quint8, int>> out;
    // The header takes bytes 0 to 6, so records begin at 7. Each record is one tag byte followed
    // by recordSize(kind, tag) bytes: a tag at 7 with a 100-byte body puts the next tag at 108.
    // The loop ends once pos reaches the end of the file.
    for (int pos = 7; pos < file.size();) {
        const quint8 tag = quint8(file.at(pos));
        out.emplace_back(tag, pos);
        pos += 1 + ef::recordSize(kind, tag);
    }
    return out;
}

TEST_F(FileImportTest, DishTravelsToAnotherInstallationWithItsFoodsMergedByNameAndNumber)
{
    // The exported file name is not fixed, so the path comes from the new file in out.
    const QString path = exportDish(9001);
    ASSERT_FALSE(path.isEmpty());
    // The new food is expected to take the number just above B's highest.
    const qint64 maxBefore = b.count("SELECT MAX(PecNo) FROM zmst;");

    TKTFile* first = importInto(b, path);
    // On failure, B's log lines are printed to show why the reader refused.
    ASSERT_TRUE(first) << b.env->logs.join("\n").toStdString();
    EXPECT_TRUE(shown.isEmpty());
    // The new dish's head row in B, looked up by the code the import gave it.
    const RowSet head = b.con->query("SELECT Name, Ninzu, Rymemo, Parent, Type FROM Ry_Lib WHERE Code = ?;",
                                     {first->FileCode()});
    ASSERT_EQ(head.count(), 1);
    EXPECT_EQ(head.toText(0, "Name"), QStringLiteral("肉じゃが"));
    EXPECT_EQ(head.toInt(0, "Ninzu"), 3);
    // The memo keeps its line break across the export and the drop.
    EXPECT_EQ(head.toText(0, "Rymemo"), QStringLiteral("弱火で20分\n煮る"));
    // The dish lands in the root folder it was dropped on.
    EXPECT_EQ(head.toInt(0, "Parent"), b.dishes->Root()->FileCode());

    // The new food came in under a new serial number with both its units.
    const qint64 potato = b.count("SELECT PecNo FROM zmst WHERE Code = '90001' AND Name = 'じゃがいも　自家製';");
    // The new food takes max + 1, not A's number 90001, which B already uses.
    EXPECT_EQ(potato, maxBefore + 1);
    // The nutrient value came from A's record: the potato was added there with 1.
    EXPECT_EQ(b.count("SELECT Ene FROM zmst WHERE PecNo = " + QString::number(potato) + ";"), 1);
    EXPECT_EQ(b.count("SELECT COUNT(*) FROM tan_m WHERE PecNo = " + QString::number(potato) + ";"), 2);
    // The piece unit's 150 g came along with the food.
    EXPECT_EQ(b.count("SELECT jyuuryou FROM tan_m WHERE tan_cd = 3 AND PecNo = " + QString::number(potato) + ";"), 150);
    // The food B has under another number keeps B's values and units; B's other food of the same number stays.
    EXPECT_EQ(b.count("SELECT Ene FROM zmst WHERE PecNo = 95002;"), 70);
    EXPECT_EQ(b.count("SELECT COUNT(*) FROM tan_m WHERE PecNo = 95002;"), 1);
    // Only B's own 90002 row exists, so A's beef was not added as a second food.
    EXPECT_EQ(b.count("SELECT COUNT(*) FROM zmst WHERE Code = '90002';"), 1);
    // B's food under number 90001 keeps its own name.
    EXPECT_EQ(b.count("SELECT Name = '別の食品' FROM zmst WHERE PecNo = 90001;"), 1);

    // Rows in order, in grams, pointing at B's foods.
    const RowSet rows = b.con->query("SELECT Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni FROM Ry_Lib_s "
                                     "WHERE Ry = ? ORDER BY sort_no;",
                                     {first->FileCode()});
    ASSERT_EQ(rows.count(), 2);
    // The beef row points at B's 95002, so the food was matched by name, not by A's number.
    EXPECT_EQ(rows.toInt(0, "PecNo"), 95002);
    EXPECT_DOUBLE_EQ(rows.toDouble(0, "Syoumi"), 120);
    EXPECT_EQ(rows.toInt(1, "PecNo"), potato);
    // The row in pieces is stored in grams: 2 pieces × 150 g = 300 net, and 2.2 × 150 = 330 gross,
    // with Tanni set to 1 (grams).
    EXPECT_DOUBLE_EQ(rows.toDouble(1, "Syoumi"), 300); // 2 pieces of 150 g
    EXPECT_DOUBLE_EQ(rows.toDouble(1, "Junbi"), 330);
    EXPECT_EQ(rows.toInt(1, "Tanni"), 1);
    // The food code is kept as written in the file.
    EXPECT_EQ(rows.toText(1, "Z_Code"), QStringLiteral("90001"));

    // The same file again: a second dish, the food not added twice.
    TKTFile* second = importInto(b, path);
    ASSERT_TRUE(second);
    // Each drop gets its own dish code.
    EXPECT_NE(second->FileCode(), first->FileCode());
    // Still one potato food after two drops.
    EXPECT_EQ(b.count("SELECT COUNT(*) FROM zmst WHERE Name = 'じゃがいも　自家製';"), 1);
    // Both dishes' rows point at the same potato number.
    EXPECT_EQ(b.count("SELECT COUNT(*) FROM Ry_Lib_s WHERE PecNo = " + QString::number(potato) + ";"), 2);
    EXPECT_EQ(b.count("SELECT COUNT(*) FROM Ry_Lib WHERE Name = '肉じゃが';"), 2);
}

TEST_F(FileImportTest, VersionsPassOnlyWithEqualMajorAndMinorComparedPartByPart)
{
    using V = zz::FileImport::Version;
    // Program version, the file's major, minor and revision, and the result CompareVersion must
    // give.
    struct Case {
        int progMaj, progMin;
        quint8 maj, min, rev;
        V expected;
    };
    // The revision never decides the result: 2.0 against a file 2.0.9 is Same. Each part is
    // compared by itself, not as one number: program 2.5 with a file of 3.0 is Older, because the
    // file's minor 0 is below 5 even though its major is higher. Program 2.0 with 3.0 is Newer.
    const Case cases[] = {
        {2, 0, 2, 0, 9, V::Same},  {2, 0, 2, 1, 0, V::Newer}, {2, 0, 1, 9, 0, V::Older},
        {2, 5, 3, 0, 0, V::Older}, {2, 0, 3, 0, 0, V::Newer}, {2, 5, 2, 5, 0, V::Same},
    };
    for (const Case& c : cases) {
        // Only Maj, Min and Rev are set, since these are the parts being compared.
        ef::TKTHeader h;
        h.Maj = c.maj;
        h.Min = c.min;
        h.Rev = c.rev;
        EXPECT_EQ(zz::FileImport::CompareVersion(c.progMaj, c.progMin, h), c.expected)
            << c.progMaj << "." << c.progMin << " vs " << int(c.maj) << "." << int(c.min);
    }

    // Through the reader: the messages, and nothing imported.
    const QString path = exportDish(9001);
    // The good bytes are patched per case, so every variant differs from a file that imports.
    const QByteArray good = zztest::readFile(path);
    const auto counts = b.tableCounts();
    // The stamp of the running program, which the header's version must match.
    const zz::DocumentEnvironment::ProgramStamp p = b.env->Program();
    struct FileCase {
        int maj, min, message;
    };
    // Bytes 3 and 4 of the header hold the file's major and minor. A file one minor or one major
    // ahead is refused with message 50.
    for (const FileCase fc : {FileCase{p.maj, p.min + 1, 50}, FileCase{p.maj + 1, p.min, 50}}) {
        QByteArray bytes = good;
        bytes[3] = char(fc.maj);
        bytes[4] = char(fc.min);
        shown.clear();
        // The reader must return null for a version it refuses.
        EXPECT_FALSE(importInto(b, writeVariant(bytes)));
        EXPECT_EQ(shown, QStringList{zz::messageText(fc.message)});
    }
    // An older minor can only be built when the program's minor is above 0. It is refused with
    // message 49.
    if (p.min > 0) {
        QByteArray bytes = good;
        bytes[4] = char(p.min - 1);
        shown.clear();
        EXPECT_FALSE(importInto(b, writeVariant(bytes)));
        EXPECT_EQ(shown, QStringList{zz::messageText(49)});
    }
    // None of the refused versions changed B.
    EXPECT_EQ(b.tableCounts(), counts);
    // Another revision passes.
    QByteArray rev = good;
    // Byte 5 holds the revision. A different revision alone still imports.
    rev[5] = char(p.rev + 3);
    EXPECT_TRUE(importInto(b, writeVariant(rev)));
}

TEST_F(FileImportTest, KindsOtherThanDishesAreRefusedSilentlyAndTheSiblingDishKindIsAccepted)
{
    // Each kind check starts from the same good dish file.
    const QByteArray good = zztest::readFile(exportDish(9001));
    const auto counts = b.tableCounts();
    for (const TKTFileType t : {ftMenu, ftParson, ftCallender}) {
        QByteArray bytes = good;
        // Byte 6 of the header holds the file kind. Menu, person and calendar kinds go to the dish
        // reader here.
        bytes[6] = char(t);
        EXPECT_FALSE(importInto(b, writeVariant(bytes)));
    }
    // Refusing a wrong kind shows no message at all.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(b.tableCounts(), counts);
    QByteArray sibling = good;
    // The dish reader also takes the ftWQXCook kind, and the dish lands with both its rows.
    sibling[6] = char(ftWQXCook);
    TKTFile* dish = importInto(b, writeVariant(sibling));
    ASSERT_TRUE(dish);
    EXPECT_EQ(b.count("SELECT COUNT(*) FROM Ry_Lib_s WHERE Ry = " + QString::number(dish->FileCode()) + ";"), 2);
}

TEST_F(FileImportTest, MalformedFilesChangeNothingAndShowTheMessage)
{
    const QByteArray good = zztest::readFile(exportDish(9001));
    // Offsets of the good file's records, used to cut inside chosen ones.
    const auto offsets = recordOffsets(good);
    // A successful import first, so that the staging holds something a refused file must clear.
    ASSERT_TRUE(importInto(b, writeVariant(good)));
    // The reference counts are taken after that import, so each refusal is compared with B as it
    // now stands.
    const auto counts = b.tableCounts();

    std::vector<std::pair<std::string, QByteArray>> cases;
    // One case for each of the four dish tags: the file cut in the middle of the first record of
    // that tag.
    for (const quint8 tag : {ef::dishTag::Info, ef::dishTag::Data, ef::dishTag::Zai, ef::dishTag::Tan}) {
        const auto it = std::find_if(offsets.begin(), offsets.end(), [&](const auto& o) { return o.first == tag; });
        ASSERT_NE(it, offsets.end());
        cases.emplace_back("cut inside tag " + std::to_string(tag),
                           good.left(it->second + 1 + ef::recordSize(ftCook, tag) / 2));
    }
    // Tag 7 added after the good records, with 40 zero bytes as a body.
    cases.emplace_back("unknown tag", good + QByteArray(1, char(7)) + QByteArray(40, '\0'));
    // Five bytes: shorter than the 7-byte header.
    cases.emplace_back("cut header", good.left(5));
    // Files that are no export files at all: not read as an older or newer version.
    cases.emplace_back("an Access file", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'));
    cases.emplace_back("a text file", QByteArray("ごはん 150g\r\nみそ汁 200g\r\n"));
    // Without the potato's food record its row has no food to point at.
    QByteArray noFood;
    // The header is kept, then every record is copied except the food record whose PecNo is 90001.
    noFood += good.left(7);
    for (const auto& [tag, pos] : offsets) {
        const QByteArray rec = good.mid(pos, 1 + ef::recordSize(ftCook, tag));
        if (tag == ef::dishTag::Zai) {
            ef::TZaiRecord z;
            // The body starts after the tag byte, so decoding starts at 1.
            ef::decode(rec.mid(1), z);
            if (z.PecNo == 90001)
                continue;
        }
        noFood += rec;
    }
    cases.emplace_back("row without food record", noFood);

    // Every case must be refused with message 41, leave the tables and staging unchanged, and add
    // at least one log line.
    for (const auto& [what, bytes] : cases) {
        shown.clear();
        // The log size before this case, so only lines added by this attempt count.
        const int logged = int(b.env->logs.size());
        EXPECT_FALSE(importInto(b, writeVariant(bytes))) << what;
        EXPECT_EQ(shown, QStringList{zz::messageText(41)}) << what;
        EXPECT_EQ(b.tableCounts(), counts) << what;
        EXPECT_EQ(b.staged(), 0) << what;
        EXPECT_GT(b.env->logs.size(), logged) << what;
    }
}

TEST_F(FileImportTest, UnknownFoodsOfAStagedTableAreListedOnceAndStandardFoodsCountAsKnown)
{
    // The first standard food by number, so its code exists in the standard table.
    const RowSet standard = b.con->query("SELECT Code, Name FROM Zmst2 ORDER BY PecNo LIMIT 1;");
    ASSERT_EQ(standard.count(), 1);
    // Staging starts empty, so only the four rows below are checked.
    b.con->execute("DELETE FROM FileIn_Ry_Lib_s;");
    // Four staged rows: the beef under a name B knows, an unknown code twice, and a standard
    // food's code under a changed name.
    b.con->execute("INSERT INTO FileIn_Ry_Lib_s (Ry, Z_code, ZaiName) VALUES (1, '90002', '" + kBeef + "'), "
                   "(1, '77777', '未知の食品'), (1, '77777', '未知の食品'), (1, ?, '名前を変えた標準食品');",
                   {standard.toText(0, "Code")});
    zz::FileImport check(*b.env);
    // The preset text shows that ChkInportRys replaces missing rather than adding to it.
    QString missing = "stale";
    ASSERT_TRUE(check.ChkInportRys("FileIn_Ry_Lib_s", missing));
    // The unknown food is listed once as "code name" with CR LF, despite being staged twice. The
    // standard food counts as known although its name differs, and the beef counts as known by its
    // name.
    EXPECT_EQ(missing, QStringLiteral("77777 未知の食品\r\n"));
    b.con->execute("DELETE FROM FileIn_Ry_Lib_s WHERE Z_code = '77777';");
    // With the unknown rows gone, the check still succeeds and the list is empty.
    ASSERT_TRUE(check.ChkInportRys("FileIn_Ry_Lib_s", missing));
    EXPECT_TRUE(missing.isEmpty());
}

TEST_F(FileImportTest, MenuTravelsWithItsDishesMealsOrderAndMergedFoods)
{
    // The menu exported from A's menu library.
    const QString path = exportDoc(a.menus->GetMenu(9101));
    ASSERT_FALSE(path.isEmpty());
    // The potato is new to B here too, so it must take B's max + 1.
    const qint64 maxBefore = b.count("SELECT MAX(PecNo) FROM zmst;");
    TKTFile* menu = importMenu(path);
    // A null result prints B's log lines to show why the reader refused.
    ASSERT_TRUE(menu) << b.env->logs.join("\n").toStdString();
    EXPECT_TRUE(shown.isEmpty());
    // Code the import gave the new menu in B.
    const qint64 ko = menu->FileCode();
    EXPECT_EQ(b.con->scalar("SELECT Name FROM Ko_Lib WHERE Code = ?;", {ko}).toString(), QStringLiteral("朝の献立"));
    // Ordered by meal and then sort_no, the order in which the expected lists below are written.
    const RowSet dishes = b.con->query("SELECT Meal, sort_no, Code, Name, Ninzu, Rymemo FROM Ko_Lib_Ry WHERE Ko = ? "
                                       "ORDER BY Meal, sort_no;",
                                       {ko});
    ASSERT_EQ(dishes.count(), 3);
    // The script inserted the salad of meal 2 first. This order shows that meal and sort_no
    // survived, not the insert order.
    const QStringList names{"ごはん", "みそ汁", "サラダ"};
    const QList<int> meals{1, 1, 2}, sorts{1, 2, 1}, codes{1, 2, 3}, servings{1, 2, 1};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(dishes.toText(r, "Name"), names[r]);
        EXPECT_EQ(dishes.toInt(r, "Meal"), meals[r]);
        EXPECT_EQ(dishes.toInt(r, "sort_no"), sorts[r]);
        EXPECT_EQ(dishes.toInt(r, "Code"), codes[r]);
        EXPECT_EQ(dishes.toInt(r, "Ninzu"), servings[r]);
    }
    // The second dish, the soup, keeps its memo.
    EXPECT_EQ(dishes.toText(1, "Rymemo"), QStringLiteral("だしを取る"));

    const qint64 potato = b.count("SELECT PecNo FROM zmst WHERE Name = 'じゃがいも　自家製';");
    EXPECT_EQ(potato, maxBefore + 1);
    EXPECT_EQ(b.count("SELECT COUNT(*) FROM tan_m WHERE PecNo = " + QString::number(potato) + ";"), 2);
    // Ingredient rows ordered by meal, dish and sort_no.
    const RowSet rows = b.con->query("SELECT Meal, Ry, sort_no, PecNo, Syoumi, Tanni FROM Ko_Lib_Ry_s WHERE Ko = ? "
                                     "ORDER BY Meal, Ry, sort_no;",
                                     {ko});
    ASSERT_EQ(rows.count(), 4);
    // In that order: meal 1 dish 1 (potato 100 g), meal 1 dish 2 (one piece of potato, 150 g),
    // meal 2 dish 3 sort 0 (potato 50 g) and sort 1 (beef, merged into 95002, 40 g).
    const QList<qint64> pecNos{potato, potato, potato, 95002};
    const QList<double> grams{100, 150, 50, 40};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(rows.toInt(r, "PecNo"), pecNos[r]) << r;
        EXPECT_DOUBLE_EQ(rows.toDouble(r, "Syoumi"), grams[r]) << r;
        // Every row ends up in grams, including the one written in pieces.
        EXPECT_EQ(rows.toInt(r, "Tanni"), 1);
    }

    // A dish file on the menu library and a menu file on the dish library: refused without a message.
    const auto counts = b.tableCounts();
    // A dish file dropped on the menu library and a menu file dropped on the dish library are both
    // refused.
    EXPECT_FALSE(importMenu(exportDish(9001)));
    EXPECT_FALSE(importInto(b, path));
    // Both of these refusals show nothing.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(b.tableCounts(), counts);
}

TEST_F(FileImportTest, MalformedMenuFilesChangeNothingAndShowTheMessage)
{
    const QByteArray good = zztest::readFile(exportDoc(a.menus->GetMenu(9101)));
    // The menu's records are walked with the menu kind's record sizes.
    const auto offsets = recordOffsets(good, ftMenu);
    const auto counts = b.tableCounts();
    // The five menu tags, each cut in the middle of its first record.
    for (const quint8 tag : {ef::menuTag::Info, ef::menuTag::Dish, ef::menuTag::Data, ef::menuTag::Zai,
                             ef::menuTag::Tan}) {
        const auto it = std::find_if(offsets.begin(), offsets.end(), [&](const auto& o) { return o.first == tag; });
        ASSERT_NE(it, offsets.end());
        shown.clear();
        // As with dishes: the tag byte plus half the body, so the cut lies inside the record.
        const QByteArray cut = good.left(it->second + 1 + ef::recordSize(ftMenu, tag) / 2);
        EXPECT_FALSE(importMenu(writeVariant(cut))) << int(tag);
        EXPECT_EQ(shown, QStringList{zz::messageText(41)}) << int(tag);
        EXPECT_EQ(b.tableCounts(), counts) << int(tag);
        EXPECT_EQ(b.staged(), 0) << int(tag);
    }
}

TEST_F(FileImportTest, PersonWithUnknownFoodIsRefusedWithTheListAndOnlyKnownFoodsImport)
{
    // A null path prints A's logs to show why the export failed.
    const QString path = exportDoc(a.persons->GetItem(7));
    ASSERT_FALSE(path.isEmpty()) << a.env->logs.join("\n").toStdString();
    zz::PersonFileImport reader(*b.env);
    const auto counts = b.tableCounts();
    // B has no potato, so the person and the diary that uses it are refused.
    EXPECT_FALSE(load(reader, path, *b.persons, b.persons->Root()));
    // The message names the file's path and lists the missing food as "code name" on its own CR LF
    // line.
    EXPECT_EQ(shown, QStringList{path + QStringLiteral("で使用されている材料\r\n90001 じゃがいも　自家製\r\n"
                                                       "は材料データに登録されていません。\r\n"
                                                       "ファイルをインポートする事は出来ません。")});
    EXPECT_EQ(b.tableCounts(), counts);

    // Once the food exists there under another serial number, the person and the diary land, rows remapped;
    // the long-named food is known by its full name from the file's food record.
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    shown.clear();
    // The same reader object is used for the second attempt.
    TKTFile* person = load(reader, path, *b.persons, b.persons->Root());
    ASSERT_TRUE(person) << b.env->logs.join("\n").toStdString();
    EXPECT_TRUE(shown.isEmpty());
    // The person's diary code in B, read from the imported person document.
    const qint64 diary = qobject_cast<TPDataFile*>(person)->DiaryCD();
    // The person row points at the new diary.
    EXPECT_EQ(b.con->scalar("SELECT Diary FROM Parson WHERE Code = ?;", {person->FileCode()}).toLongLong(), diary);
    // The new diary is named after the person, not after the name the diary had in A.
    EXPECT_EQ(b.con->scalar("SELECT Name FROM Diary WHERE Code = ?;", {diary}).toString(), QStringLiteral("山田花子"));
    const RowSet pd = b.con->query("SELECT age, IBPercent, tall, memo, sex, preg FROM ParsonalData WHERE Parson = ?;",
                                   {person->FileCode()});
    ASSERT_EQ(pd.count(), 1);
    // The age, stored as 0.06, comes back exactly.
    EXPECT_EQ(pd.toDouble(0, "age"), 0.06);
    EXPECT_EQ(pd.toInt(0, "IBPercent"), 80);
    EXPECT_EQ(pd.toDouble(0, "tall"), 158.5);
    EXPECT_EQ(pd.toText(0, "memo"), QStringLiteral("減塩"));
    // Reference-intake and target rows came with the person.
    EXPECT_EQ(b.count("SELECT RDA FROM NutritionIB WHERE Nutrition = 'Pro' AND Parson = " +
                      QString::number(person->FileCode()) + ";"), 50);
    EXPECT_EQ(b.count("SELECT ILimit FROM NutritionIS WHERE Nutrition = 'Ene' AND Parson = " +
                      QString::number(person->FileCode()) + ";"), 2000);
    // Both diary days, ordered by day, keep their codes 15 and 16.
    const RowSet days = b.con->query("SELECT Day, Code FROM D_Ko WHERE Diary = ? ORDER BY Day;", {diary});
    ASSERT_EQ(days.count(), 2);
    EXPECT_EQ(days.toText(0, "Day"), QStringLiteral("2026-03-01"));
    EXPECT_EQ(days.toInt(0, "Code"), 15);
    EXPECT_EQ(days.toText(1, "Day"), QStringLiteral("2026-03-02"));
    // Diary food rows ordered by day code, then sort_no.
    const RowSet rows = b.con->query("SELECT Ko, PecNo, Syoumi FROM D_Ry_s WHERE Diary = ? ORDER BY Ko, sort_no;", {diary});
    ASSERT_EQ(rows.count(), 3);
    // The beef row of day 15 is merged into B's 95002.
    EXPECT_EQ(rows.toInt(0, "PecNo"), 95002);
    // Both potato rows of day 16 point at 96001.
    EXPECT_EQ(rows.toInt(1, "PecNo"), 96001);
    EXPECT_EQ(rows.toInt(2, "PecNo"), 96001);
    // Day 16's sort 0 row keeps its 20 g net.
    EXPECT_EQ(rows.toDouble(1, "Syoumi"), 20);
    EXPECT_EQ(b.con->scalar("SELECT Name FROM D_Ry WHERE Diary = ? AND Ko = 16;", {diary}).toString(),
              QStringLiteral("肉じゃが"));
}

TEST_F(FileImportTest, PersonAndDiaryLandTogetherOrNotAtAll)
{
    // The file is exported before the potato is added to B. Adding it afterwards still lets the
    // drop resolve the food.
    const QString path = exportDoc(a.persons->GetItem(7));
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    zz::PersonFileImport reader(*b.env);
    const auto counts = b.tableCounts();
    // Diary library size before any attempt.
    const int diaryItems = b.diaries->Items().Count();
    // With a null folder, nothing is pasted and the reader returns null.
    EXPECT_FALSE(load(reader, path, *b.persons, nullptr)) << "no folder: nothing is pasted";
    EXPECT_EQ(b.tableCounts(), counts);

    // The person's rows cannot be written: the diary pasted before it goes too.
    b.con->execute("CREATE TEMP TRIGGER refuse_person BEFORE INSERT ON ParsonalData BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    EXPECT_FALSE(load(reader, path, *b.persons, b.persons->Root()));
    EXPECT_EQ(b.tableCounts(), counts);
    EXPECT_EQ(b.diaries->Items().Count(), diaryItems);
    // The failed insert is logged under this exact text.
    EXPECT_TRUE(b.env->logs.contains(QStringLiteral("TPDataFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!")))
        << b.env->logs.join("\n").toStdString();
    // Without the trigger, the same reader takes the same file and the diary library gains one
    // item.
    b.con->execute("DROP TRIGGER refuse_person;");
    EXPECT_TRUE(load(reader, path, *b.persons, b.persons->Root()));
    EXPECT_EQ(b.diaries->Items().Count(), diaryItems + 1);
}

TEST_F(FileImportTest, MalformedPersonFilesChangeNothingAndShowTheMessage)
{
    const QByteArray good = zztest::readFile(exportDoc(a.persons->GetItem(7)));
    // The person file is walked with the person kind's record sizes.
    const auto offsets = recordOffsets(good, ftParson);
    // The potato is added first, so the only reason for a refusal is the damage done to the file.
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    const auto counts = b.tableCounts();
    zz::PersonFileImport reader(*b.env);
    // One case for each distinct tag in the file, cut in the middle of the first record of that
    // tag. The int in each pair is only a label for the failure output.
    std::vector<std::pair<int, QByteArray>> cases;
    for (const auto& [tag, pos] : offsets)
        if (std::none_of(cases.begin(), cases.end(), [&](const auto& c) { return c.first == tag; }))
            cases.emplace_back(tag, good.left(pos + 1 + ef::recordSize(ftParson, tag) / 2));
    // A person file holds at least nine kinds of records.
    ASSERT_GE(cases.size(), 9u);
    // The good file with one extra byte of 12 after its last record. The label 99 is not a tag.
    cases.emplace_back(99, good + QByteArray(1, char(12)));
    // No export files at all (an Access file, a text file): the same message, no version's.
    cases.emplace_back(-1, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(2028, '\0'));
    cases.emplace_back(-2, QByteArray("ごはん 150g\r\nみそ汁 200g\r\n"));
    for (const auto& [tag, bytes] : cases) {
        shown.clear();
        // Each case gets its own variant file.
        EXPECT_FALSE(load(reader, writeVariant(bytes), *b.persons, b.persons->Root())) << tag;
        EXPECT_EQ(shown, QStringList{zz::messageText(41)}) << tag;
        EXPECT_EQ(b.tableCounts(), counts) << tag;
        EXPECT_EQ(b.staged(), 0) << tag;
    }
}

// Numbers no writer writes, found by fuzzing the reader: a food record's
// classification code and a diary's day that do not fit the integers they are
// turned into. The file is refused as malformed and nothing is written.
TEST_F(FileImportTest, FoodCodesAndDayNumbersOutOfRangeMakeTheFileMalformed)
{
    // Both files come from A. Adding the potato to B means only the patched numbers can cause a
    // refusal.
    const QByteArray dish = zztest::readFile(exportDish(9001));
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    const QByteArray person = zztest::readFile(exportDoc(a.persons->GetItem(7)));
    ASSERT_FALSE(dish.isEmpty());
    ASSERT_FALSE(person.isEmpty());
    const auto counts = b.tableCounts();

    // The file with the double at offset of the first record of tag replaced.
    const auto patched = [](QByteArray file, TKTFileType kind, quint8 tag, int offset, double v) {
        for (const auto& [t, pos] : recordOffsets(file, kind))
            if (t == tag) {
                QByteArray rec = file.mid(pos + 1, ef::recordSize(kind, tag));
                ef::putDouble(rec, offset, v);
                // The body is written back in place, so the file length and the later records stay
                // as they were.
                file.replace(pos + 1, rec.size(), rec);
                return file;
            }
        // A tag missing from the file fails the case rather than testing an unchanged file.
        ADD_FAILURE() << "no record of tag " << int(tag);
        return file;
    };
    struct Case {
        const char* what;
        TKTFileType kind;
        quint8 tag;
        int offset;
        double value;
        QString logged;
    };
    // Only the record name, for a case whose exact field text is not checked.
    const QString codes = QStringLiteral(": TZaiRecord ");
    // Each case names the field set, its offset in the record, the value written there, and text
    // its log line must contain.
    const Case cases[] = {
        {"food group NaN", ftCook, ef::dishTag::Zai, ef::layout::Zai::DS, std::nan(""),
         QStringLiteral("TZaiRecord 1: D_S = nan")},
        {"diabetes group huge", ftCook, ef::dishTag::Zai, ef::layout::Zai::TouCd, 1e300, codes},
        {"kidney group below the integers", ftCook, ef::dishTag::Zai, ef::layout::Zai::ZinCd, -9.3e18, "zin_cd = -9.3"},
        {"day far beyond 9999", ftParson, ef::personTag::Day, ef::layout::DKoInfo::Day, 1e300,
         QStringLiteral(": TDKoInfoRecord 1: Day = 1")},
        {"selected day infinite", ftParson, ef::personTag::Diary, ef::layout::DInfo::SelectDay, INFINITY,
         QStringLiteral(": TDInfoRecord 1: SelectDay = inf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Dish cases patch the dish file and person cases patch the person file.
        const QByteArray bytes = patched(c.kind == ftCook ? dish : person, c.kind, c.tag, c.offset, c.value);
        const QString path = writeVariant(bytes);
        shown.clear();
        // The logs are cleared so the check below sees only this attempt's lines.
        b.env->logs.clear();
        // Dish cases go to B's dish library, person cases to the person library's root.
        const bool imported = c.kind == ftCook
            ? importInto(b, path) != nullptr
            : load(zz::PersonFileImport(*b.env), path, *b.persons, b.persons->Root()) != nullptr;
        EXPECT_FALSE(imported);
        EXPECT_EQ(shown, QStringList{zz::messageText(41)});
        EXPECT_EQ(b.tableCounts(), counts);
        EXPECT_EQ(b.staged(), 0);
        EXPECT_TRUE(b.env->logs.join("\n").contains(c.logged)) << b.env->logs.join("\n").toStdString();
    }
    // The same files with sound numbers go in.
    EXPECT_TRUE(importInto(b, writeVariant(dish)));
    EXPECT_TRUE(load(zz::PersonFileImport(*b.env), writeVariant(person), *b.persons, b.persons->Root()));
}

// Numbers out of their bounds, and a file without the head record its kind
// requires: each file is refused whole with the message for an unreadable
// file, a log line names the record and the field, nothing is staged and the
// food master and the libraries stay as they were.
TEST_F(FileImportTest, ValuesOutOfTheirBoundsAndAMissingHeadRecordRefuseTheFileWhole)
{
    // The potato is added to B first, so the person file could otherwise go in.
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    const QByteArray dish = zztest::readFile(exportDish(9001));
    const QByteArray menu = zztest::readFile(exportDoc(a.menus->GetMenu(9101)));
    const QByteArray person = zztest::readFile(exportDoc(a.persons->GetItem(7)));
    ASSERT_FALSE(dish.isEmpty());
    ASSERT_FALSE(menu.isEmpty());
    ASSERT_FALSE(person.isEmpty());
    const auto counts = b.tableCounts();
    // Values that are not finite, used by the cases below.
    const double inf = INFINITY, nan = std::nan("");
    namespace L = ef::layout;

    // The file with the first record of tag changed by edit, or with every
    // record of tag left out when edit is empty.
    using Edit = std::function<void(QByteArray&)>;
    // Rebuilds the file record by record. The first record of tag is changed by edit, and when
    // edit is empty every record of that tag is dropped.
    const auto patched = [](const QByteArray& file, TKTFileType kind, quint8 tag, const Edit& edit) {
        // The 7-byte header is copied unchanged.
        QByteArray patchedFile = file.left(7);
        bool first = true;
        for (const auto& [t, pos] : recordOffsets(file, kind)) {
            QByteArray rec = file.mid(pos, 1 + ef::recordSize(kind, t));
            // An empty edit removes every record of this tag, which is how the files without a
            // head record are built.
            if (t == tag && !edit)
                continue;
            // Only the first record of tag is edited; later ones are copied as they are.
            if (t == tag && first) {
                // The edit works on the body alone, so the field offsets count from after the tag
                // byte.
                QByteArray body = rec.mid(1);
                edit(body);
                rec = rec.left(1) + body;
                first = false;
            }
            patchedFile += rec;
        }
        return patchedFile;
    };
    // Each helper makes an Edit that writes one value of its type (double, 32-bit int, single or
    // 8-bit int) at a body offset.
    const auto dbl = [](int offset, double v) { return Edit([=](QByteArray& r) { ef::putDouble(r, offset, v); }); };
    const auto i32 = [](int offset, qint32 v) { return Edit([=](QByteArray& r) { ef::putI32(r, offset, v); }); };
    const auto sgl = [](int offset, float v) { return Edit([=](QByteArray& r) { ef::putSingle(r, offset, v); }); };
    const auto i8 = [](int offset, qint8 v) { return Edit([=](QByteArray& r) { ef::putI8(r, offset, v); }); };
    // A nutrient slot of the food record (slots in property order: Ene kcal,
    // Wat g, Nat mg, Iod μg, Vlm mL).
    const auto nut = [&](int slot, double v) { return dbl(L::Zai::Nutrition + 8 * slot, v); };
    // Slot numbers of the nutrients whose bounds differ by unit.
    enum { Ene = 0, Wat = 1, Nat = 8, Iod = 17, Vlm = 59 };
    // The next double above bound: above(1000) gives 1000.0000000000001, the value the case
    // expects in the log.
    const auto above = [](double bound) { return std::nextafter(bound, 2 * bound); };
    // Writes 1.7e308 into all kNutritionSlots nutrient slots of the record.
    const Edit everyNutrientHuge = [](QByteArray& r) {
        for (int i = 0; i < ef::kNutritionSlots; ++i)
            ef::putDouble(r, L::Zai::Nutrition + 8 * i, 1.7e308);
    };
    struct Case {
        const char* what;
        TKTFileType kind;
        quint8 tag;
        Edit edit;
        QString logged;
    };
    // Each case puts one field out of its bound, or drops a head record. The logged text is the
    // record name, the field and its value, or the reason given for a missing record.
    const Case cases[] = {
        {"nutrient infinite", ftCook, ef::dishTag::Zai, dbl(L::Zai::Nutrition, inf), "TZaiRecord"},
        {"nutrient negative", ftCook, ef::dishTag::Zai, dbl(L::Zai::Nutrition + 8, -500), "Wat = -500"},
        {"refuse rate 150", ftCook, ef::dishTag::Zai, dbl(L::Zai::Ref, 150), "ref = 150"},
        {"refuse rate 100", ftMenu, ef::menuTag::Zai, dbl(L::Zai::Ref, 100), "ref = 100"},
        {"weight change -80", ftCook, ef::dishTag::Zai, dbl(L::Zai::Wca, -80), "wca = -80"},
        {"weight change 5000", ftMenu, ef::menuTag::Zai, dbl(L::Zai::Wca, 5000), "wca = 5000"},
        {"unit weight 0", ftCook, ef::dishTag::Tan, dbl(L::Tan::Jyuuryou, 0), "TtanRecord"},
        {"unit weight NaN", ftCook, ef::dishTag::Tan, dbl(L::Tan::Jyuuryou, nan), "jyuuryou = nan"},
        {"unit weight -2", ftMenu, ef::menuTag::Tan, dbl(L::Tan::Jyuuryou, -2), "jyuuryou = -2"},
        {"net infinite", ftCook, ef::dishTag::Data, dbl(L::RData::Syoumi, inf), "TRDataRecord"},
        {"net -100", ftMenu, ef::menuTag::Data, dbl(L::KoData::Syoumi, -100), "TKoDataRecord"},
        {"gross -5", ftCook, ef::dishTag::Data, dbl(L::RData::Junbi, -5), "Junbi = -5"},
        {"gross beyond ten tonnes", ftCook, ef::dishTag::Data, dbl(L::RData::Junbi, 2e7), "Junbi = 20000000"},
        {"servings -5", ftCook, ef::dishTag::Info, i32(L::RInfo::Ninzu, -5), "TRInfoRecord"},
        {"servings 0", ftCook, ef::dishTag::Info, i32(L::RInfo::Ninzu, 0), "Ninzu = 0"},
        {"servings 2^31-1", ftCook, ef::dishTag::Info, i32(L::RInfo::Ninzu, 2147483647), "Ninzu = 2147483647"},
        {"menu dish servings 100", ftMenu, ef::menuTag::Dish, i32(L::KoRInfo::Ninzu, 100), "TKoRInfoRecord"},
        {"age -3", ftParson, ef::personTag::Data, sgl(L::PData::Age, -3), "age = -3"},
        {"height infinite", ftParson, ef::personTag::Data, dbl(L::PData::Tall, inf), "tall = inf"},
        {"weight -60", ftParson, ef::personTag::Data, dbl(L::PData::Weight, -60), "Weight = -60"},
        {"diary net NaN", ftParson, ef::personTag::DishData, dbl(L::DRData::Syoumi, nan), "TDRDataRecord"},
        {"diary dish servings 0", ftParson, ef::personTag::Dish, i32(L::DRInfo::Ninzu, 0), "TDRInfoRecord"},
        {"reference intake infinite", ftParson, ef::personTag::IB, dbl(L::PIB::RDA, inf), "TPIBRecord"},
        {"diary food refuse rate 150", ftParson, ef::personTag::Zai, dbl(L::Zai::Ref, 150), "ref = 150"},
        {"energy 1e308", ftCook, ef::dishTag::Zai, nut(Ene, 1e308), "Ene = 1e+308"},
        {"every nutrient 1.7e308", ftMenu, ef::menuTag::Zai, everyNutrientHuge, "TZaiRecord"},
        {"energy just over 1000 kcal", ftCook, ef::dishTag::Zai, nut(Ene, above(1000)), "Ene = 1000.0000000000001"},
        {"grams just over 100", ftCook, ef::dishTag::Zai, nut(Wat, above(100)), "Wat = 100.00000000000001"},
        {"milligrams just over 100000", ftMenu, ef::menuTag::Zai, nut(Nat, above(1e5)), "Nat = 100000.00000000001"},
        {"micrograms just over 1e8", ftCook, ef::dishTag::Zai, nut(Iod, above(1e8)), "Iod = 100000000.00000001"},
        {"millilitres just over 100000", ftCook, ef::dishTag::Zai, nut(Vlm, above(1e5)), "Vlm = 100000.00000000001"},
        {"diary food energy 1e308", ftParson, ef::personTag::Zai, nut(Ene, 1e308), "TZaiRecord"},
        {"day share 101", ftParson, ef::personTag::Data, i32(L::PData::IBPercent, 101), "IBPercent = 101"},
        {"day share 1000000", ftParson, ef::personTag::Data, i32(L::PData::IBPercent, 1000000), "IBPercent = 1000000"},
        {"day share -1", ftParson, ef::personTag::Data, i32(L::PData::IBPercent, -1), "IBPercent = -1"},
        {"day share -2^31", ftParson, ef::personTag::Data, i32(L::PData::IBPercent, -2147483647 - 1),
         "IBPercent = -2147483648"},
        {"sex 2", ftParson, ef::personTag::Data, i8(L::PData::Sex, 2), "sex = 2"},
        {"sex 99", ftParson, ef::personTag::Data, i8(L::PData::Sex, 99), "sex = 99"},
        {"sex -1", ftParson, ef::personTag::Data, i8(L::PData::Sex, -1), "sex = -1"},
        {"stage -1", ftParson, ef::personTag::Data, i8(L::PData::Preg, -1), "preg = -1"},
        {"stage 5", ftParson, ef::personTag::Data, i8(L::PData::Preg, 5), "preg = 5"},
        {"activity level 3", ftParson, ef::personTag::Data, i8(L::PData::ActivityLevel, 3), "ActivityLevel = 3"},
        {"activity level -1", ftParson, ef::personTag::Data, i8(L::PData::ActivityLevel, -1), "ActivityLevel = -1"},
        {"feeding type 2", ftParson, ef::personTag::Data, i32(L::PData::NutritionType, 2), "NutritionType = 2"},
        {"method 5", ftParson, ef::personTag::Data, i32(L::PData::CalcType, 5), "CalcType = 5"},
        {"method -1", ftParson, ef::personTag::Data, i32(L::PData::CalcType, -1), "CalcType = -1"},
        {"goal weight 301", ftParson, ef::personTag::Data, dbl(L::PData::GoalWeight, 301), "GoalWeight = 301"},
        {"basal metabolism 1e308", ftParson, ef::personTag::Data, dbl(L::PData::BMS, 1e308), "BMS = 1e+308"},
        {"activity 1e308", ftParson, ef::personTag::Data, dbl(L::PData::Activity, 1e308), "Activity = 1e+308"},
        {"activity -1e308", ftParson, ef::personTag::Data, dbl(L::PData::Activity, -1e308), "Activity = -1e+308"},
        {"energy storage 1e308", ftParson, ef::personTag::Data, dbl(L::PData::StoreUp, 1e308), "StoreUp = 1e+308"},
        {"weight gain 1e308", ftParson, ef::personTag::Data, dbl(L::PData::IncWeight, 1e308), "IncWeight = 1e+308"},
        {"menu dish meal 99", ftMenu, ef::menuTag::Dish, i32(L::KoRInfo::Meal, 99), "TKoRInfoRecord 1: Meal = 99"},
        {"menu dish meal -1", ftMenu, ef::menuTag::Dish, i32(L::KoRInfo::Meal, -1), "Meal = -1"},
        {"menu dish meal 2^31-1", ftMenu, ef::menuTag::Dish, i32(L::KoRInfo::Meal, 2147483647), "Meal = 2147483647"},
        {"menu row meal 99", ftMenu, ef::menuTag::Data, i32(L::KoData::Meal, 99), "TKoDataRecord 1: Meal = 99"},
        {"diary dish meal 99", ftParson, ef::personTag::Dish, i32(L::DRInfo::Meal, 99), "TDRInfoRecord 1: Meal = 99"},
        {"no dish record", ftCook, ef::dishTag::Info, {}, "no dish record"},
        {"no menu record", ftMenu, ef::menuTag::Info, {}, "no menu record"},
    };
    // Every case must be refused with message 41, with the tables and staging unchanged and the
    // expected text in the logs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The good file of the case's kind.
        const QByteArray& good = c.kind == ftCook ? dish : c.kind == ftMenu ? menu : person;
        const QString path = writeVariant(patched(good, c.kind, c.tag, c.edit));
        shown.clear();
        // The logs are cleared so the check sees only this attempt's lines.
        b.env->logs.clear();
        // Dish, menu and person cases each go to their own library's root.
        const bool imported = c.kind == ftCook   ? importInto(b, path) != nullptr
                              : c.kind == ftMenu ? importMenu(path) != nullptr
                                                 : load(zz::PersonFileImport(*b.env), path, *b.persons,
                                                                                         b.persons->Root()) != nullptr;
        EXPECT_FALSE(imported);
        EXPECT_EQ(shown, QStringList{zz::messageText(41)});
        EXPECT_EQ(b.tableCounts(), counts);
        EXPECT_EQ(b.staged(), 0);
        EXPECT_TRUE(b.env->logs.join("\n").contains(c.logged)) << b.env->logs.join("\n").toStdString();
    }
    // A file of the header alone has no dish record either.
    shown.clear();
    // The 7 bytes of a header with no records are refused like a file without its dish record.
    EXPECT_FALSE(importInto(b, writeVariant(dish.left(7))));
    EXPECT_EQ(shown, QStringList{zz::messageText(41)});
    EXPECT_EQ(b.tableCounts(), counts);

    // The bounds' own edges go in: a dish of 99 servings with a rate of 99.9 %,
    // a weight change of 0 (none given), and a food at each unit's bound
    // (1,000 kcal, 100 g, 100,000 mg, 10^8 μg, 100,000 mL); a person aged 120.
    QByteArray edges = patched(patched(patched(dish, ftCook, ef::dishTag::Info, i32(L::RInfo::Ninzu, 99)), ftCook,
                                       ef::dishTag::Zai, dbl(L::Zai::Ref, 99.9)),
                               ftCook, ef::dishTag::Zai, dbl(L::Zai::Wca, 0));
    // Then each nutrient slot is set to its own unit's bound, on the same first food record.
    for (const auto& [slot, v] : {std::pair{int(Ene), 1000.0}, {int(Wat), 100.0}, {int(Nat), 1e5}, {int(Iod), 1e8},
                                  {int(Vlm), 1e5}})
        edges = patched(edges, ftCook, ef::dishTag::Zai, nut(slot, v));
    // The file with every value at its bound is taken whole.
    EXPECT_TRUE(importInto(b, writeVariant(edges))) << b.env->logs.join("\n").toStdString();
    EXPECT_TRUE(importMenu(writeVariant(menu)));
    // Age 120, the upper end, is taken.
    EXPECT_TRUE(load(zz::PersonFileImport(*b.env), 
        writeVariant(patched(person, ftParson, ef::personTag::Data, sgl(L::PData::Age, 120))), *b.persons,
        b.persons->Root()));
    // The day share at both ends and 0 (not given, read as 100); the codes at
    // the ends of their lists.
    const struct {
        const char* what;
        Edit edit;
    } personEdges[] = {
        {"day share 1", i32(L::PData::IBPercent, 1)},
        {"day share 100", i32(L::PData::IBPercent, 100)},
        {"day share 0", i32(L::PData::IBPercent, 0)},
        {"sex 0, stage 0, level 0", [&](QByteArray& r) {
             // Several codes set at their lower ends in one record.
             i8(L::PData::Sex, 0)(r);
             i8(L::PData::Preg, 0)(r);
             i8(L::PData::ActivityLevel, 0)(r);
         }},
        {"stage 4, method 4, feeding 0, goal weight 300", [&](QByteArray& r) {
             i8(L::PData::Preg, 4)(r);
             i32(L::PData::CalcType, 4)(r);
             i32(L::PData::NutritionType, 0)(r);
             dbl(L::PData::GoalWeight, 300)(r);
         }},
    };
    // Each edge file must go in with no message shown.
    for (const auto& e : personEdges) {
        SCOPED_TRACE(e.what);
        shown.clear();
        EXPECT_TRUE(load(zz::PersonFileImport(*b.env), writeVariant(patched(person, ftParson, ef::personTag::Data, e.edit)),
                         *b.persons, b.persons->Root()))
            << b.env->logs.join("\n").toStdString();
        EXPECT_TRUE(shown.isEmpty());
    }
}

} // namespace

// The table of foreign fields walked field by field over the export file: for
// every field of every record, a file with that one field just beyond its
// bound (a number also at 1e308 and NaN; a text one byte or unit longer than
// its field keeps) is refused whole with message 41, staging nothing; one at
// each end of its bound passes the readers' check. Every record of every file
// kind must be in the table, and the table's fields must cover every byte the
// codec writes, so that a field added to the format cannot be left out.
TEST_F(FileImportTest, EveryFieldOfEveryRecordIsRefusedJustBeyondItsBoundAndTakenAtIt)
{
    namespace fv = zz::foreign;
    using S = fv::Stored;
    // The potato is added to B, so the good person file can go in.
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    struct Good {
        TKTFileType kind;
        QByteArray bytes;
    };
    // One good file of each kind: dish, menu and person.
    const Good goods[] = {{ftCook, zztest::readFile(exportDish(9001))},
                          {ftMenu, zztest::readFile(exportDoc(a.menus->GetMenu(9101)))},
                          {ftParson, zztest::readFile(exportDoc(a.persons->GetItem(7)))}};
    // The good files themselves pass.
    for (const Good& g : goods) {
        ef::ExportFileReader r;
        const QString path = writeVariant(g.bytes);
        ASSERT_EQ(r.readHeader(path), ef::ExportFileReader::Status::Ok);
        ASSERT_EQ(r.readRecords(g.kind), ef::ExportFileReader::Status::Ok);
        ASSERT_EQ(zz::FileImport::OutOfRange(r, g.kind), QString());
    }
    // Reference counts for the whole walk. The check after each field uses them.
    const auto counts = b.tableCounts();

    // The file g with the field f of its first record of tag set by put.
    const auto patched = [](const Good& g, quint8 tag, const std::function<void(QByteArray&)>& put) {
        QByteArray file = g.bytes;
        for (const auto& [t, pos] : recordOffsets(file, g.kind))
            if (t == tag) {
                QByteArray rec = file.mid(pos + 1, ef::recordSize(g.kind, tag));
                put(rec);
                file.replace(pos + 1, rec.size(), rec);
                break;
            }
        return file;
    };
    // Writes v at the field's offset in its stored type, converted to that type. Callers only pass
    // values that lie inside the type's range.
    const auto setNumber = [](const fv::ForeignField& f, double v) {
        return [f, v](QByteArray& rec) {
            switch (f.stored) {
            case S::Int8: ef::putI8(rec, f.offset, qint8(v)); break;
            case S::Int16: ef::putI16(rec, f.offset, qint16(v)); break;
            case S::Int32: ef::putI32(rec, f.offset, qint32(v)); break;
            case S::Bool8: ef::putU8(rec, f.offset, quint8(v)); break;
            case S::Single: ef::putSingle(rec, f.offset, float(v)); break;
            default: ef::putDouble(rec, f.offset, v); break;
            }
        };
    };
    // A text of n bytes (ANSI) or units (UTF-16), with its NUL when the field has room.
    const auto setText = [](const fv::ForeignField& f, int n) {
        return [f, n](QByteArray& rec) {
            const int unit = f.stored == S::Utf16 ? 2 : 1;
            for (int i = 0; i < f.width; ++i)
                rec[f.offset + i] = i < n * unit ? (i % unit == 0 ? 'A' : '\0') : '\0';
        };
    };
    // The range of the type a field is stored in.
    const auto typeRange = [](S s) -> std::pair<double, double> {
        switch (s) {
        case S::Int8: return {-128, 127};
        case S::Int16: return {-32768, 32767};
        case S::Int32: return {-2147483648.0, 2147483647.0};
        case S::Bool8: return {0, 255};
        default: return {-INFINITY, INFINITY};
        }
    };
    // Types whose next value is one step away.
    const auto isInteger = [](S s) { return s == S::Int8 || s == S::Int16 || s == S::Int32 || s == S::Bool8; };

    // Counts of refused and taken variants, recorded as test properties.
    int refused = 0, taken = 0;
    QStringList records;
    for (const Good& g : goods)
        for (quint8 tag = 0; ef::recordSize(g.kind, tag) > 0; ++tag) {
            const QString record = ef::recordName(g.kind, tag);
            if (records.contains(record))
                continue;
            records << record;
            // The table's fields for this record. An empty list means the record is missing from
            // the table.
            const QList<fv::ForeignField> fields = fv::fieldsOf(record);
            EXPECT_FALSE(fields.isEmpty()) << record.toStdString() << " is not in the table";
            const auto offsets = recordOffsets(g.bytes, g.kind);
            // A record this kind defines must appear in its good file, or none of its fields could
            // be patched.
            ASSERT_TRUE(std::any_of(offsets.begin(), offsets.end(), [&](const auto& r) { return r.first == tag; }))
                << "the good file has no " << record.toStdString();
            for (const fv::ForeignField& f : fields) {
                const std::string what = (f.source + QLatin1Char('.') + f.name).toStdString();
                const fv::Bound& bd = f.bound;
                std::vector<std::function<void(QByteArray&)>> beyond, at;
                // For text, beyond is one more character than the bound. At the bound, the full
                // length and an empty text are both taken.
                if (f.IsText()) {
                    // A key written whole may fill its field: nothing is beyond it.
                    if ((int(bd.hi) + 1) * (f.stored == S::Utf16 ? 2 : 1) <= f.width)
                        beyond.push_back(setText(f, int(bd.hi) + 1));
                    at.push_back(setText(f, int(bd.hi)));
                    at.push_back(setText(f, 0));
                } else {
                    const auto [typeLo, typeHi] = typeRange(f.stored);
                    const bool single = f.stored == S::Single;
                    // Integers and whole-number bounds step by 1. Other doubles step to the next
                    // representable value, in float for single fields.
                    const auto next = [&](double v, double to) {
                        if (isInteger(f.stored) || bd.whole)
                            return v + (to > v ? 1 : -1);
                        return single ? double(std::nextafter(float(v), float(to))) : std::nextafter(v, to);
                    };
                    // An open upper bound excludes hi, so the largest value taken is one step
                    // below it.
                    const double atHi = bd.hiOpen ? next(bd.hi, -INFINITY) : bd.hi;
                    const double atLo = bd.loOpen ? next(bd.lo, INFINITY) : bd.lo;
                    at.push_back(setNumber(f, atHi));
                    at.push_back(setNumber(f, atLo));
                    // An open bound's own value is already beyond it. A closed bound needs one
                    // step out.
                    double over = bd.hiOpen ? bd.hi : next(bd.hi, INFINITY);
                    if (over <= typeHi)
                        beyond.push_back(setNumber(f, over));
                    // Steps down past every value the bound still accepts. For example, a bound
                    // that also accepts 0 as not given makes the first value below its low end 0;
                    // that is skipped, and -1 is tried instead.
                    double under = bd.loOpen ? bd.lo : next(bd.lo, -INFINITY);
                    while (under >= typeLo && bd.contains(under)) // 0 may be in as "not given"
                        under = next(under, -INFINITY);
                    if (under >= typeLo)
                        beyond.push_back(setNumber(f, under));
                    // Fields stored as floating point must also refuse 1e308 and NaN. Whole-number
                    // bounds must also refuse a half value.
                    if (!isInteger(f.stored)) {
                        beyond.push_back(setNumber(f, 1e308));
                        beyond.push_back(setNumber(f, std::nan("")));
                        if (bd.whole)
                            beyond.push_back(setNumber(f, atLo + 0.5));
                    }
                }
                // Each beyond variant is dropped through the real reader of its kind and must be
                // refused with message 41 and an empty staging.
                for (const auto& put : beyond) {
                    SCOPED_TRACE(what + " beyond its bound");
                    const QString path = writeVariant(patched(g, tag, put));
                    shown.clear();
                    const bool imported = g.kind == ftCook ? importInto(b, path) != nullptr
                        : g.kind == ftMenu                 ? importMenu(path) != nullptr
                                                           : load(zz::PersonFileImport(*b.env), path, *b.persons,
                                                                  b.persons->Root()) != nullptr;
                    EXPECT_FALSE(imported);
                    EXPECT_EQ(shown, QStringList{zz::messageText(41)});
                    EXPECT_EQ(b.staged(), 0);
                    ++refused;
                }
                // After all of a field's beyond variants, B's tables must still match the
                // reference counts.
                EXPECT_EQ(b.tableCounts(), counts) << what;
                // Variants at the bound are only read and bound-checked, not imported, so the
                // library is not filled by them.
                for (const auto& put : at) {
                    SCOPED_TRACE(what + " at its bound");
                    ef::ExportFileReader r;
                    ASSERT_EQ(r.readHeader(writeVariant(patched(g, tag, put))), ef::ExportFileReader::Status::Ok);
                    ASSERT_EQ(r.readRecords(g.kind), ef::ExportFileReader::Status::Ok);
                    EXPECT_EQ(zz::FileImport::OutOfRange(r, g.kind), QString());
                    ++taken;
                }
            }
        }
    // The records visited must be exactly those the table lists, so none is left unchecked in
    // either direction.
    records.sort();
    QStringList listed = fv::exportRecords();
    listed.sort();
    EXPECT_EQ(records, listed);
    RecordProperty("refused", refused);
    RecordProperty("taken", taken);
}

// The table against the codec: each record's fields lie inside the record,
// apart, each as wide as its type; every byte the codec writes for a record
// decoded from any filling lies in a field of the table.
TEST(ForeignFields, TheTableCoversEveryByteTheCodecWrites)
{
    namespace fv = zz::foreign;
    // Decodes bytes into the record type named and encodes it back, giving the bytes the codec
    // would write for that record.
    const auto roundTrip = [](const QString& record, const QByteArray& bytes) -> QByteArray {
        const auto via = [&](auto r) {
            ef::decode(bytes, r);
            return ef::encode(r);
        };
        if (record == "TRInfoRecord") return via(ef::TRInfoRecord{});
        if (record == "TRDataRecord") return via(ef::TRDataRecord{});
        if (record == "TKoInfoRecord") return via(ef::TKoInfoRecord{});
        if (record == "TKoRInfoRecord") return via(ef::TKoRInfoRecord{});
        if (record == "TKoDataRecord") return via(ef::TKoDataRecord{});
        if (record == "TZaiRecord") return via(ef::TZaiRecord{});
        if (record == "TtanRecord") return via(ef::TtanRecord{});
        if (record == "TPInfoRecord") return via(ef::TPInfoRecord{});
        if (record == "TPDataRecord") return via(ef::TPDataRecord{});
        if (record == "TPIBRecord") return via(ef::TPIBRecord{});
        if (record == "TPISRecord") return via(ef::TPISRecord{});
        if (record == "TDInfoRecord") return via(ef::TDInfoRecord{});
        if (record == "TDKoInfoRecord") return via(ef::TDKoInfoRecord{});
        if (record == "TDRInfoRecord") return via(ef::TDRInfoRecord{});
        if (record == "TDRDataRecord") return via(ef::TDRDataRecord{});
        ADD_FAILURE() << record.toStdString() << " has no codec here";
        return {};
    };
    QStringList seen;
    // All three file kinds, each record name taken once.
    for (const TKTFileType kind : {ftCook, ftMenu, ftParson})
        for (quint8 tag = 0; ef::recordSize(kind, tag) > 0; ++tag) {
            const QString record = ef::recordName(kind, tag);
            if (seen.contains(record))
                continue;
            seen << record;
            SCOPED_TRACE(record.toStdString());
            const int size = ef::recordSize(kind, tag);
            QList<fv::ForeignField> fields = fv::fieldsOf(record);
            ASSERT_FALSE(fields.isEmpty());
            // The fields are sorted by offset so each can be checked against the end of the one
            // before it.
            std::sort(fields.begin(), fields.end(), [](const auto& x, const auto& y) { return x.offset < y.offset; });
            // Marks each byte of the record that some field of the table covers.
            QVector<bool> inField(size, false);
            int end = 0;
            for (const fv::ForeignField& f : fields) {
                // A field starting before the previous one ended would overlap it.
                EXPECT_GE(f.offset, end) << f.name.toStdString() << " overlaps the field before it";
                EXPECT_LE(f.offset + f.width, size) << f.name.toStdString();
                if (!f.IsText()) {
                    // Width by stored type: 1 for 8-bit and bool, 2 for 16-bit, 4 for 32-bit and
                    // single, 8 otherwise.
                    const int width = f.stored == fv::Stored::Int8 || f.stored == fv::Stored::Bool8 ? 1
                        : f.stored == fv::Stored::Int16                                             ? 2
                        : f.stored == fv::Stored::Int32 || f.stored == fv::Stored::Single           ? 4
                                                                                                    : 8;
                    EXPECT_EQ(f.width, width) << f.name.toStdString();
                }
                // The marking stops at the record size, even for a field that the check above
                // reports as too long.
                for (int i = f.offset; i < std::min(size, f.offset + f.width); ++i)
                    inField[i] = true;
                end = f.offset + f.width;
            }
            // Several fillings, so bytes the codec keeps from one filling but zeros from another
            // are still caught.
            for (const char fill : {'A', 'Z', '?', '\x01', '\x7f'}) {
                const QByteArray written = roundTrip(record, QByteArray(size, fill));
                // The codec writes exactly the record's size.
                ASSERT_EQ(written.size(), size);
                for (int i = 0; i < size; ++i)
                    EXPECT_TRUE(written.at(i) == 0 || inField[i]) << "byte " << i << " is in no field of the table";
            }
        }
    seen.sort();
    QStringList listed = fv::exportRecords();
    listed.sort();
    EXPECT_EQ(seen, listed);
}

// What the program itself writes passes: a person whose basal metabolism the
// dialog's formula made negative (no weight entered yet, 120 years), the
// largest the base-value method gives (61 kcal/kg x 300 kg), hand-typed
// intakes with a negative addition, exported by the program's own writer.
// After each accepted drop the staging is empty.
TEST_F(FileImportTest, OwnExportsOfPersonsWithComputedAndHandTypedFiguresPass)
{
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    // A negative basal metabolism and the largest the base-value method gives, each exported and
    // dropped in turn.
    for (const double bms : {-744.1, 18300.0}) {
        SCOPED_TRACE(bms);
        // Weight and height 0 with age 120, and the day share 0 (not given).
        a.con->execute(QStringLiteral("UPDATE ParsonalData SET age = 120, weight = 0, tall = 0, SetBMS = 1, BMS = ?, "
                                      "Activity = 2.2, StoreUp = 0, IncWeight = 0, IBPercent = 0 WHERE Parson = 7;"),
                       {bms});
        // A negative UL and a large GoalUL, as typed by hand.
        a.con->execute(QStringLiteral("UPDATE NutritionIB SET EAR = 2650, RDA = 3050, AI = 0, UL = -200, DG = 65, "
                                      "GoalUL = 100000 WHERE Parson = 7;"));
        // Exported after the update, so the file holds these figures.
        const QString path = exportDoc(a.persons->GetItem(7));
        shown.clear();
        TKTFile* person = load(zz::PersonFileImport(*b.env), path, *b.persons, b.persons->Root());
        ASSERT_TRUE(person) << b.env->logs.join("\n").toStdString();
        EXPECT_TRUE(shown.isEmpty());
        const QString code = QString::number(person->FileCode());
        // Both figures come back unchanged, including the negative one.
        EXPECT_EQ(b.con->scalar("SELECT BMS FROM ParsonalData WHERE Parson = " + code).toDouble(), bms);
        EXPECT_EQ(b.con->scalar("SELECT UL FROM NutritionIB WHERE Parson = " + code).toDouble(), -200);
        EXPECT_EQ(b.staged(), 0);
    }
    // Once a drop has taken the staged rows, the staging keeps none of them.
    ASSERT_TRUE(importInto(b, exportDish(9001)));
    EXPECT_EQ(b.staged(), 0);
    ASSERT_TRUE(importMenu(exportDoc(a.menus->GetMenu(9101))));
    EXPECT_EQ(b.staged(), 0);
}

// A person's every reference-intake and target row comes back from its
// export, the one whose key is longer than an older file kept (ProEne)
// included; a file holding that key cut to five units lands under the
// whole key.
TEST_F(FileImportTest, EveryIntakeRowOfAPersonComesBackAndShortenedKeysFindTheirColumn)
{
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    // The intake columns of A's database. ProEne must be one of them for this test to mean
    // anything.
    const QStringList columns = TPDataFile::IntakeColumns(a.con.get());
    ASSERT_TRUE(columns.contains(QStringLiteral("ProEne")));
    // Joins each reference-intake row with its target row on person and nutrient, and joins them
    // as "key=RDA/IBase", sorted.
    const auto rowsOf = [](Installation& in, qint64 code) {
        QStringList out;
        const RowSet r = in.con->query("SELECT IB.Nutrition, IB.RDA, S.IBase FROM NutritionIB IB JOIN NutritionIS S "
                                       "ON S.Parson = IB.Parson AND S.Nutrition = IB.Nutrition "
                                       "WHERE IB.Parson = ?;",
                                       {code});
        for (int i = 0; i < r.count(); ++i)
            out << r.toText(i, "Nutrition") + "=" + r.toText(i, "RDA") + "/" + r.toText(i, "IBase");
        out.sort();
        return out.join(' ').toStdString();
    };
    struct Case {
        const char* name;
        bool shortened; // the file holds each key cut to five units, as files written before did
    };
    // Once with the whole keys and once with each key cut to its first five units.
    for (const Case c : {Case{"whole keys", false}, Case{"keys cut to five units", true}}) {
        SCOPED_TRACE(c.name);
        // A's rows are replaced in each case, so the export holds only that case's keys.
        a.con->execute("DELETE FROM NutritionIB WHERE Parson = 7;");
        a.con->execute("DELETE FROM NutritionIS WHERE Parson = 7;");
        for (int i = 0; i < columns.size(); ++i) {
            // A key of five units or fewer is unchanged by left(5), while ProEne becomes ProEn.
            const QString key = c.shortened ? columns[i].left(5) : columns[i];
            // RDA is i + 1 and IBase is 100 + i, so each key's values can be told apart.
            a.con->execute("INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) "
                           "VALUES (7, ?, 0, ?, 0, 0, 0, 0);", {key, i + 1});
            a.con->execute("INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (7, ?, ?, 0);",
                           {key, 100 + i});
        }
        // What the person's rows hold under the whole keys.
        QStringList expected;
        for (int i = 0; i < columns.size(); ++i)
            expected << columns[i] + "=" + QString::number(i + 1) + "/" + QString::number(100 + i);
        expected.sort();
        const QString path = exportDoc(a.persons->GetItem(7));
        shown.clear();
        TKTFile* person = load(zz::PersonFileImport(*b.env), path, *b.persons, b.persons->Root());
        ASSERT_TRUE(person) << b.env->logs.join("\n").toStdString();
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_EQ(rowsOf(b, person->FileCode()), expected.join(' ').toStdString());
    }
}

// Every document kind the program exports, holding values at the edges of
// the boxes (a food at its bounds with a name as long as the food box takes,
// a dish of 99 servings and ten tonnes, a menu of every meal, a person at the
// ends of the basic data with all 34 intake rows and a diary over ten years),
// dropped into another folder: every row comes back as it was written.
TEST_F(FileImportTest, EveryDocumentKindAtTheEdgesComesBackWholeFromItsExport)
{
    namespace fv = zz::foreign;
    // A food name as long as the food name box takes, and a document name as long as the name box
    // takes, each made of one character repeated.
    const QString foodName = QString(fv::kFoodNameChars, QChar(0x98DF));
    const QString name = QString(fv::kNameChars, QChar(0x540D));
    // A food new to B, then set to its bounds: 1,000 kcal, 100,000 mg, refuse rate 99.9 and weight
    // change 2000.
    a.addFood("90003", 90003, foodName, 0);
    a.con->execute("UPDATE zmst SET Ene = 1000, Pro = 100, Nat = 100000, Ref = 99.9, Wca = 2000 WHERE PecNo = 90003");
    // A second unit weighing the largest gram amount allowed.
    a.con->execute("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES ('90003', 90003, 2, '袋', 2, ?)",
                   {fv::kMaxGrams});
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    // A dish with the most servings, whose name fills the name box.
    a.con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) "
                   "VALUES (9099, ?1, ?2, '2026-01-01 00:00:00', 4, 0, 'メモ')",
                   {name, fv::kMaxServings});
    // One row of the largest gram amount in grams, and a potato row of 0.01 g net with 0 gross.
    a.con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES "
                   "(9099, '90003', 90003, 0, ?1, ?1, 1), (9099, '90001', 90001, 1, 0.01, 0, 1)",
                   {fv::kMaxGrams});
    a.con->execute("INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (9102, ?1, '2026-01-01 00:00:00', 3, 0)",
                   {name});
    // Each meal gets one dish with code meal × 15 and one food row. Servings alternate between 1
    // and the maximum.
    for (int meal = 1; meal <= fv::kMeals; ++meal) {
        a.con->execute("INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                       "VALUES (9102, 1, ?1, ?2, ?3, ?4, '2026-01-01 00:00:00', '')",
                       {meal * 15, meal, name, meal % 2 ? 1 : fv::kMaxServings});
        a.con->execute("INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                       "VALUES (9102, ?1, ?2, 0, '90003', 90003, ?3, ?3, 1)",
                       {meal, meal * 15, fv::kMaxGrams});
    }
    // The person at the ends of the basic data's boxes, every intake row, and
    // a diary day at each end of ten years.
    a.con->execute("UPDATE ParsonalData SET age = ?1, tall = ?2, weight = ?3, GoalWeight = ?3, BMS = ?4, StoreUp = ?5, "
                   "Activity = ?6, IncWeight = ?3, IBPercent = 100 WHERE Parson = 7",
                   {fv::kMaxAgeYears, fv::kMaxHeightCm, fv::kMaxWeightKg, -fv::kMaxKcalPerDay, fv::kMaxKcalPerDay,
                    fv::kMaxActivity});
    a.con->execute("DELETE FROM NutritionIB WHERE Parson = 7");
    a.con->execute("DELETE FROM NutritionIS WHERE Parson = 7");
    // Every intake row, all 34 of them, with negative and large values and fractions.
    const QStringList intakes = TPDataFile::IntakeColumns(a.con.get());
    ASSERT_EQ(intakes.size(), 34);
    for (int i = 0; i < intakes.size(); ++i) {
        a.con->execute("INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) "
                       "VALUES (7, ?1, ?2, ?3, 0, ?4, 0.5, 0)",
                       {intakes[i], -fv::kMaxIntake, fv::kMaxIntake, i + 0.25});
        a.con->execute("INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (7, ?1, ?2, ?3)",
                       {intakes[i], fv::kMaxIntake, i * 1.5});
    }
    // Two diary days in each of ten years, one at each end of the year, for 20 days. Day codes
    // start at 20, and each day's meal cycles through 1 + code % kMeals.
    int ko = 20;
    for (int year = 2016; year <= 2025; ++year)
        for (const QString& day : {QStringLiteral("%1-01-01").arg(year), QStringLiteral("%1-12-31").arg(year)}) {
            const int meal = 1 + ko % fv::kMeals;
            a.con->execute("INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) "
                           "VALUES (30, ?1, ?2, ' ', '2026-01-01 00:00:00', 3, 0)", {day, ko});
            a.con->execute("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                           "VALUES (30, ?1, 1, 15, ?2, ?3, ?4, '2026-01-01 00:00:00', '')",
                           {ko, meal, name, ko % 2 ? fv::kMaxServings : 1});
            a.con->execute("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                           "VALUES (30, ?1, ?2, 15, 0, '90001', 90001, ?3, ?3, 1)", {ko, meal, fv::kMaxGrams});
            ++ko;
        }
    // The libraries are reloaded so A's new documents are in them before export.
    a.loadLibrary();

    // Rows of a query, each row's values joined.
    const auto rowsOf = [](Installation& in, const QString& sql, const QVariantList& params) {
        const RowSet r = in.con->query(sql, params);
        QStringList out;
        for (int i = 0; i < r.count(); ++i) {
            QStringList cells;
            for (int c = 0; c < r.columns().size(); ++c)
                cells << r.value(i, c).toString();
            out << cells.join('|');
        }
        return out;
    };
    // Foods by name, so that the serial numbers each folder gives do not count.
    const QString food = "(SELECT Name FROM zmst z WHERE z.PecNo = s.PecNo)";
    QStringList nutrients;
    for (const QString& c : zz::defaultNutrientColumns())
        nutrients << "z." + c;
    // The food's refuse rate, weight change, every nutrient and its units in tan_cd order.
    const QString foodRow = "SELECT z.Name, z.Ref, z.Wca, " + nutrients.join(", ") +
                            ", (SELECT group_concat(t.tan || '=' || t.jyuuryou, ' ') FROM (SELECT * FROM tan_m "
                            "WHERE PecNo = z.PecNo ORDER BY tan_cd) t) FROM zmst z WHERE z.Name = ?";
    // The dish head row, followed by its rows in sort_no order.
    const QString dishRows = "SELECT Name, Ninzu, Rymemo FROM Ry_Lib WHERE Code = ?1 UNION ALL SELECT " + food +
                             " || '|' || sort_no || '|' || Syoumi || '|' || Junbi, NULL, NULL FROM "
                             "(SELECT * FROM Ry_Lib_s s WHERE Ry = ?1 ORDER BY sort_no) s";
    // The menu head, then its dishes by meal and sort, then their rows by meal, dish and sort.
    const QString menuRows =
        "SELECT Name, NULL, NULL, NULL, NULL FROM Ko_Lib WHERE Code = ?1 UNION ALL SELECT * FROM (SELECT Meal, sort_no, "
        "Code, Name, Ninzu || '/' || Rymemo FROM Ko_Lib_Ry WHERE Ko = ?1 ORDER BY Meal, sort_no, Code) UNION ALL SELECT "
        "* FROM (SELECT Meal, Ry, sort_no, " + food + ", Syoumi || '/' || Junbi FROM Ko_Lib_Ry_s s WHERE Ko = ?1 "
        "ORDER BY Meal, Ry, sort_no)";
    // The basic data, then the intake rows and target rows by nutrient. Each part is padded with
    // NULLs to the same column count for UNION ALL.
    const QString personRows =
        "SELECT * FROM (SELECT UserOriginal, age, sex, mens, preg, tall, weight, ActivityLevel, memo, SetConst, "
        "NutritionType, GoalWeight, SetBMS, CalcType, BMS, IncWeight, SetStoreUp, StoreUp, Activity, IBPercent "
        "FROM ParsonalData WHERE Parson = ?1) UNION ALL SELECT * FROM (SELECT Nutrition, EAR, RDA, AI, UL, DG, GoalUL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM NutritionIB WHERE Parson = ?1 "
        "ORDER BY Nutrition) UNION ALL SELECT * FROM (SELECT Nutrition, IBase, ILimit, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM NutritionIS WHERE Parson = ?1 "
        "ORDER BY Nutrition)";
    // Diary dishes by day, meal and sort, then their food rows.
    const QString diaryRows =
        "SELECT * FROM (SELECT k.Day, r.sort_no, r.Code, r.Meal, r.Name, r.Ninzu, r.Rymemo FROM D_Ko k JOIN D_Ry r "
        "ON r.Diary = k.Diary AND r.Ko = k.Code WHERE k.Diary = ?1 ORDER BY k.Day, r.Meal, r.sort_no) UNION ALL "
        "SELECT * FROM (SELECT k.Day, s.Meal, s.Ry, s.sort_no, " + food + ", s.Syoumi, s.Junbi FROM D_Ko k JOIN "
        "D_Ry_s s ON s.Diary = k.Diary AND s.Ko = k.Code WHERE k.Diary = ?1 ORDER BY k.Day, s.Meal, s.Ry, s.sort_no)";

    // The dish, with the food at its bounds new to the other folder.
    TKTFile* dish = importInto(b, exportDish(9099));
    ASSERT_TRUE(dish) << b.env->logs.join("\n").toStdString();
    EXPECT_EQ(rowsOf(b, dishRows, {dish->FileCode()}), rowsOf(a, dishRows, {9099}));
    EXPECT_EQ(rowsOf(b, foodRow, {foodName}), rowsOf(a, foodRow, {foodName}));
    // One head row and two ingredient rows.
    EXPECT_EQ(rowsOf(a, dishRows, {9099}).size(), 3);

    TKTFile* menu = importMenu(exportDoc(a.menus->GetMenu(9102)));
    ASSERT_TRUE(menu) << b.env->logs.join("\n").toStdString();
    EXPECT_EQ(rowsOf(b, menuRows, {menu->FileCode()}), rowsOf(a, menuRows, {9102}));
    // The head plus one dish and one row for each meal.
    EXPECT_EQ(rowsOf(a, menuRows, {9102}).size(), 1 + 2 * fv::kMeals);

    TKTFile* person = load(zz::PersonFileImport(*b.env), exportDoc(a.persons->GetItem(7)), *b.persons, b.persons->Root());
    ASSERT_TRUE(person) << b.env->logs.join("\n").toStdString();
    EXPECT_EQ(rowsOf(b, personRows, {person->FileCode()}), rowsOf(a, personRows, {7}));
    // The basic data plus 34 intake rows and 34 target rows.
    EXPECT_EQ(rowsOf(a, personRows, {7}).size(), 1 + 2 * 34);
    const qint64 diary = b.count("SELECT Diary FROM Parson WHERE Code = " + QString::number(person->FileCode()));
    EXPECT_EQ(rowsOf(b, diaryRows, {diary}), rowsOf(a, diaryRows, {30}));
    // The two dishes from SetUp plus 20, then the three rows from SetUp plus 20.
    EXPECT_EQ(rowsOf(a, diaryRows, {30}).size(), (2 + 20) + (3 + 20)); // dishes, then their rows
    EXPECT_TRUE(shown.isEmpty()) << shown.join(" | ").toStdString();
}

// A file of another build may hold names up to its field's 40 bytes: the
// drop cuts them to what the name boxes take, so that the folder's backup
// holds only what the program writes.
TEST_F(FileImportTest, NamesLongerThanTheNameBoxesTakeAreCutWhenDropped)
{
    // Forty characters, more than the name boxes take.
    const QString forty(40, QLatin1Char('n'));
    a.con->execute("UPDATE Ry_Lib SET Name = ?1 WHERE Code = 9001", {forty});
    a.con->execute("UPDATE Ko_Lib SET Name = ?1 WHERE Code = 9101", {forty});
    a.con->execute("UPDATE Ko_Lib_Ry SET Name = ?1 WHERE Ko = 9101", {forty});
    a.con->execute("UPDATE Parson SET Name = ?1 WHERE Code = 7", {forty});
    a.con->execute("UPDATE D_Ry SET Name = ?1 WHERE Diary = 30", {forty});
    // Reloaded so the exports carry the long names.
    a.loadLibrary();
    // The potato is added so the person's diary can go in.
    b.addFood("90001", 96001, QStringLiteral("じゃがいも　自家製"), 5);
    // What every dropped name must be cut to.
    const QString cut = forty.left(zz::foreign::kNameChars);
    TKTFile* dish = importInto(b, exportDish(9001));
    ASSERT_TRUE(dish);
    EXPECT_EQ(b.con->scalar("SELECT Name FROM Ry_Lib WHERE Code = ?", {dish->FileCode()}).toString(), cut);
    TKTFile* menu = importMenu(exportDoc(a.menus->GetMenu(9101)));
    ASSERT_TRUE(menu);
    // DISTINCT gives one value only when the menu and all its dishes hold the same cut name.
    EXPECT_EQ(b.con->scalar("SELECT group_concat(DISTINCT Name) FROM (SELECT Name FROM Ko_Lib WHERE Code = ?1 "
                            "UNION ALL SELECT Name FROM Ko_Lib_Ry WHERE Ko = ?1)",
                            {menu->FileCode()})
                  .toString(),
              cut);
    TKTFile* person = load(zz::PersonFileImport(*b.env), exportDoc(a.persons->GetItem(7)), *b.persons, b.persons->Root());
    ASSERT_TRUE(person) << b.env->logs.join("\n").toStdString();
    // The person, its diary and the diary's dishes all hold the cut name.
    EXPECT_EQ(b.con->scalar("SELECT group_concat(DISTINCT n) FROM (SELECT p.Name AS n FROM Parson p WHERE p.Code = ?1 "
                            "UNION ALL SELECT d.Name FROM Diary d JOIN Parson p ON d.Code = p.Diary WHERE p.Code = ?1 "
                            "UNION ALL SELECT r.Name FROM D_Ry r JOIN Parson p ON r.Diary = p.Diary WHERE p.Code = ?1)",
                            {person->FileCode()})
                  .toString(),
              cut);
}

TEST(IntakeKeys, AKeyFindsItsColumnWholeOrByItsFirstFiveUnits)
{
    // Two columns begin with the same five units, so a five-unit prefix of either is ambiguous.
    const QStringList columns{"Ene", "Pro", "ProEne", "VitaminA1", "VitaminA2"};
    // A whole key is matched regardless of letter case. A key of exactly five units finds the only
    // column that begins with it. Four units is no match. An ambiguous prefix or an unknown key
    // comes back unchanged.
    const char* const cases[][2] = {
        {"ProEne", "ProEne"}, {"proene", "ProEne"}, {"ProEn", "ProEne"}, {"Pro", "Pro"},
        {"ProE", "ProE"},     // shorter than an older file kept: no guess
        {"Vitam", "Vitam"},   // two columns begin with it
        {"Lip", "Lip"},
    };
    // Each key's result is the column found, or the key itself when none is found.
    for (const auto& c : cases)
        EXPECT_EQ(TPDataFile::IntakeColumnOf(QString::fromLatin1(c[0]), columns), QString::fromLatin1(c[1])) << c[0];
}

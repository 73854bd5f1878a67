// Dish, menu, day-menu and person export files on the shipped databases:
// byte-for-byte against the files an independent script writes from the
// format's tables, the edge cases of names and empty documents, the day menu
// and the person's diary kept within their diary, and failures that leave
// nothing behind.

#include "documents/ExportRecords.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TDiRyouriFile.h"
#include "documents/TDi_RyouriFiles.h"
#include "documents/TKoFile.h"
#include "documents/TKoFiles.h"
#include "documents/TKoRyouriFile.h"
#include "documents/TKo_RyouriFiles.h"
#include "documents/TPDataFile.h"
#include "documents/TPDataFiles.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include "DocFixture.h"
#include "GoldenFiles.h"
#include "ShippedCopy.h"
#include "StopAtStep.h"
#include "TestSupport.h"

#include <QDir>

using namespace doctest;
using namespace zz::db;
namespace ef = zz::exportfile;

namespace {

// One record of a file: its tag and bytes.
struct Rec {
    quint8 tag;
    QByteArray bytes;
};

// Splits a file into its header and records; fails the test on a size the kind does not have.
std::vector<Rec> records(const QByteArray& file, TKTFileType kind, ef::TKTHeader* header = nullptr)
{
    // Walks the file from offset 7, just past the header, taking a tag byte and then
    // recordSize(kind, tag) bytes each time. It stops with a failure on an unknown tag (size 0) or
    // a record that would run past the end, and returns the records read so far.
    std::vector<Rec> out;
    if (file.size() < 7) {
        ADD_FAILURE() << "no header";
        return out;
    }
    // The header is decoded only when the caller asks for it.
    if (header)
        ef::decode(file.left(7), *header);
    for (int pos = 7; pos < file.size();) {
        const quint8 tag = quint8(file.at(pos));
        const int size = ef::recordSize(kind, tag);
        // For example, tag 0 of a dish file is 65600 bytes, so that record ends at 7 + 1 + 65600 =
        // 65608 and a dish with no rows is exactly that long.
        if (size == 0 || pos + 1 + size > file.size()) {
            ADD_FAILURE() << "bad record at " << pos;
            break;
        }
        out.push_back({tag, file.mid(pos + 1, size)});
        pos += 1 + size;
    }
    return out;
}

QStringList filesIn(const QString& dir)
{
    // Lists regular, hidden and system files sorted by name, so a hidden leftover such as a
    // temporary file shows up. Folders are left out.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class ExportTest : public ::testing::Test {
protected:
    // Links a copy of the shipped databases into dir, opens Kaltri.mdb and sets the nutrient
    // columns, then adds the foods, dishes and menus. The dish and menu collections are built only
    // after the rows are in, so they list them.
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(zztest::linkShippedCopy(dir.path(), &why)) << why.toStdString();
        con = ConnectionFactory::open(dir.filePath("Kaltri.mdb"));
        env = std::make_unique<TestEnv>(*con);
        // The column list decides which nutrient columns the export's food query reads. Tests
        // later append names to it to overflow the slots or to make that query fail.
        env->columns = zz::defaultNutrientColumns();
        addFoods();
        // Dish 9001: potato in pieces, beef in grams, and beef in a unit that is gone.
        // Menu 9101: the potato in three rows of three dishes, beef in kilograms.
        con->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (9001, '肉じゃが', 2, '2026-01-01 00:00:00', 4, 0, '弱火で20分煮る'),
  (9002, '空の料理', 1, '2026-01-01 00:00:00', 4, 0, '');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES
  (9001, '90002', 90002, 2, 1, 1, 7),
  (9001, '90002', 90002, 1, 80, 100, 1),
  (9001, '90001', 90001, 0, 2, 2.2, 3);
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES
  (9101, '朝の献立', '2026-01-01 00:00:00', 3, 0),
  (9102, '空の献立', '2026-01-01 00:00:00', 3, 0);
INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (9101, 1, 3, 2, 'サラダ', 1, '2026-01-01 00:00:00', NULL),
  (9101, 2, 2, 1, 'みそ汁', 2, '2026-01-01 00:00:00', 'だしを取る'),
  (9101, 1, 1, 1, 'ごはん', 1, '2026-01-01 00:00:00', '');
INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (9101, 2, 3, 1, '90002', 90002, 0.5, 0.625, 2),
  (9101, 1, 1, 0, '90001', 90001, 100, 110, 1),
  (9101, 1, 2, 0, '90001', 90001, 1, 1.1, 3),
  (9101, 2, 3, 0, '90001', 90001, 50, 55, 1);
)SQL");
        dishes = std::make_unique<TRyouriFiles>(*env, QString());
        menus = std::make_unique<TKoFiles>(*env, QString());
        // The output folder must exist before any export.
        ASSERT_TRUE(out.isValid());
    }

    // The same two foods and four units the golden script writes.
    void addFoods()
    {
        // One INSERT with ten fixed placeholders plus one per nutrient column. With three columns,
        // for instance, the tail is ", ?, ?, ?".
        const QStringList cols = zz::defaultNutrientColumns();
        const QString sql = QStringLiteral("INSERT INTO zmst (Code, PecNo, ManCD, Name, D_S, tou_cd, zin_cd, "
                                           "syou_cd, Ref, Wca, %1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2);")
                                .arg(cols.join(", "), QString(", ?").repeated(cols.size()));
        // The potato has a NULL ManCD and the beef 12.5. The beef's 150-character name exercises
        // the name cut.
        QVariantList potato{"90001", 90001, QVariant(), QStringLiteral("じゃがいも　皮なし　生"), 2, 1, 3, 20, 10.0, 0.0};
        QVariantList beef{"90002", 90002, 12.5, QString(150, QChar(u'牛')), 1, 3, 5, 110, 0.0, 80.0};
        for (int i = 0; i < cols.size(); ++i) {
            potato << i * 1.5 + 0.25;
            beef << 100.0 - i;
        }
        con->execute(sql, potato);
        con->execute(sql, beef);
        // Units: 1 is grams (weight 1) for both foods, 3 is pieces of 150 g for the potato and 2
        // kilograms of 1000 g for the beef. Dish 9001's row in unit 7 has no unit row.
        con->executeScript(R"SQL(
INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) VALUES
  ('90002', 90002, 2, 'kg', 2, 1000), ('90001', 90001, 3, '個', 2, 150),
  ('90001', 90001, 1, 'g', 1, 1), ('90002', 90002, 1, 'g', 1, 1);
)SQL");
    }

    // Exports doc into the output folder; the path of the one new file.
    QString exportOne(TKTFile* doc, bool expectOk = true)
    {
        // The listing before and after tells which files the export added. A success must add
        // exactly one and a failure none, and the new file's name is returned.
        const QStringList before = filesIn(out.path());
        EXPECT_EQ(doc->FileExport(out.path()), expectOk);
        QStringList added;
        for (const QString& f : filesIn(out.path()))
            if (!before.contains(f))
                added << f;
        if (!expectOk) {
            EXPECT_TRUE(added.isEmpty()) << added.join(",").toStdString();
            return {};
        }
        EXPECT_EQ(added.size(), 1) << added.join(",").toStdString();
        return added.isEmpty() ? QString() : added.first();
    }

    // Person 7 with diary 30 as the golden script has them, person 8 whose
    // diary 99 is not in the library, person 9 whose diary 32 has no day
    // menus. Diary 31 is another person's with the same day and dish codes;
    // diary 30 also has a row whose unit is gone.
    void addPersons()
    {
        // The rows of these codes are deleted first, so the inserts start from no rows in the
        // shipped data.
        con->executeScript(R"SQL(
DELETE FROM Parson WHERE Code IN (7, 8, 9);
DELETE FROM ParsonalData WHERE Parson IN (7, 8, 9);
DELETE FROM NutritionIB WHERE Parson IN (7, 8, 9);
DELETE FROM NutritionIS WHERE Parson IN (7, 8, 9);
DELETE FROM Diary WHERE Code IN (30, 31, 32);
DELETE FROM D_Ko WHERE Diary IN (30, 31, 32);
DELETE FROM D_Ry WHERE Diary IN (30, 31, 32);
DELETE FROM D_Ry_s WHERE Diary IN (30, 31, 32);
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES
  (30, '山田の記録', '2026-01-01 00:00:00', 9, 0, '2026-03-02'),
  (31, '他人', '2026-01-01 00:00:00', 9, 0, '2026-03-01'),
  (32, '空', '2026-01-01 00:00:00', 9, 0, NULL);
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-02', 16, ' ', '2026-03-02 00:00:00', 3, 0),
  (31, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0),
  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 16, 1, 1, 2, '肉じゃが', 2, '2026-03-02 00:00:00', '弱火'),
  (31, 15, 1, 1, 1, '他人', 1, '2026-03-01 00:00:00', ''),
  (30, 15, 1, 1, 1, 'ごはん', 1, '2026-03-01 00:00:00', NULL);
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 16, 2, 1, 1, '90001', 90001, 3, 3, 7),
  (30, 16, 2, 1, 0, '90002', 90002, 0.2, 0.25, 2),
  (31, 15, 1, 1, 0, '90002', 90002, 99, 99, 1),
  (30, 15, 1, 1, 0, '90001', 90001, 100, 110, 1);
INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES
  (8, '鈴木', '2026-01-01 00:00:00', 5, 0, 99),
  (9, '佐藤', '2026-01-01 00:00:00', 5, 0, 32);
INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) VALUES
  (7, 'Ene', 0, 0, 0, 0, 0, 0), (7, 'Pro', 40, 50, 0, 0, 65, 100), (8, 'Ene', 1, 1, 1, 1, 1, 1);
INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES
  (7, 'Ene', 1800, 2000), (7, 'Nat', 0, 2500);
)SQL");
        // The person's name goes in as a bound value: 50 characters, more than the head keeps.
        con->execute("INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES (7, ?, '2026-01-01 00:00:00', 5, 0, 30);",
                      {QStringLiteral("山田花子") + QStringLiteral("あいうえおかきくけこ").repeated(4) +
                       QStringLiteral("さしすせそた")});
        // IBPercent is stored as 82.5; the written record holds the rounded value.
        con->execute("INSERT INTO ParsonalData (Parson, UserOriginal, age, sex, mens, preg, tall, weight, ActivityLevel, "
                     "memo, SetConst, NutritionType, GoalWeight, SetBMS, CalcType, BMS, IncWeight, SetStoreUp, StoreUp, "
                     "Activity, IBPercent) VALUES (7, 1, 0.06, 1, 1, 2, 158.5, 52.25, 2, ?, 1, 1, 50, 0, 2, 1150, 0.5, "
                     "1, 15, 1.75, 82.5);",
                     {QStringLiteral("減塩\r\n週3回の運動 🍙")});
        // Built after the rows exist so that the collections list them; the person collection is
        // given the diaries.
        diaries = std::make_unique<TDiFiles>(*env, QString());
        persons = std::make_unique<TPDataFiles>(*env, QString(), diaries.get());
    }

    // GetItem returns the base type, and qobject_cast gives null when the item is not a
    // TPDataFile.
    TPDataFile* person(qint32 code) { return qobject_cast<TPDataFile*>(persons->GetItem(code)); }

    // The bytes of the one new file, or empty when the export added none.
    QByteArray exported(TKTFile* doc)
    {
        const QString name = exportOne(doc);
        return name.isEmpty() ? QByteArray() : zztest::readFile(QDir(out.path()).filePath(name));
    }

    // dir holds the database copy and out is the folder exports go to.
    QTemporaryDir dir;
    QTemporaryDir out;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TRyouriFiles> dishes;
    std::unique_ptr<TKoFiles> menus;
    std::unique_ptr<TDiFiles> diaries;
    std::unique_ptr<TPDataFiles> persons;
};

TEST_F(ExportTest, DishFileMatchesTheIndependentlyWrittenFileByteForByte)
{
    TRyouriFile* dish = dishes->GetDish(9001);
    ASSERT_TRUE(dish);
    // The file is named from the dish's name with the dish extension.
    EXPECT_EQ(exportOne(dish), QStringLiteral("肉じゃが.KTR"));
    const QByteArray file = zztest::readFile(QDir(out.path()).filePath(QStringLiteral("肉じゃが.KTR")));
    const QByteArray expected = goldenFile(QStringLiteral("dish.KTR"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected) << "first difference at "
                                  << std::mismatch(file.begin(), file.end(), expected.begin(), expected.end()).first -
                                         file.begin();
    // The row whose unit is gone is counted in the log.
    EXPECT_TRUE(env->logs.contains(QStringLiteral("TRyouriFile.FileExport-[肉じゃが]-1 rows left out: food or unit missing")))
        << env->logs.join("\n").toStdString();
}

// Menu 9101 exported must equal the reference file byte for byte.
TEST_F(ExportTest, MenuFileMatchesTheIndependentlyWrittenFileByteForByte)
{
    TKoFile* menu = menus->GetMenu(9101);
    ASSERT_TRUE(menu);
    const QByteArray file = exported(menu);
    const QByteArray expected = goldenFile(QStringLiteral("menu.KTM"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected) << "first difference at "
                                  << std::mismatch(file.begin(), file.end(), expected.begin(), expected.end()).first -
                                         file.begin();
    // A food used in three rows is one food record.
    int foods = 0;
    // The potato is used in three rows and the beef in one, so only two food records may appear.
    for (const Rec& r : records(file, ftMenu))
        foods += r.tag == ef::menuTag::Zai;
    EXPECT_EQ(foods, 2);
    // Every menu row's unit exists (1, 2 and 3), so no row is left out.
    EXPECT_TRUE(env->logs.filter("left out").isEmpty());
}

// File names follow these rules: '/' and a tab become '_', an empty name falls back to the type
// name, and a name already taken gets 1, 2 and so on. A dish with no rows is header 7 + tag 1 +
// head 65600 bytes, and an empty menu is 7 + 1 + 48.
TEST_F(ExportTest, EmptyDocumentsAndNamesGiveTheExpectedFiles)
{
    con->executeScript(R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (9003, 'a/b', 1, '2026-01-01 00:00:00', 4, 0, ''),
  (9004, '', 1, '2026-01-01 00:00:00', 4, 0, ''),
  (9005, 'tab	x', 1, '2026-01-01 00:00:00', 4, 0, '');
)SQL");
    // Rebuilt so that the three dishes just inserted are listed.
    dishes = std::make_unique<TRyouriFiles>(*env, QString());
    struct Case {
        TKTFile* doc;
        QString fileName;
        qint64 size;
    };
    const Case cases[] = {
        {dishes->GetDish(9002), QStringLiteral("空の料理.KTR"), 7 + 1 + 65600},
        {menus->GetMenu(9102), QStringLiteral("空の献立.KTM"), 7 + 1 + 48},
        {dishes->GetDish(9003), QStringLiteral("a_b.KTR"), 65608},
        {dishes->GetDish(9004), QStringLiteral("料理ファイル.KTR"), 65608},
        {dishes->GetDish(9005), QStringLiteral("tab_x.KTR"), 65608},
        {dishes->GetDish(9002), QStringLiteral("空の料理1.KTR"), 65608},
        {dishes->GetDish(9002), QStringLiteral("空の料理2.KTR"), 65608},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.doc) << c.fileName.toStdString();
        EXPECT_EQ(exportOne(c.doc), c.fileName);
        EXPECT_EQ(QFileInfo(QDir(out.path()).filePath(c.fileName)).size(), c.size) << c.fileName.toStdString();
    }
    // A folder of that name is taken as well.
    TRyouriFile* dish = dishes->GetDish(9001);
    // filesIn lists no folders, yet a folder under the export name still makes GetExportFileName
    // pick the next number.
    ASSERT_TRUE(QDir(out.path()).mkdir(QStringLiteral("肉じゃが.KTR")));
    EXPECT_EQ(dish->GetExportFileName(out.path()), QDir(out.path()).filePath(QStringLiteral("肉じゃが1.KTR")));
    EXPECT_EQ(exportOne(dish), QStringLiteral("肉じゃが1.KTR"));
    EXPECT_EQ(dish->TypeName(), QStringLiteral("料理ファイル"));
    EXPECT_EQ(dish->GetExt(), QStringLiteral(".KTR"));
    EXPECT_EQ(menus->GetMenu(9101)->GetExt(), QStringLiteral(".KTM"));
}

// A second export goes to a new numbered name and leaves the first file's bytes unchanged.
TEST_F(ExportTest, SecondExportNeverTouchesTheFirst)
{
    TRyouriFile* dish = dishes->GetDish(9001);
    const QByteArray first = exported(dish);
    // The sort_no 0 row is the potato in pieces of 150 g, so 3 pieces are 450 g. It is the first
    // row record, at index 1 after the head.
    con->execute("UPDATE Ry_Lib_s SET Syoumi = 3 WHERE Ry = 9001 AND sort_no = 0");
    EXPECT_EQ(exportOne(dish), QStringLiteral("肉じゃが1.KTR"));
    EXPECT_EQ(zztest::readFile(QDir(out.path()).filePath(QStringLiteral("肉じゃが.KTR"))), first);
    const QByteArray second = zztest::readFile(QDir(out.path()).filePath(QStringLiteral("肉じゃが1.KTR")));
    ef::TRDataRecord row;
    ef::decode(records(second, ftCook)[1].bytes, row);
    EXPECT_EQ(row.Syoumi, 450.0);
}

// The extra column that does not exist makes the food query fail after the head and rows are
// written. The partly written output must vanish, the earlier file must stay byte for byte, and
// exactly one log line is added.
TEST_F(ExportTest, AFailureLeavesNoFileAnEarlierFileAsItWasAndALogLine)
{
    TRyouriFile* dish = dishes->GetDish(9001);
    const QByteArray first = exported(dish);
    // The food query fails after the head and the rows were written.
    env->columns << QStringLiteral("NoSuchColumn");
    env->logs.clear();
    exportOne(dish, false);
    EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("肉じゃが.KTR")}) << "no temporary file either";
    EXPECT_EQ(zztest::readFile(QDir(out.path()).filePath(QStringLiteral("肉じゃが.KTR"))), first);
    ASSERT_EQ(env->logs.size(), 1);
    EXPECT_TRUE(env->logs.first().startsWith(QStringLiteral("TRyouriFile.FileExport-[肉じゃが]-Write ERR!")))
        << env->logs.first().toStdString();

    // A folder that does not exist, or is a file.
    env->columns = zz::defaultNutrientColumns();
    // The export target is a folder that does not exist, or the path of an existing file; both
    // fail at creating the file with one log line.
    for (const QString& target : {out.filePath("missing"), out.filePath("肉じゃが.KTR")}) {
        env->logs.clear();
        EXPECT_FALSE(dish->FileExport(target));
        EXPECT_EQ(env->logs.size(), 1);
        EXPECT_TRUE(env->logs.first().startsWith(QStringLiteral("TRyouriFile.FileExport-[肉じゃが]-FileCreate ERR!")));
    }
    EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("肉じゃが.KTR")});
}

// Each step of publishing the file failing (its sync, its rename, the sync
// of its folder, after which the name may not be on the disk): the export
// fails with a log line and leaves no new file; the earlier one stays.
TEST_F(ExportTest, AFailedSyncRenameOrFolderSyncFailsTheExportAndLeavesNoFile)
{
    // For steps 1 to 3, the injected fault returns EIO on that call of the publishing point.
    // calls() equal to step shows the export stopped at the failing call. Every step logs the same
    // rename error with the EIO text.
    TRyouriFile* dish = dishes->GetDish(9001);
    const QByteArray first = exported(dish);
    for (const int step : {1, 2, 3}) {
        SCOPED_TRACE(step);
        env->logs.clear();
        {
            zztest::InjectedFault fault("export-publish", EIO, step);
            exportOne(dish, false);
            EXPECT_EQ(fault.calls(), step);
        }
        EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("肉じゃが.KTR")});
        EXPECT_EQ(zztest::readFile(QDir(out.path()).filePath(QStringLiteral("肉じゃが.KTR"))), first);
        ASSERT_FALSE(env->logs.isEmpty());
        // The last log line is checked, not the only one.
        EXPECT_EQ(env->logs.last(),
                  QStringLiteral("TRyouriFile.FileExport-[肉じゃが]-FileRename ERR! ") + qt_error_string(EIO))
            << env->logs.join('\n').toStdString();
    }
}

// Three columns are added to the defaults, giving 63 against 62 slots. Pn3 and Pn6 fill slots 60
// and 61, Ref has no slot left, and the overflow is logged once. The food's own ref field still
// comes from its Ref column, 10.
TEST_F(ExportTest, MoreNutrientsThanSlotsFillTheSlotsAndAreLogged)
{
    env->columns = zz::defaultNutrientColumns() + QStringList{"Pn3", "Pn6", "Ref"};
    con->execute("UPDATE zmst SET Pn3 = 7, Pn6 = 8 WHERE PecNo = 90001");
    const QByteArray file = exported(dishes->GetDish(9001));
    ef::TZaiRecord food;
    // A default TZaiRecord has PecNo 0, so only the first food record is decoded.
    for (const Rec& r : records(file, ftCook))
        if (r.tag == ef::dishTag::Zai && food.PecNo == 0)
            ef::decode(r.bytes, food);
    EXPECT_EQ(food.PecNo, 90001);
    EXPECT_EQ(food.Nutrition[60], 7.0);
    EXPECT_EQ(food.Nutrition[61], 8.0);
    EXPECT_EQ(food.ref, 10.0);
    EXPECT_EQ(env->logs.filter("TKTFile.WriteZaiRecords-Nutrition 63 > 62").size(), 1);
}

// After Open, the menu's rows are edited in the w_Ko_Lib_Ry_s work table without saving. The dish
// export reads those rows. Dish 2 is in pieces of 150 g, so the edited 2 gives 300 g, while the
// gross weight keeps the stored 1.1 times 150.
TEST_F(ExportTest, DishOfAnOpenMenuIsExportedFromItsUnsavedWorkRows)
{
    TKoFile* menu = menus->GetMenu(9101);
    menu->Open(nullptr);
    con->execute("UPDATE w_Ko_Lib_Ry_s SET Syoumi = 2 WHERE Ko = 9101 AND Ry = 2");
    auto menuDishes = menu->GetRyourifiles();
    TKoRyouriFile* soup = menuDishes->GetDish(2);
    ASSERT_TRUE(soup);
    ef::TKTHeader h;
    const std::vector<Rec> recs = records(exported(soup), ftCook, &h);
    EXPECT_EQ(h.Type, ftCook);
    // Head, one row, one food, and the potato's two units (grams and pieces).
    ASSERT_EQ(recs.size(), 1u + 1 + 1 + 2);
    ef::TRInfoRecord head;
    ef::decode(recs[0].bytes, head);
    EXPECT_EQ(head.Code, 2);
    EXPECT_EQ(head.Name, QStringLiteral("みそ汁"));
    EXPECT_EQ(head.Ninzu, 2);
    EXPECT_EQ(head.memo, QStringLiteral("だしを取る"));
    ef::TRDataRecord row;
    ef::decode(recs[1].bytes, row);
    EXPECT_EQ(row.Syoumi, 300.0) << "2 pieces of 150 g from the work row";
    EXPECT_EQ(row.Junbi, 1.1 * 150.0) << "the stored gross weight times the unit";
    // Closed so that the open work rows do not outlast the test.
    menu->Close();
}

TEST_F(ExportTest, DayMenusAndTheirDishesStayWithinTheirDiary)
{
    // Diaries 30 and 31 both have a day menu 15.
    con->executeScript(R"SQL(
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (30, '山田', '2026-01-01 00:00:00', 2, 0, NULL);
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0),
  (31, '2026-03-01', 15, ' ', '2026-03-01 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 15, 1, 1, 1, 'ごはん', 1, '2026-03-01 00:00:00', ''),
  (31, 15, 1, 1, 1, '他人', 1, '2026-03-01 00:00:00', ''),
  (31, 15, 2, 2, 1, '他人2', 1, '2026-03-01 00:00:00', '');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 15, 1, 1, 0, '90001', 90001, 100, 110, 1),
  (31, 15, 1, 1, 0, '90002', 90002, 99, 99, 1),
  (31, 15, 1, 1, 1, '90001', 90001, 5, 5, 1);
)SQL");
    // A TKTFile built from this file info stands as diary 30 for the day collection.
    TFileInfo fi;
    fi.Code = 30;
    fi.Name = "山田";
    fi.FileType = ftCallender;
    TKTFile diary(fi);
    TDiKoFiles days(*env, QString(), "D_Ko", "D_Ko", &diary);
    TDiKoFile* day = days.SerchDateItem(QDate(2026, 3, 1));
    ASSERT_TRUE(day);

    ef::TKTHeader h;
    // The day menu is exported as a menu file and holds only diary 30's dish and row, not the two
    // dishes diary 31 has under the same day and dish codes.
    const std::vector<Rec> recs = records(exported(day), ftMenu, &h);
    EXPECT_EQ(h.Type, ftMenu);
    QList<quint8> tags;
    for (const Rec& r : recs)
        tags << r.tag;
    // head, one dish, one row, one food (potato) and its two units
    EXPECT_EQ(tags, (QList<quint8>{0, 1, 2, 3, 4, 4}));
    ef::TKoRInfoRecord dish;
    ef::decode(recs[1].bytes, dish);
    EXPECT_EQ(dish.Name, QStringLiteral("ごはん"));
    ef::TKoDataRecord row;
    ef::decode(recs[2].bytes, row);
    EXPECT_EQ(row.Syoumi, 100.0);
    EXPECT_EQ(row.Junbi, 110.0);

    // Opening the day gives its dishes. Dish 1 is a diary dish, exported as a dish file with head,
    // row, food and the food's two units.
    day->Open(nullptr);
    auto dayDishes = day->GetDayDishes();
    TKTFile* rice = dayDishes->GetDish(1);
    ASSERT_TRUE(qobject_cast<TDiRyouriFile*>(rice));
    const std::vector<Rec> dishRecs = records(exported(rice), ftCook);
    tags.clear();
    for (const Rec& r : dishRecs)
        tags << r.tag;
    EXPECT_EQ(tags, (QList<quint8>{0, 1, 2, 3, 3}));
    day->Close();
}

// Person 7 with diary 30 as written for the reference file. Day 15 is opened and its work rows
// changed; the scalar check proves the edit is in w_D_Ry_s, so the equality with the reference
// shows the export read the saved rows instead.
TEST_F(ExportTest, PersonFileMatchesTheIndependentlyWrittenFileByteForByte)
{
    addPersons();
    TPDataFile* p = person(7);
    ASSERT_TRUE(p);
    // A day being edited is written as last saved.
    TDiKoFiles days(*env, QString(), "D_Ko", "D_Ko", diaries->GetDiary(30));
    TDiKoFile* day = days.SerchDateItem(QDate(2026, 3, 1));
    ASSERT_TRUE(day);
    day->Open(nullptr);
    con->execute("UPDATE w_D_Ry SET Name = '編集中' WHERE Diary = 30 AND Ko = 15");
    con->execute("UPDATE w_D_Ry_s SET Syoumi = 999 WHERE Diary = 30 AND Ko = 15");
    ASSERT_EQ(con->scalar("SELECT Syoumi FROM w_D_Ry_s WHERE Diary = 30 AND Ko = 15").toDouble(), 999.0);

    const QByteArray file = exported(p);
    // Closed only after the export, so the edit was in place during it.
    day->Close();
    const QByteArray expected = goldenFile(QStringLiteral("person.KTP"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected) << "first difference at "
                                  << std::mismatch(file.begin(), file.end(), expected.begin(), expected.end()).first -
                                         file.begin();
    EXPECT_EQ(p->GetExt(), QStringLiteral(".KTP"));
    // The diary's row whose unit is gone is counted in the log.
    EXPECT_EQ(env->logs, QStringList{QStringLiteral("TDiFile.FileExport-[山田の記録]-1 rows left out: food or unit missing")});
}

// Neither person has a data row, so no data record is written. Person 8 gets only its head and one
// intake row because its diary code names no diary. Person 9 gets its head and the diary head,
// with no day records.
TEST_F(ExportTest, PersonFileEndsWhereItsDiaryIsMissingOrEmpty)
{
    addPersons();
    struct Case {
        qint32 person;
        QString fileName;
        QList<quint8> tags;
    };
    const Case cases[] = {
        {8, QStringLiteral("鈴木.KTP"), {0, 2}},    // diary 99 is not in the library
        {9, QStringLiteral("佐藤.KTP"), {0, 4}},    // diary 32 has no day menus
    };
    for (const Case& c : cases) {
        TPDataFile* p = person(c.person);
        ASSERT_TRUE(p) << c.person;
        const QString name = exportOne(p);
        EXPECT_EQ(name, c.fileName);
        ef::TKTHeader h;
        const std::vector<Rec> recs = records(zztest::readFile(QDir(out.path()).filePath(name)), ftParson, &h);
        EXPECT_EQ(h.Type, ftParson);
        QList<quint8> tags;
        for (const Rec& r : recs)
            tags << r.tag;
        EXPECT_EQ(tags, c.tags) << c.person;
        ef::TPInfoRecord head;
        ef::decode(recs.front().bytes, head);
        EXPECT_EQ(head.Code, c.person);
    }
    // The empty diary's head: its name, no selected day.
    const QByteArray file = zztest::readFile(QDir(out.path()).filePath(QStringLiteral("佐藤.KTP")));
    // The last record of the empty diary's file is the diary head.
    const QByteArray diaryBytes = records(file, ftParson).back().bytes;
    ef::TDInfoRecord diary;
    ef::decode(diaryBytes, diary);
    EXPECT_EQ(diary.Code, 32);
    EXPECT_EQ(diary.Name, QStringLiteral("空"));
    // The diary has no selected day, so its 8-byte day field stays all zero.
    EXPECT_EQ(diaryBytes.mid(ef::layout::DInfo::SelectDay, 8), QByteArray(8, '\0')) << diary.SelectDay.toStdString();
    // A diary on its own writes nothing and succeeds.
    TDiFile* d = diaries->GetDiary(30);
    ASSERT_TRUE(d);
    const QStringList files = filesIn(out.path());
    // Exporting a diary by itself returns true and adds no file.
    EXPECT_TRUE(d->FileExport(out.path()));
    EXPECT_EQ(filesIn(out.path()), files);
}

// As for a dish: the extra column fails the diary's food query late in the person export. Only the
// earlier file remains, unchanged, and one Write ERR! line names the person's file name.
TEST_F(ExportTest, APersonExportFailureLeavesNoFileTheEarlierFileAsItWasAndALogLine)
{
    addPersons();
    TPDataFile* p = person(7);
    ASSERT_TRUE(p);
    const QString first = exportOne(p);
    const QByteArray before = zztest::readFile(QDir(out.path()).filePath(first));
    // The diary's food query fails after everything before it was written.
    env->columns << QStringLiteral("NoSuchColumn");
    env->logs.clear();
    exportOne(p, false);
    EXPECT_EQ(filesIn(out.path()), QStringList{first}) << "no temporary file either";
    EXPECT_EQ(zztest::readFile(QDir(out.path()).filePath(first)), before);
    ASSERT_EQ(env->logs.size(), 1);
    EXPECT_TRUE(env->logs.first().startsWith(QStringLiteral("TPDataFile.FileExport-[") + p->FileName() +
                                             QStringLiteral("]-Write ERR!")))
        << env->logs.first().toStdString();
}

// The stored percent is rounded to the nearest integer with halves to even: 82.5 → 82, 83.5 → 84,
// 99.6 → 100, and -0.5 → 0. Once the potato is on both days it is still one food record, and the
// foods come out as 90001 then 90002.
TEST_F(ExportTest, PersonIntakePercentRoundsHalvesToEvenAndAFoodOnManyDaysIsOneFoodRecord)
{
    addPersons();
    // The potato on both days as well.
    con->execute("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                 "VALUES (30, 16, 2, 1, 2, '90001', 90001, 1, 1, 3);");
    TPDataFile* p = person(7);
    ASSERT_TRUE(p);
    const struct {
        double stored;
        qint32 written;
    } cases[] = {{100, 100}, {82.5, 82}, {83.5, 84}, {99.4, 99}, {99.6, 100}, {-0.5, 0}};
    for (const auto& c : cases) {
        // Each case updates the stored value and exports again; every export adds one new numbered
        // file.
        con->execute("UPDATE ParsonalData SET IBPercent = ? WHERE Parson = 7;", {c.stored});
        ef::TPDataRecord data;
        QList<qint32> foods;
        for (const Rec& r : records(exported(p), ftParson)) {
            if (r.tag == ef::personTag::Data)
                ef::decode(r.bytes, data);
            if (r.tag == ef::personTag::Zai) {
                ef::TZaiRecord z;
                ef::decode(r.bytes, z);
                foods << z.PecNo;
            }
        }
        EXPECT_EQ(data.Parson, 7);
        EXPECT_EQ(data.IBPercent, c.written) << c.stored;
        // The age stored as 0.06 must read back equal to 0.06f.
        EXPECT_EQ(data.age, 0.06f);
        EXPECT_EQ(foods, (QList<qint32>{90001, 90002}));
    }
}

} // namespace

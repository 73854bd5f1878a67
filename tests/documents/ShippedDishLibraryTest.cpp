// The dish library, paste and the food routines on the shipped databases,
// opened the way the program opens them (links attached, saved queries).

#include "core/database/FoodSerialCounter.h"
#include "common/ShippedCopy.h"
#include "core/database/GrossWeightRecalc.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"

#include "DocFixture.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>

using namespace doctest;
using namespace zz::db;

namespace {

class ShippedDishLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(zztest::linkShippedCopy(dir.path(), &why)) << why.toStdString();
        con = ConnectionFactory::open(dir.filePath("Kaltri.mdb"));
        env = std::make_unique<TestEnv>(*con);
        TNutritionPropertys props(*con);
        env->columns.clear();
        for (int i = 0; i < props.Count(); ++i)
            env->columns << props.Get(i)->FieldName;
    }

    QTemporaryDir dir;
    std::unique_ptr<Connection> con;
    std::unique_ptr<TestEnv> env;
};

} // namespace

TEST_F(ShippedDishLibrary, SavePasteRecalculateAndSerialNumbers)
{
    ASSERT_EQ(env->columns.size(), 60);
    const RowSet foods = con->query("SELECT z.PecNo, z.Code, z.Ene FROM zmst z JOIN tan_m t ON t.PecNo = z.PecNo "
                                    "AND t.tan_cd = 1 WHERE z.Ene > 0 AND z.Ref < 100 ORDER BY z.PecNo LIMIT 2");
    ASSERT_EQ(foods.count(), 2);

    TRyouriFiles lib(*env, dir.path());
    EXPECT_EQ(lib.GetNewCode(), 15);
    TKTFile* folder = lib.CreateNewFolder(lib.Root());
    ASSERT_TRUE(folder);
    auto* dish = qobject_cast<TRyouriFile*>(lib.CreateNewItem(folder));
    ASSERT_TRUE(dish);
    ASSERT_TRUE(dish->SetFileName("肉じゃが"));
    dish->SetRymemo("二人分");
    RyDataList rows;
    for (int i = 0; i < 2; ++i) {
        RyDataRecord r;
        r.PecNo = qint32(foods.toInt(i, "PecNo"));
        r.ZaiCode = foods.toText(i, "Code");
        r.Syoumi = 100.0 * (i + 1);
        r.Junbi = r.Syoumi;
        r.Tanni = 1;
        rows << r;
    }
    ASSERT_TRUE(dish->SaveRows(2, rows));
    const double ene = (100.0 * foods.toDouble(0, "Ene") + 200.0 * foods.toDouble(1, "Ene")) / 100.0 / 2;
    EXPECT_NEAR(dish->Get("Ene"), ene, 1e-9);

    env->clipboard.SetCCFlag(ccCopy);
    env->clipboard.AddItem(dish->GetSendData());
    const auto result = lib.Paste(env->clipboard, lib.Root());
    ASSERT_EQ(result.created.size(), 1);
    auto* copy = qobject_cast<TRyouriFile*>(result.created[0]);
    EXPECT_EQ(copy->FileCode(), 17);
    EXPECT_EQ(copy->FileName(), "肉じゃが");
    EXPECT_EQ(copy->Rymemo(), "二人分");
    EXPECT_EQ(copy->RyNinzu(), 2);
    for (const QString& col : env->columns)
        EXPECT_DOUBLE_EQ(copy->Get(col), dish->Get(col)) << col.toStdString();

    // A reloaded library sees both dishes with their totals.
    TRyouriFiles again(*env, dir.path());
    ASSERT_TRUE(again.GetDish(17));
    EXPECT_NEAR(again.GetDish(17)->Get("Ene"), ene, 1e-9);
    EXPECT_EQ(again.GetDish(16)->Folder(), again.GetItem(15));

    // The first food changes its refuse rate: both dishes' gross weights follow.
    con->execute("INSERT INTO w_chg_zai (Z_Code, PecNo, Ref, Wca) VALUES (?, ?, 20, 0)",
                 {foods.toText(0, "Code"), foods.toInt(0, "PecNo")});
    ASSERT_TRUE(zz::GrossWeightRecalc::Reculc(*con, {}, [this](const QString& l) { env->Log(l); }));
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM Ry_Lib_s WHERE PecNo = ? AND abs(Junbi - 125.0) < 1e-9",
                          {foods.toInt(0, "PecNo")})
                  .toInt(),
              2);
    EXPECT_EQ(con->scalar("SELECT COUNT(*) FROM w_chg_zai").toInt(), 0);

    zz::FoodSerialCounter counter;
    const qint64 maxPecNo = con->scalar("SELECT MAX(PecNo) FROM zmst").toLongLong();
    EXPECT_EQ(counter.NewPecNo(*con), maxPecNo + 1);
    ASSERT_TRUE(counter.GetMaxPecNoFromFile(dir.path()));
    EXPECT_EQ(counter.MaxPecNo(), maxPecNo);
    EXPECT_TRUE(env->logs.isEmpty()) << env->logs.join("\n").toStdString();
}

// The food finder's work without a window: list rows read back as foods,
// the selected foods placed row by row, and the finder's place.
#include "editing/ZaiFinderLogic.h"

#include <gtest/gtest.h>

#include <vector>

using zz::PickedFood;
using zz::ZaiFinderLogic;

namespace {

// A grid like the dish editor's: title row 0, ingredient rows, then the
// input row; a food added on the input row appends a row.
class GridTarget final : public zz::FoodPickTarget {
public:
    std::vector<qint32> rows; // serial numbers of rows 1..n
    int current = 1;
    int closed = 0;
    QStringList calls;

    void AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName) override
    {
        calls << QStringLiteral("AddZai %1 %2 %3 @%4").arg(PecNo).arg(ZCode, ZName).arg(current);
        if (current == int(rows.size()) + 1)
            rows.push_back(PecNo);
        else
            rows[size_t(current - 1)] = PecNo;
    }
    void ZaiFinderClose() override { ++closed; }
    int PickRow() const override { return current; }
    int PickRowCount() const override { return int(rows.size()) + 2; }
    void SetPickRow(int row) override { current = row; }
    void PickRowMoved(int fromIndex, int toIndex) override
    {
        calls << QStringLiteral("Moved %1 %2").arg(fromIndex).arg(toIndex);
        const qint32 v = rows[size_t(fromIndex - 1)];
        rows.erase(rows.begin() + (fromIndex - 1));
        rows.insert(rows.begin() + (toIndex - 1), v);
        // The moved row stays the current one, as in the editor.
        if (current == fromIndex)
            current = toIndex;
    }
};

QList<PickedFood> foods(std::initializer_list<qint32> pecNos)
{
    QList<PickedFood> out;
    for (qint32 p : pecNos)
        out.append({p, QStringLiteral("%1").arg(p, 5, 10, QLatin1Char('0')), QStringLiteral("f%1").arg(p)});
    return out;
}

} // namespace

TEST(ZaiFinderLogic, ThreeFoodsFromRowFiveLandInRowsFiveToSeven)
{
    GridTarget t;
    t.rows = {1, 2, 3, 4, 5, 6, 7};
    t.current = 5;
    ZaiFinderLogic::AddFoods(t, foods({91, 92, 93}));
    EXPECT_EQ(t.rows, (std::vector<qint32>{1, 2, 3, 4, 91, 92, 93, 6, 7}));
    EXPECT_EQ(t.current, 10); // the input row
    EXPECT_EQ(t.calls, (QStringList{"AddZai 91 00091 f91 @5", "AddZai 92 00092 f92 @8", "Moved 8 6",
                                    "AddZai 93 00093 f93 @9", "Moved 9 7"}));
}

TEST(ZaiFinderLogic, FoodsFromTheInputRowAppendInOrder)
{
    GridTarget t;
    t.rows = {1};
    t.current = 2;
    ZaiFinderLogic::AddFoods(t, foods({91, 92, 93}));
    EXPECT_EQ(t.rows, (std::vector<qint32>{1, 91, 92, 93}));
    EXPECT_EQ(t.current, 5);

    GridTarget none;
    none.rows = {1, 2};
    none.current = 1;
    ZaiFinderLogic::AddFoods(none, {});
    EXPECT_TRUE(none.calls.isEmpty());
    EXPECT_EQ(none.current, 1);
}

TEST(ZaiFinderLogic, ListRowsGiveNumberNameAndSerial)
{
    struct Case {
        const char* caption;
        const char* pecNo;
        bool ok;
        qint32 serial;
        const char* code;
        const char* name;
    };
    const Case cases[] = {
        {"01001 アマランサス 玄穀", "1", true, 1, "01001", "アマランサス 玄穀"},
        // A food number of another length keeps all its digits.
        {"1234567 自作の食品", "2601", true, 2601, "1234567", "自作の食品"},
        {"01002", "2", true, 2, "01002", ""},
        {"01003 x", "", false, 0, "", ""},
        {"01003 x", "0", false, 0, "", ""},
        {"01003 x", "abc", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        const auto f = ZaiFinderLogic::foodOfItem(QString::fromUtf8(c.caption), QString::fromUtf8(c.pecNo));
        ASSERT_EQ(f.has_value(), c.ok) << c.caption << "/" << c.pecNo;
        if (!f)
            continue;
        EXPECT_EQ(*f, (PickedFood{c.serial, QString::fromUtf8(c.code), QString::fromUtf8(c.name)}));
    }
}

TEST(ZaiFinderLogic, PlacedRightOfTheEditorInsideTheMainWindow)
{
    const QSize finder(655, 400);
    EXPECT_EQ(ZaiFinderLogic::placement({10, 350}, finder, 1600), QPoint(410, 50));
    EXPECT_EQ(ZaiFinderLogic::placement({10, 120}, finder, 1600), QPoint(410, 0)); // never above the top
    EXPECT_EQ(ZaiFinderLogic::placement({700, 0}, finder, 1600), QPoint(945, 0)); // pulled left
    EXPECT_EQ(ZaiFinderLogic::caption(QStringLiteral("料理作成 [肉じゃが]")),
              QStringLiteral("料理作成 [肉じゃが] > 材料検索"));
}

// The dish editor's rules without a window: net/gross conversion, input
// checks, the calculation work table and the food lookups.
#include "core/database/ForeignValues.h"
#include "core/messages/Messages.h"
#include "editing/DishEditLogic.h"
#include "editing/DishEditModel.h"
#include "editing/ZaiLookupQuery.h"

#include "common/DishEditFixture.h"

#include <gtest/gtest.h>

using zz::DishEditLogic;
using zz::DishField;

namespace {

// Builds a row with only the four fields the conversions read and write: Haiki takes the refuse
// percentage, Wca the weight-change percentage, Syoumi the net weight and Junbi the gross weight.
RyDataRecord rowWith(double ref, double wca, double net = 0, double gross = 0)
{
    RyDataRecord r;
    r.Haiki = ref;
    r.Wca = wca;
    r.Syoumi = net;
    r.Junbi = gross;
    return r;
}

// One conversion check: the row's refuse and weight change, the text typed into the cell, and the
// net and gross the row must hold afterwards.
struct ConversionCase {
    double ref, wca;
    const char* typed;
    double net, gross;
};

} // namespace

TEST(DishEditLogic, NetToGrossFollowsRefuseAndWeightChange)
{
    // Gross is the net divided by the share left after refuse and by the weight change, and a Wca
    // of 0 acts as no change; for ref 10 and wca 50 that is 100 / 0.9 / 0.5 = 222.22. Both values
    // keep two decimals, and the gross comes from the rounded net: "33.333" becomes 33.33, and
    // 33.33 / 0.9 = 37.03, not the 37.04 the typed text would give. Empty text reads as 0.
    const ConversionCase cases[] = {
        {0, 0, "100", 100.0, 100.0},   {10, 0, "100", 100.0, 111.11}, {10, 50, "100", 100.0, 222.22},
        {0, 0, "", 0.0, 0.0},          {0, 200, "100", 100.0, 50.0},  {10, 0, "33.333", 33.33, 37.03},
    };
    for (const auto& c : cases) {
        // Net and gross start at 5, a value no case expects, so every case is a change and must
        // report true, the empty text included.
        RyDataRecord r = rowWith(c.ref, c.wca, 5, 5);
        EXPECT_TRUE(DishEditLogic::SyoumiChanged(r, QString::fromUtf8(c.typed))) << c.typed;
        EXPECT_DOUBLE_EQ(r.Syoumi, c.net) << c.ref << " " << c.wca;
        EXPECT_DOUBLE_EQ(r.Junbi, c.gross) << c.ref << " " << c.wca;
    }
}

TEST(DishEditLogic, GrossToNetFollowsRefuseAndWeightChange)
{
    // The reverse rule multiplies: gross 100 at ref 10 and wca 50 gives 100 x 0.9 x 0.5 = 45.
    const ConversionCase cases[] = {
        {0, 0, "100", 100.0, 100.0}, {10, 0, "100", 90.0, 100.0}, {10, 50, "100", 45.0, 100.0},
        {0, 0, "", 0.0, 0.0},
    };
    for (const auto& c : cases) {
        RyDataRecord r = rowWith(c.ref, c.wca, 5, 5);
        EXPECT_TRUE(DishEditLogic::JunbiChanged(r, QString::fromUtf8(c.typed))) << c.typed;
        EXPECT_DOUBLE_EQ(r.Syoumi, c.net) << c.ref << " " << c.wca;
        EXPECT_DOUBLE_EQ(r.Junbi, c.gross) << c.ref << " " << c.wca;
    }
}

TEST(DishEditLogic, SameValueOrTextThatIsNoNumberChangesNothing)
{
    // Net 100 at 10 % refuse would give a gross of 111.11, so a gross still at 123.45 after these
    // calls shows the rule was not run at all.
    RyDataRecord r = rowWith(10, 0, 100, 123.45); // a gross value no rule would give
    EXPECT_FALSE(DishEditLogic::SyoumiChanged(r, "100"));
    // Text with a trailing non-digit is not read as a number, so the row stays and false comes
    // back.
    EXPECT_FALSE(DishEditLogic::SyoumiChanged(r, "1x"));
    EXPECT_FALSE(DishEditLogic::JunbiChanged(r, "123.45"));
    EXPECT_FALSE(DishEditLogic::JunbiChanged(r, "abc"));
    EXPECT_DOUBLE_EQ(r.Syoumi, 100);
    EXPECT_DOUBLE_EQ(r.Junbi, 123.45);
}

TEST(DishEditLogic, RefuseOfHundredOrMoreKeepsTheGrossWeight)
{
    // At a refuse of 100 % or more no share is left. Typing the net leaves the gross at 40. Typing
    // the gross sets the net to 0, not to 60 x (1 - 1.5) = -30.
    for (double ref : {100.0, 150.0}) {
        RyDataRecord r = rowWith(ref, 0, 10, 40);
        EXPECT_TRUE(DishEditLogic::SyoumiChanged(r, "20"));
        EXPECT_DOUBLE_EQ(r.Syoumi, 20);
        EXPECT_DOUBLE_EQ(r.Junbi, 40);
        EXPECT_TRUE(DishEditLogic::JunbiChanged(r, "60"));
        EXPECT_DOUBLE_EQ(r.Junbi, 60);
        EXPECT_DOUBLE_EQ(r.Syoumi, 0); // never negative
    }
}

// A typed amount is taken while the net and the gross weight it gives keep
// the bound a restore holds them to; beyond it the row stays as it was and
// the refusal names the box and its range.
TEST(DishEditLogic, AmountsBeyondWhatARestoreTakesAreRefusedAndChangeNothing)
{
    // The bound is inclusive: ref 99 and net 999999 give 999999 / 0.01 = 99,999,900 and are
    // refused, while net 100000 gives exactly 10,000,000 and is taken.
    const struct {
        double ref;
        bool gross; // the gross-weight cell is typed in
        const char* text;
        const char* refusal; // empty: taken
    } cases[] = {
        {0, false, "999999", ""},
        {90, false, "999999", ""},                  // gross 9,999,990
        {99, false, "999999", "準備量は10000000以下で入力してください。"}, // gross 99,999,900
        {99, false, "100000", ""},
        {0, true, "999999", ""},
        {0, true, "10000000.01", "準備量は10000000以下で入力してください。"},
    };
    for (const auto& c : cases) {
        // The trace names the text, the cell and the refuse, because all cases run through the
        // same checks.
        SCOPED_TRACE(std::string(c.text) + (c.gross ? " gross" : " net") + " ref " + std::to_string(c.ref));
        RyDataRecord r = rowWith(c.ref, 0, 1, 1);
        const RyDataRecord before = r;
        // AmountRefusal is asked before the change, on the same row, and must predict the outcome
        // the change then has.
        EXPECT_EQ(DishEditLogic::AmountRefusal(r, QString::fromLatin1(c.text), c.gross), QString::fromUtf8(c.refusal));
        const bool changed = c.gross ? DishEditLogic::JunbiChanged(r, QString::fromLatin1(c.text))
                                     : DishEditLogic::SyoumiChanged(r, QString::fromLatin1(c.text));
        // The change reports true exactly where no refusal text is expected; a refused amount must
        // leave net and gross untouched.
        EXPECT_EQ(changed, std::string(c.refusal).empty());
        if (!changed) {
            EXPECT_EQ(r.Syoumi, before.Syoumi);
            EXPECT_EQ(r.Junbi, before.Junbi);
        }
        // Whatever the outcome, the gross never ends above kMaxGrams.
        EXPECT_LE(r.Junbi, zz::foreign::kMaxGrams);
    }
}

TEST(DishEditLogic, InputChecksInOrderWithTheirTexts)
{
    struct Case {
        const char* name;
        const char* servings;
        int rows;
        int message;
        DishField focus;
    };
    // Checks run in a fixed order and the first failure wins: the name, then servings empty (30),
    // not a number (31), below one (32), then no rows (36). The first case has every field wrong,
    // but only the name is reported. "00" is a number that reads as zero, while "1." is not a
    // number at all.
    const Case cases[] = {
        {"", "", 0, 16, DishField::Name},          {"肉じゃが", "", 0, 30, DishField::Servings},
        {"肉じゃが", "a", 0, 31, DishField::Servings}, {"肉じゃが", "0", 0, 32, DishField::Servings},
        {"肉じゃが", "00", 1, 32, DishField::Servings}, {"肉じゃが", "1.", 1, 31, DishField::Servings},
        {"肉じゃが", "2", 0, 36, DishField::Grid},
        {"肉じゃが", "12", 3, 0, DishField::None},
    };
    for (const auto& c : cases) {
        const auto p = DishEditLogic::CheckInput(QString::fromUtf8(c.name), QString::fromUtf8(c.servings), c.rows);
        EXPECT_EQ(p.message, c.message) << c.name << "/" << c.servings << "/" << c.rows;
        EXPECT_EQ(p.focus, c.focus) << c.servings;
    }
    // Each message number maps to its text through messageText.
    EXPECT_EQ(zz::messageText(16), QString::fromUtf8("ファイル名を入力してください。"));
    EXPECT_EQ(zz::messageText(30), QString::fromUtf8("人数を入力してください。"));
    EXPECT_EQ(zz::messageText(31), QString::fromUtf8("人数に数値を入力してください。"));
    EXPECT_EQ(zz::messageText(32), QString::fromUtf8("人数に1人以上の数値を入力してください。"));
    EXPECT_EQ(zz::messageText(36), QString::fromUtf8("材料が一件も入力されていません。"));
}

TEST(DishEditLogic, CalcDataRowsArePerPersonInRowOrder)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    // This earlier row must be gone after the write, since only the two new rows are counted.
    c->execute("INSERT INTO w_CalcData (DCode, KCode, RCode, PecNo, Syoumi) VALUES (9, 9, 9, 9, 9)");
    RyDataList rows(2);
    rows[0].Code = 18;
    rows[0].PecNo = 3;
    rows[0].ZaiCode = "06001";
    rows[0].Syoumi = 2;
    // Net and unit weight multiply: 2 units x 50 g = 100 g. Divided by the 3 servings passed to
    // WriteCalcData, that gives 33.33..., stored unrounded.
    rows[0].Juuryou = 50; // 2 units of 50 g
    rows[1].Code = 18;
    rows[1].PecNo = 2;
    rows[1].ZaiCode = "01002";
    rows[1].Syoumi = 30;
    rows[1].Juuryou = 1;
    // A fixed time is passed in, so KDay can be compared as text.
    const QDateTime now(QDate(2026, 12, 14), QTime(7, 5, 9));
    QStringList log;
    // The log callback is called only on failure, so a successful write leaves it empty.
    ASSERT_TRUE(DishEditLogic::WriteCalcData(*c, rows, 3, now, [&](const QString& l) { log << l; }));
    EXPECT_TRUE(log.isEmpty());
    const auto r = c->query("SELECT * FROM w_CalcData ORDER BY ZSort_no");
    ASSERT_EQ(r.count(), 2);
    EXPECT_DOUBLE_EQ(r.toDouble(0, "Syoumi"), 100.0 / 3.0); // not rounded
    EXPECT_DOUBLE_EQ(r.toDouble(1, "Syoumi"), 10.0);
    // Each row gets its list position as ZSort_no, zero dish and kind codes, a single space as
    // each name, and the row's Code as RCode.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.toInt(i, "ZSort_no"), i);
        EXPECT_EQ(r.toInt(i, "DCode"), 0);
        EXPECT_EQ(r.toInt(i, "KCode"), 0);
        EXPECT_EQ(r.toText(i, "DName"), " ");
        EXPECT_EQ(r.toText(i, "KName"), " ");
        EXPECT_EQ(r.toInt(i, "RSort_no"), 0);
        EXPECT_EQ(r.toInt(i, "RCode"), 18);
        EXPECT_EQ(r.toText(i, "KDay"), "2026-12-14 07:05:09");
    }
    EXPECT_EQ(r.toText(0, "Z_Code"), "06001");
    EXPECT_EQ(r.toInt(1, "PecNo"), 2);
}

TEST(DishEditLogic, FailedCalcDataWriteIsLoggedAndRolledBack)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    // This row stands for earlier data that the write replaces.
    c->execute("INSERT INTO w_CalcData (RCode, PecNo, Syoumi) VALUES (9, 9, 9)");
    // A trigger refuses the second row: the first must not stay, the old row comes back.
    c->execute("CREATE TRIGGER refuse BEFORE INSERT ON w_CalcData WHEN NEW.ZSort_no = 1 "
               "BEGIN SELECT RAISE(ABORT, 'no'); END");
    RyDataList rows(2);
    rows[0].Juuryou = rows[1].Juuryou = 1;
    QStringList log;
    // The first insert succeeds and the second is aborted. False comes back, kWriteFailed is
    // logged once and no transaction stays open. The earlier row is back, so the clearing and the
    // inserts are undone together.
    EXPECT_FALSE(DishEditLogic::WriteCalcData(*c, rows, 1, QDateTime::currentDateTime(),
                                              [&](const QString& l) { log << l; }));
    EXPECT_EQ(log, QStringList{DishEditLogic::kWriteFailed});
    EXPECT_FALSE(c->inTransaction());
    const auto r = c->query("SELECT RCode FROM w_CalcData");
    ASSERT_EQ(r.count(), 1);
    EXPECT_EQ(r.toInt(0, "RCode"), 9);
}

TEST(ZaiLookupQuery, NumberPositionsExactlyThenByPrefix)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    // CodeZaiFilter takes the typed number, a serial and the current position, and returns the
    // position to stand on.
    zz::ZaiLookupQuery q(*c);
    EXPECT_EQ(q.CodeZaiFilter("06001", 6, 1), 6); // two foods share the number: the serial decides
    EXPECT_EQ(q.CodeZaiFilter("06001", 99, 1), 3); // no such pair: prefix, first by number
    EXPECT_EQ(q.CodeZaiFilter("0601", 0, 1), 4);
    // An empty text is a prefix of every number, so the first food by number is taken.
    EXPECT_EQ(q.CodeZaiFilter("", 0, 2), 1);
    EXPECT_EQ(q.CodeZaiFilter("9", 0, 2), 2); // nothing matches: stays where it was
    EXPECT_EQ(q.CodeZaiFilter("0%", 0, 2), 2); // a wildcard typed is a plain character
    // The quotes are matched as plain characters, nothing matches, and the current position 0
    // stays.
    EXPECT_EQ(q.CodeZaiFilter("' OR '1'='1", 0, 0), 0);
}

TEST(ZaiLookupQuery, NameSearchTakesTheTextLiterally)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    zz::ZaiLookupQuery q(*c);
    // With no word given, foods() returns all six foods of the fixture.
    EXPECT_EQ(q.foods().size(), 6);
    // Collects the serial numbers in the order foods() returns them.
    auto pecNos = [&](const char* word) {
        QList<qint32> out;
        for (const auto& f : q.foods(QString::fromUtf8(word)))
            out << f.PecNo;
        return out;
    };
    EXPECT_EQ(pecNos("じゃが"), (QList<qint32>{3, 6}));
    EXPECT_EQ(pecNos("O'Brien's"), QList<qint32>{4});
    // "%" and "_" match only themselves, so "100%" finds the one food holding those characters,
    // not every name that starts with "100".
    EXPECT_EQ(pecNos("100%"), QList<qint32>{4});
    EXPECT_EQ(pecNos("_"), QList<qint32>{5});
    EXPECT_EQ(pecNos("%"), QList<qint32>{4});
    EXPECT_EQ(pecNos("' OR ''='"), QList<qint32>{});
    EXPECT_EQ(pecNos("06001 じゃ"), (QList<qint32>{3, 6})); // the display text is number and name
}

TEST(ZaiLookupQuery, FoodRatesAndUnits)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    zz::ZaiLookupQuery q(*c);
    auto f = q.food(3);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Code, "06001");
    EXPECT_DOUBLE_EQ(f->Ref, 10);
    EXPECT_DOUBLE_EQ(f->Wca, 50);
    // An unknown serial still gives a food, one with a positive PecNo, so callers get a value
    // rather than nothing.
    auto missing = q.food(77);
    ASSERT_TRUE(missing);
    EXPECT_GT(missing->PecNo, 0);
    // LoadTanni returns the food's own units and then one entry with code 0. Food 1 has no own
    // units, so only that entry comes back.
    const auto units = q.LoadTanni(3);
    ASSERT_EQ(units.size(), 3);
    EXPECT_EQ(units[0].Name, "g");
    EXPECT_EQ(units[1].Name, QString::fromUtf8("個"));
    EXPECT_DOUBLE_EQ(units[1].Juuryou, 150);
    EXPECT_EQ(units[2].Code, 0);
    EXPECT_EQ(units[2].Name, QString::fromUtf8("新規追加"));
    EXPECT_EQ(q.LoadTanni(1).size(), 1);
}

TEST(DishEditModel, TypedNumberTakesTheFoundFoodElseTheOneStoodOn)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    RyDataList rows;
    // The model works on the rows list passed in, so the test reads rows directly after each call.
    zz::DishEditModel m(*c, rows);
    // dishCode is copied into the Code of each row the model fills.
    m.dishCode = 7;
    struct Case {
        const char* typed;
        qint32 current, taken;
        const char* code;
    } cases[] = {
        {"0601", 1, 4, "06010"}, // prefix, first by number
        {"06001", 0, 3, "06001"}, // two foods share the number: the first serial
        {"9", 2, 2, "01002"}, // nothing matches: the food the lookup stands on
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        // Passing the list's current size as the index appends a new row.
        const int index = rows.size();
        EXPECT_EQ(m.SetTypedZaiCode(index, QString::fromUtf8(k.typed), k.current), k.taken);
        ASSERT_EQ(rows.size(), index + 1);
        EXPECT_EQ(rows[index].PecNo, k.taken);
        EXPECT_EQ(rows[index].ZaiCode, k.code);
        EXPECT_EQ(rows[index].Code, 7);
    }
    // Food 3's rates and its first unit; the same food again keeps a chosen unit.
    EXPECT_DOUBLE_EQ(rows[1].Haiki, 10);
    EXPECT_DOUBLE_EQ(rows[1].Wca, 50);
    EXPECT_EQ(rows[1].TanniName, "g");
    rows[1].Tanni = 2;
    rows[1].TanniName = QString::fromUtf8("個");
    rows[1].Juuryou = 150;
    rows[1].Syoumi = 90;
    // Retyping the food the row already holds keeps the chosen unit and recomputes the gross from
    // the net: 90 / 0.9 / 0.5 = 200.
    EXPECT_EQ(m.SetTypedZaiCode(1, "06001", 0), 3);
    EXPECT_EQ(rows[1].TanniName, QString::fromUtf8("個"));
    EXPECT_DOUBLE_EQ(rows[1].Junbi, 200); // net 90 at 10 % refuse and weight change 50 %
    // Nothing found and nothing stood on: no row is added.
    EXPECT_EQ(m.SetTypedZaiCode(3, "9", 0), 0);
    EXPECT_EQ(rows.size(), 3);
}

// A food whose rates would take the row's gross weight past what a restore
// takes is refused, chosen or typed; the row keeps its food and weights.
TEST(DishEditModel, AFoodWhoseRatesTakeTheGrossWeightPastItsBoundIsRefused)
{
    QTemporaryDir dir;
    auto c = dishtest::makeDishDb(dir);
    RyDataList rows;
    zz::DishEditModel m(*c, rows);
    ASSERT_TRUE(m.SetZaiCode(0, 1));
    // Net and gross are set equal by hand, so the next food's refuse alone decides the new gross.
    rows[0].Syoumi = rows[0].Junbi = 9500000;
    const QString refusal = QString::fromUtf8("準備量は10000000以下で入力してください。");
    // 9,500,000 / 0.9 = 10,555,555.56 passes the bound, so the change is refused and the refusal
    // is kept for TakeRefusal.
    EXPECT_FALSE(m.SetZaiCode(0, 2)); // 10 % refuse: gross 10,555,555.56
    EXPECT_EQ(m.TakeRefusal(), refusal);
    EXPECT_EQ(m.TakeRefusal(), QString()) << "said once";
    // The typed path refuses the same food: it returns 0 and leaves its own refusal.
    EXPECT_EQ(m.SetTypedZaiCode(0, QStringLiteral("01002"), 0), 0);
    EXPECT_EQ(m.TakeRefusal(), refusal);
    EXPECT_EQ(rows[0].PecNo, 1);
    EXPECT_DOUBLE_EQ(rows[0].Junbi, 9500000);

    // 9,000,000 / 0.9 = 10,000,000 meets the bound exactly, so the food is taken and no refusal is
    // left.
    rows[0].Syoumi = rows[0].Junbi = 9000000;
    EXPECT_TRUE(m.SetZaiCode(0, 2)); // gross 10,000,000: at the bound
    EXPECT_EQ(m.TakeRefusal(), QString());
    EXPECT_EQ(rows[0].PecNo, 2);
    EXPECT_DOUBLE_EQ(rows[0].Junbi, 10000000);
}

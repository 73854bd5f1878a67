/*
 * Checks the small helpers in core/Common.h against tables of inputs and expected results, each
 * row traced with SCOPED_TRACE so a failure names its input. The key filters are driven one
 * character at a time, the way key presses arrive. The wait test needs the application object that
 * the test main creates, because it depends on Qt's event loop delivering a queued timer.
 */
#include <gtest/gtest.h>

#include "core/Common.h"

#include <QTimer>

#include <climits>

TEST(RoundOff, HalvesMoveTowardPositiveInfinity)
{
    // Halves go up: 2.5 gives 3 and -2.5 gives -2, so -0.5 rounds to 0, not to -1.
    struct Case { double value; int digits; double expected; } cases[] = {
        {2.5, 0, 3}, {0.004, 2, 0}, {-2.5, 0, -2}, {-0.5, 0, 0}, {0.125, 2, 0.13},
        {-0.125, 2, -0.12}, {1.5, 0, 2}, {12.345678, 3, 12.346}, {100, 2, 100}, {7.7, -1, 8},
        // Works on the binary value: 1.005 is just below the half.
        {1.005, 2, 1.0},
        // -1.255 * 100 is -125.49999999999999, so it lands on -1.24.
        {-1.255, 2, -1.24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " @" << c.digits);
        EXPECT_DOUBLE_EQ(RoundOff(c.value, c.digits), c.expected);
    }
}

TEST(IsNumeric, TolerantIntegerTest)
{
    // The table fixes the tolerance. A leading space, one stray letter and one comma group pass.
    // Two dots, no digit at all, a comma group of one digit and an eleven-digit value fail.
    struct Case { const char* text; bool expected; } cases[] = {
        {"0", true}, {"123", true}, {"-42", true}, {"+7", true}, {"12.5", true}, {"1.2.3", false},
        {"", false}, {"-", false}, {".", false}, {"a5", true}, {"5a", true}, {"ab", false},
        {" 12", true}, {"2147483647", true}, {"2147483648", true}, {"99999999999", false},
        {"-2147483648", true}, {"12,345", true}, {"1,234,5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.expected);
    }
}

TEST(GCD, AlternatingRemaindersNeverDivideByZero)
{
    // A zero on either side returns the other value, and two zeros give 0.
    struct Case { int a, b, expected; } cases[] = {
        {4, 2, 2}, {2, 4, 2}, {12, 18, 6}, {18, 12, 6}, {17, 5, 1}, {7, 0, 7}, {0, 9, 9},
        {0, 0, 0}, {100, 100, 100}, {INT_MIN, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b);
        EXPECT_EQ(GCD(c.a, c.b), c.expected);
    }
}

TEST(IfThen, TypedConditionals)
{
    EXPECT_EQ(IfThenStr(true, "a", "b"), QStringLiteral("a"));
    EXPECT_EQ(IfThenStr(false, "a", "b"), QStringLiteral("b"));
    EXPECT_EQ(IfThenInt(true, 1, 2), 1);
    EXPECT_EQ(IfThenInt(false, 1, 2), 2);
    EXPECT_EQ(IfThenFloat(true, 1.5, 2.5), 1.5);
    EXPECT_EQ(IfThenFloat(false, 1.5, 2.5), 2.5);
}

namespace {
// Each filter clears a refused key to the null character, so only the kept keys reach the result.
QString filtered(void (*filter)(QChar&), const QString& keys)
{
    QString out;
    for (QChar k : keys) {
        filter(k);
        if (!k.isNull())
            out += k;
    }
    return out;
}
}

TEST(KeyFilters, NameKeysRefuseTheFourteenCharacters)
{
    EXPECT_EQ(filtered(NameKeyPress, QStringLiteral("!\"#$%&*+/=?@\\^")), QString());
    EXPECT_EQ(filtered(NameKeyPress, QStringLiteral("献立 A-1(春)'x'_;:.,<>~|")),
              QStringLiteral("献立 A-1(春)'x'_;:.,<>~|"));
    // A character outside the BMP arrives as two units and passes whole.
    EXPECT_EQ(filtered(NameKeyPress, QString::fromUtf8("a𠮷b/")), QString::fromUtf8("a𠮷b"));
}

TEST(KeyFilters, DigitsAndDecimals)
{
    const QString keys = QStringLiteral("0123456789a.-\b\r ");
    EXPECT_EQ(filtered(NumKeyPress, keys), QStringLiteral("0123456789\b\r"));

    QString text;
    // DecimalKeyPress sees the text typed so far, which is how it can refuse a second point.
    for (QChar k : QStringLiteral("12.5.3x\b")) {
        DecimalKeyPress(text, k);
        if (!k.isNull())
            text += k;
    }
    // The second "." is refused, the digits after it pass.
    EXPECT_EQ(text, QStringLiteral("12.53\b"));
}

TEST(Wait, ZeroReturnsAtOnceAndLongerWaitsPumpEvents)
{
    bool fired = false;
    // The zero timer is only queued: Wait(0) must return without pumping events, while Wait(20)
    // runs the loop long enough to deliver it.
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_EQ(Wait(0), 0);
    EXPECT_FALSE(fired);
    EXPECT_GE(Wait(20), 20);
    EXPECT_TRUE(fired);
}

TEST(Folders, TempDirHasSeparatorAndRemovableDriveLeavesValueWhenNone)
{
    QString dir = QStringLiteral("unchanged");
    ASSERT_TRUE(GetTempDir(dir));
    EXPECT_TRUE(dir.endsWith('/'));

    QString drive = QStringLiteral("/home/user/");
    // The test machine may have no removable drive, and then the value passed in must stay
    // untouched.
    if (!GetRemovableDrive(drive))
        EXPECT_EQ(drive, QStringLiteral("/home/user/"));
    else
        EXPECT_TRUE(drive.endsWith('/'));
}

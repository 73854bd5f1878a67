#include "core/FormatFloat.h"
#include "evaluation/CalcRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace zz::calc;

TEST(CalcRounding, ValuesReadBackAsTheFormatterShowsThem)
{
    struct Case {
        double value;
        const char* format;
        double expected;
    };
    const Case cases[] = {
        {2.25, "0.0", 2.3},        // ties away from zero
        {-2.25, "0.0", -2.3},
        {2.5, "0", 3.0},
        {1.005, "0.00", 1.01},     // the 15-digit decimal form is what gets rounded
        {0.004, "0.00", 0.0},
        {0.005, "0.00", 0.01},
        {123.449999, "0.0", 123.4},
        {1234.5678, "#,##0.0", 1234.6},
        {99.96, "0.0", 100.0},
        {7.0, "0.000", 7.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundToFormat(c.value, QString::fromLatin1(c.format)), c.expected)
            << c.value << " " << c.format;
    }
}

TEST(CalcRounding, ANegativeValueThatRoundsToZeroIsPlainZero)
{
    const double r = roundToFormat(-0.004, QStringLiteral("0.00"));
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
}

TEST(CalcRounding, PlainFormatsAreRecognised)
{
    EXPECT_EQ(plainFormatDecimals(QStringLiteral("0")), 0);
    EXPECT_EQ(plainFormatDecimals(QStringLiteral("0.0")), 1);
    EXPECT_EQ(plainFormatDecimals(QStringLiteral("0.000")), 3);
    EXPECT_EQ(plainFormatDecimals(QStringLiteral("#,##0")), -1);
    EXPECT_EQ(plainFormatDecimals(QStringLiteral("0.")), -1);
    EXPECT_EQ(plainFormatDecimals(QString()), -1);
}

// The fast path must never differ from formatting and reading back, above
// all at and around the decimal ties.
TEST(CalcRounding, FastPathAgreesWithTheFormatter)
{
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> any(-5000.0, 5000.0);
    std::uniform_int_distribution<int> ties(-200000, 200000);
    for (int d = 0; d <= 3; ++d) {
        const QString fmt = d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, QLatin1Char('0'));
        const double scale = std::pow(10.0, d + 1);
        for (int i = 0; i < 20000; ++i) {
            double v = any(rng);
            if (i % 2 == 0)
                v = (ties(rng) * 10 + 5) / scale; // exactly on a tie in decimal
            if (i % 4 == 1)
                v = std::nextafter(v, 0.0);
            const double expected = FormatFloat(fmt, v).toDouble();
            ASSERT_EQ(roundToFormat(v, fmt), expected) << v << " " << fmt.toStdString();
        }
    }
}

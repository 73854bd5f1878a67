/*
 * Tests roundToFormat, plainFormatDecimals and Rounder against FormatFloat: rounding a value to a
 * display format must give exactly the number you get by formatting it and parsing the text back.
 * Fixed tables cover ties, carries and a negative zero. Seeded random sweeps then compare the fast
 * path for the plain "0" and "0.0…" formats with the formatter, and check that the batched
 * Rounder::roundProducts matches per-column rounding bit for bit.
 */
#include "core/format/FormatFloat.h"
#include "evaluation/CalcRounding.h"

#include <gtest/gtest.h>

#include <bit>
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
    // Each expected value is what the format displays, read back as a double: 99.96 at "0.0"
    // carries into a new digit, giving 100.0, and 123.449999 stays below the tie, giving 123.4.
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
    // -0.0 == 0.0 holds, so the equality alone cannot catch a negative zero; signbit makes sure
    // the result is positive zero.
    EXPECT_EQ(r, 0.0);
    EXPECT_FALSE(std::signbit(r));
}

TEST(CalcRounding, PlainFormatsAreRecognised)
{
    // A count of decimals comes back only for "0" or "0." followed by zeros; grouping, a bare
    // trailing point and the empty string all give -1.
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
    // Fixed seeds keep the sweep the same on every run, so a failure repeats.
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> any(-5000.0, 5000.0);
    std::uniform_int_distribution<int> ties(-200000, 200000);
    for (int d = 0; d <= 3; ++d) {
        const QString fmt = d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, QLatin1Char('0'));
        // scale is 10^(d+1), so an integer times 10 plus 5, divided by it, sits on the half unit
        // of the last shown decimal: for d = 1, 12 gives 125 / 100 = 1.25, a tie for "0.0".
        const double scale = std::pow(10.0, d + 1);
        for (int i = 0; i < 20000; ++i) {
            double v = any(rng);
            // Even i take a tie; i % 4 == 1 only hits odd i, so the one-step nudge toward zero
            // falls on drawn values, and the remaining quarter stay as drawn.
            if (i % 2 == 0)
                v = (ties(rng) * 10 + 5) / scale; // exactly on a tie in decimal
            if (i % 4 == 1)
                v = std::nextafter(v, 0.0);
            // The reference is formatting and parsing back, the behaviour the fast path must
            // match.
            const double expected = FormatFloat(fmt, v).toDouble();
            ASSERT_EQ(roundToFormat(v, fmt), expected) << v << " " << fmt.toStdString();
        }
    }
}

// A row rounded at once gives each column's value to the bit: plain formats
// (fast and near a tie), another format, zero, negatives, NaN and values too
// large for the fast path, at odd and even row lengths.
TEST(CalcRounding, ARowRoundedAtOnceIsEachColumnRoundedAlone)
{
    // Plain formats sit beside "#,##0.0", which plainFormatDecimals rejects, and "0.0" appears
    // twice so both ends of the row use the same format.
    const std::vector<Rounder> round{Rounder(QStringLiteral("0")),     Rounder(QStringLiteral("0.0")),
                                     Rounder(QStringLiteral("0.00")),  Rounder(QStringLiteral("#,##0.0")),
                                     Rounder(QStringLiteral("0.000")), Rounder(QStringLiteral("0.0"))};
    // The scales are worked out once from the rounders and passed as a raw pointer to every
    // roundProducts call.
    const std::vector<double> scales = Rounder::fastScales(round);
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> grams(-50.0, 400.0);
    std::uniform_real_distribution<double> value(0.0, 900.0);
    std::uniform_int_distribution<int> tie(0, 40000);
    const double specials[] = {0.0, -0.0, 1e18, -1e18, std::nan(""), 0.25, 12.5, 1.005};
    for (int row = 0; row < 20000; ++row) {
        // Every fifth row weighs 100 g, where the product divided by 100 equals the composition
        // value itself.
        const double g = row % 5 == 0 ? 100.0 : grams(rng);
        double comp[6];
        for (int i = 0; i < 6; ++i) {
            comp[i] = value(rng);
            if ((row + i) % 3 == 0)
                comp[i] = (tie(rng) * 10 + 5) / 1000.0; // ties at 100 g
            // Roughly one cell in 97 takes a special value: signed zeros, ±1e18, NaN, and the ties
            // 0.25, 12.5 and 1.005.
            if ((row + i) % 97 == 0)
                comp[i] = specials[(row / 97 + i) % 8];
        }
        // Running the same data with 6 and with 5 columns covers even and odd lengths; with 5, the
        // last "0.0" column is left out.
        for (size_t n : {size_t(6), size_t(5)}) {
            double out[6] = {};
            Rounder::roundProducts(round, scales.data(), n, g, comp, 100.0, out);
            for (size_t i = 0; i < n; ++i) {
                // The reference rounds g * comp / 100 with that column's Rounder alone, using the
                // same 100.0 divisor that was passed to roundProducts.
                const double expected = round[i](g * comp[i] / 100.0);
                // NaN never equals itself, so it is checked with isnan; every other value is
                // compared by bit pattern, which also tells 0.0 and -0.0 apart.
                if (std::isnan(expected))
                    EXPECT_TRUE(std::isnan(out[i]));
                else
                    ASSERT_EQ(std::bit_cast<quint64>(out[i]), std::bit_cast<quint64>(expected))
                        << g << " x " << comp[i] << " as " << round[i].format().toStdString();
            }
        }
    }
}

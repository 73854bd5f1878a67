/*
 * Checks FormatFloat against exact expected text for a set of number format strings: '0' and '#'
 * digit placeholders, ',' grouping, quoted literals, '%', sections separated by ';' for positive,
 * negative and zero, 'E' exponents, the general form an empty format gives, and NaN and infinity.
 * Ties round half away from zero on the decimal value as written, not on the nearest binary
 * double. Each table of cases runs through check, and the last test shows the output does not
 * follow the default QLocale.
 */
#include <gtest/gtest.h>

#include "core/format/FormatFloat.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
// The expected text is compared exactly, so any padding, sign or literal in it is part of the
// case.
struct Case {
    const char* format;
    double value;
    const char* expected;
};

// Each case gets its own trace with the format and value, and EXPECT lets later cases still run
// after one fails.
void check(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(testing::Message() << '"' << c->format << "\" " << c->value);
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c->format), c->value), QString::fromUtf8(c->expected));
    }
}
}

TEST(FormatFloat, DecimalTiesRoundHalfAwayFromZero)
{
    // 2.675 is stored a little below 2.675 and 0.1 + 0.2 a little above 0.3, yet 2.675 gives 2.68
    // and 0.1 + 0.2 gives 0.3, so rounding goes by the decimal digits. A carry can add a digit:
    // 9.95 gives 10.0.
    const Case cases[] = {
        {"0.0", 2.25, "2.3"},   {"0.0", -2.25, "-2.3"}, {"0.0", 2.35, "2.4"},  {"0.0", 0.05, "0.1"},
        {"0.00", 0.125, "0.13"}, {"0.00", 1.005, "1.01"}, {"0.00", 1.555, "1.56"}, {"0", 2.5, "3"},
        {"0", 0.5, "1"},        {"0", -0.5, "-1"},      {"0", 1.4999, "1"},    {"0.0", 9.95, "10.0"},
        {"0.00", 2.675, "2.68"}, {"0.0", 0.1 + 0.2, "0.3"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(FormatFloat, PlaceholdersSeparatorsAndLiterals)
{
    // '#' prints no digit that is not needed: 0 with "#" is empty and 0.5 with "#.##" is ".5". '0'
    // pads: 12 with "00000.00" is "00012.50". A carry goes through grouping, so 999.95 gives
    // "1,000.0", and '%' is appended without scaling, so 12.34 gives "12.3%".
    const Case cases[] = {
        {"0", 0, "0"},
        {"0.0", 0, "0.0"},
        {"0.00", 12, "12.00"},
        {"#,##0.0", 1234567.25, "1,234,567.3"},
        {"#,##0.0", 999.95, "1,000.0"},
        {"#,##0.0", 12.25, "12.3"},
        {"#,##0", -1234567, "-1,234,567"},
        {"#,##0", 0, "0"},
        {"#", 0, ""},
        {"#.##", 0.5, ".5"},
        {"0.##", 1, "1"},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.555, "1.56"},
        {"00000.00", 12.5, "00012.50"},
        {"00000", 12, "00012"},
        {"0.0%", 12.34, "12.3%"},
        {"0.0'kg'", 1, "1.0kg"},
        {"\"≒\"0", 3, "≒3"},
        {"0.0", 123456789012.345, "123456789012.3"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(FormatFloat, SectionsAndNegativeZero)
{
    // The zero section is chosen after rounding, so 0.01 in "0.0" prints "zero". A negative that
    // rounds to zero loses its sign and brackets, and an empty negative section falls back to the
    // first with a minus: -2 gives "-2.0".
    const Case cases[] = {
        {"0.0;(0.0);zero", -1.25, "(1.3)"},
        {"0.0;(0.0);zero", 0, "zero"},
        {"0.0;(0.0);zero", 0.01, "zero"},
        {"0.0;(0.0)", -0.01, "0.0"},
        {"0.0;;zero", -2, "-2.0"},
        {"0.0", -0.04, "0.0"},
        {"0", -0.4, "0"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(FormatFloat, ScientificGeneralAndSpecialValues)
{
    // "E+" always prints the exponent's sign, while "E-" prints it only for negatives, so 12345
    // gives "1.2E4". The empty format uses E notation for 1e-6 and 1.5e20 but not for -0.0001 or
    // 100.
    const Case cases[] = {
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"0.0E-0", 12345, "1.2E4"},
        {"", 1.5, "1.5"},
        {"", 0.1 + 0.2, "0.3"},
        {"", 100, "100"},
        {"", -0.0001, "-0.0001"},
        {"", 1e-6, "1E-6"},
        {"", 1.5e20, "1.5E20"},
        {"", 0, "0"},
    };
    check(std::begin(cases), std::end(cases));
    // NaN and infinity ignore the placeholders and print as upper-case words.
    EXPECT_EQ(FormatFloat("0.0", std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(FormatFloat("0.0", -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

TEST(FormatFloat, IgnoresTheLocale)
{
    // The default locale is saved and put back, because QLocale::setDefault holds for the whole
    // test process. The German default would swap '.' and ',', yet the output keeps '.' as the
    // decimal mark.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), QStringLiteral("1,234.50"));
    QLocale::setDefault(previous);
}

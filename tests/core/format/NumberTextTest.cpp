// The shared "edit text is a number" rule.

#include "core/format/NumberText.h"

#include <gtest/gtest.h>

TEST(NumberText, WhollyADecimalNumber)
{
    // A number must fill the whole text: "12a" and "1.2.3" are refused, a ',' reads as grouping so
    // "1,234" is 1234, and "-" or an overflowing "1e999" is refused.
    const struct { const char* text; bool number; double value; } cases[] = {
        {"12", true, 12},   {"12.5", true, 12.5}, {".5", true, 0.5},   {"1,234", true, 1234},
        {"", false, 0},     {"12a", false, 0},    {"1.2.3", false, 0}, {"abc", false, 0},
        {"-", false, 0},    {"1e999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The -1 start value shows that a refused text leaves the output as it was.
        double v = -1;
        EXPECT_EQ(ReadDecimalText(QString::fromUtf8(c.text), v), c.number);
        if (c.number)
            EXPECT_DOUBLE_EQ(v, c.value);
        else
            EXPECT_EQ(v, -1);   // untouched
    }
}

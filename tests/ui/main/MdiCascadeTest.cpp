// Where the main window puts new windows: the cascade inside the visible area.

#include "ui/main/MdiCascade.h"

#include <gtest/gtest.h>

TEST(MdiCascade, StepsDownRightShrinksToTheAreaAndWrapsBack)
{
    zz::MdiCascade cascade(20);
    const QSize area(500, 400);
    struct Case { QSize frame; QRect placed; };
    const Case cases[] = {
        {{200, 100}, {0, 0, 200, 100}},      // the first at the top left
        {{200, 100}, {20, 20, 200, 100}},    // each next one a step further
        {{300, 300}, {40, 40, 300, 300}},
        {{300, 350}, {0, 0, 300, 350}},      // 60 + 350 would leave the area: back to the start
        {{900, 700}, {0, 0, 500, 400}},      // larger than the area: shrunk to it
        {{100, 100}, {20, 20, 100, 100}},    // and the cascade goes on from there
        {{100, 100}, {40, 40, 100, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cascade.Place(area, c.frame), c.placed)
            << c.frame.width() << "x" << c.frame.height();
    cascade.Reset();
    EXPECT_EQ(cascade.Place(area, {10, 10}).topLeft(), QPoint(0, 0));
    // No area yet: the frame keeps its size.
    EXPECT_EQ(cascade.Place({0, 0}, {300, 200}).size(), QSize(300, 200));
}

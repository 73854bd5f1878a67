// Where a small window goes beside the field it serves.

#include "ui/shell/WindowPlace.h"

#include <gtest/gtest.h>

namespace {

using zz::PlaceSide;

TEST(WindowPlace, BesideTheFieldInsideTheArea)
{
    const QRect area(0, 0, 1280, 800);
    const QSize size(500, 300);
    struct Case {
        const char* what;
        QRect field;
        std::optional<QPoint> preferred;
        QPoint topLeft;
        PlaceSide side;
        bool clear;
    };
    const Case cases[] = {
        {"room on the right", QRect(100, 100, 400, 300), std::nullopt, QPoint(504, 100), PlaceSide::Right, true},
        {"right edge: to the left", QRect(900, 100, 380, 300), std::nullopt, QPoint(396, 100), PlaceSide::Left, true},
        {"wide field at the top: below", QRect(0, 0, 1280, 200), std::nullopt, QPoint(0, 204), PlaceSide::Below,
         true},
        {"wide field at the bottom: above", QRect(0, 600, 1280, 200), std::nullopt, QPoint(0, 296), PlaceSide::Above,
         true},
        {"low field: pulled up into the area", QRect(100, 700, 400, 100), std::nullopt, QPoint(504, 500),
         PlaceSide::Right, true},
        {"preferred corner kept", QRect(100, 100, 400, 300), QPoint(700, 400), QPoint(700, 400), PlaceSide::Right,
         true},
        {"preferred corner over the field: beside it", QRect(100, 100, 400, 300), QPoint(200, 0), QPoint(504, 100),
         PlaceSide::Right, true},
        {"preferred corner off the area: beside the field", QRect(100, 100, 400, 300), QPoint(1000, -20),
         QPoint(504, 100), PlaceSide::Right, true},
        // The field fills the area: the least of it covered, still inside.
        {"no room anywhere", QRect(0, 0, 1280, 800), std::nullopt, QPoint(780, 0), PlaceSide::Right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zz::WindowSpot spot = zz::placeBeside(size, c.field, area, c.preferred);
        EXPECT_EQ(spot.topLeft, c.topLeft);
        EXPECT_EQ(spot.clear, c.clear);
        if (!spot.preferred) {
            EXPECT_EQ(spot.side, c.side);
        }
        EXPECT_TRUE(area.contains(QRect(spot.topLeft, size)));
        EXPECT_EQ(spot.clear, !QRect(spot.topLeft, size).intersects(c.field));
    }
}

TEST(WindowPlace, AWindowLargerThanTheAreaStartsAtItsCorner)
{
    const zz::WindowSpot spot = zz::placeBeside(QSize(900, 900), QRect(10, 10, 20, 20), QRect(50, 40, 800, 600));
    EXPECT_EQ(spot.topLeft, QPoint(50, 40));
}

TEST(WindowPlace, OnlyTheGivenSidesAlongAWishedLine)
{
    // Left or right only, at a wished top: the lookup beside its cell.
    const QRect area(0, 0, 1280, 800);
    const QRect cell(100, 300, 60, 20);
    const zz::WindowSpot spot =
        zz::placeBeside(QSize(246, 346), cell, area, std::nullopt, {PlaceSide::Left, PlaceSide::Right}, 0, 300);
    EXPECT_EQ(spot.side, PlaceSide::Right);
    EXPECT_EQ(spot.topLeft, QPoint(160, 300));
    EXPECT_TRUE(spot.clear);
}

} // namespace

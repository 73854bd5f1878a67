// Where a small window goes beside the field it serves.

#include "ui/shell/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

TEST(WindowPlace, NoRoomBesideTheFieldMakesItSmallerBeforeItCoversTheField)
{
    // A finder of 500x300, usable down to 300x220, beside an editor filling
    // the bottom-right corner of a 1280x800 screen.
    const QRect area(0, 0, 1280, 800);
    const QSize size(500, 300);
    const QSize least(300, 220);
    struct Case {
        const char* what;
        QRect field;
        QRect read; // the column the user reads
        QPoint topLeft;
        QSize sized;
        PlaceSide side;
        bool clear;
    };
    const Case cases[] = {
        // Left 426 wide, above 226 high: the left keeps more of it.
        {"smaller on the left", QRect(430, 230, 850, 570), QRect(430, 230, 250, 570), QPoint(0, 230), QSize(426, 300),
         PlaceSide::Left, true},
        // Left 396 wide, above 256 high: above keeps more of it.
        {"smaller above", QRect(400, 260, 880, 540), QRect(), QPoint(400, 0), QSize(500, 256), PlaceSide::Above,
         true},
        // Left 196, above 146: even the smallest does not fit beside it; over
        // the field, right of the names.
        {"over the field, clear of the names", QRect(200, 150, 1080, 650), QRect(200, 150, 250, 650),
         QPoint(454, 150), QSize(500, 300), PlaceSide::Right, false},
        {"wide names: smaller beside them", QRect(200, 150, 1080, 650), QRect(200, 150, 700, 650), QPoint(904, 150),
         QSize(376, 300), PlaceSide::Right, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zz::WindowSpot spot = zz::placeBeside(size, c.field, area, std::nullopt,
                                                    {PlaceSide::Right, PlaceSide::Left, PlaceSide::Below,
                                                     PlaceSide::Above},
                                                    4, std::nullopt, {least, c.read});
        const QRect frame(spot.topLeft, spot.size);
        EXPECT_EQ(spot.topLeft, c.topLeft);
        EXPECT_EQ(spot.size, c.sized);
        EXPECT_EQ(spot.side, c.side);
        EXPECT_EQ(spot.clear, c.clear);
        EXPECT_EQ(spot.clear, !frame.intersects(c.field));
        EXPECT_TRUE(area.contains(frame));
        if (c.read.isValid()) {
            EXPECT_FALSE(frame.intersects(c.read));
        }
    }
}

TEST(WindowPlace, WithoutAMinimumOrAColumnToKeepItCoversTheLeastAtItsSize)
{
    const QRect area(0, 0, 1280, 800);
    const QRect field(430, 230, 850, 570);
    const zz::WindowSpot spot = zz::placeBeside(QSize(500, 300), field, area);
    EXPECT_EQ(spot.size, QSize(500, 300));
    EXPECT_FALSE(spot.clear);
    // Neither a smaller size below the minimum nor a read column wider than the room helps.
    const zz::WindowSpot tight = zz::placeBeside(QSize(500, 300), QRect(200, 150, 1080, 650), area, std::nullopt,
                                                 {PlaceSide::Right, PlaceSide::Left, PlaceSide::Below, PlaceSide::Above},
                                                 4, std::nullopt, {QSize(300, 220), QRect(200, 150, 1000, 650)});
    EXPECT_FALSE(tight.clear);
    EXPECT_EQ(tight.size, QSize(500, 300));
    EXPECT_TRUE(area.contains(QRect(tight.topLeft, tight.size)));
}

TEST(WindowPlace, AWindowMadeSmallerGetsItsSizeBackWhenThereIsRoom)
{
    QWidget w;
    w.setWindowFlag(Qt::Tool);
    w.resize(600, 400);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A field filling the screen but for a strip on the left that a usable window fits.
    const QSize least = zz::usableSize(&w);
    const int strip = least.width() + 60;
    const QRect field(screen.left() + strip, screen.top(), screen.width() - strip, screen.height());
    zz::placeWindowBeside(&w, field);
    QRect frame = zz::frameRect(&w);
    EXPECT_FALSE(frame.intersects(field));
    EXPECT_TRUE(screen.contains(frame));
    EXPECT_LT(w.width(), 600);
    EXPECT_GE(w.width(), least.width());
    EXPECT_EQ(w.height(), 400);

    // Room again: its own size, not the smaller one.
    zz::placeWindowBeside(&w, QRect(screen.topLeft(), QSize(50, 50)));
    EXPECT_EQ(w.size(), QSize(600, 400));

    // Resized by the user after it was made smaller: that size stays.
    zz::placeWindowBeside(&w, field);
    w.resize(w.width(), 300);
    zz::placeWindowBeside(&w, QRect(screen.topLeft(), QSize(50, 50)));
    EXPECT_EQ(w.height(), 300);
}

} // namespace

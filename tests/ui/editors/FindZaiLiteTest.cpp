// The pop-up food lookup: where it stands beside a cell, positioning by food
// number (exact, then prefix), the name search with quotes and wildcards
// taken literally, handing a food back, Escape; and a picture of it beside a
// grid.

#include "ui/controls/TStringGridEx.h"
#include "ui/editors/TFindZaiLite.h"
#include "common/DishEditFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The window using the pop-up: records what it is handed.
struct FakeUser final : zz::ZaiLookupUser {
    QWidget* grid = nullptr;
    QStringList added;
    QList<int> columns;
    void AddZai(qint32 PecNo, const QString& ZCode, const QString& ZName) override
    {
        added << QStringLiteral("%1 %2 %3").arg(PecNo).arg(ZCode, ZName);
    }
    QWidget* LookupGrid() override { return grid; }
    void SetLookupColumn(int column) override { columns << column; }
};

struct FindZaiLiteFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<zz::db::Connection> con;
    FakeUser user;
    QWidget form;
    std::unique_ptr<TFindZaiLite> lookup;
    void SetUp() override
    {
        con = dishtest::makeDishDb(dir);
        user.grid = &form;
        lookup = std::make_unique<TFindZaiLite>(&user, &form, *con);
    }
    QStringList shown() const
    {
        QStringList out;
        for (int i = 0; i < lookup->list()->count(); ++i)
            out << lookup->list()->item(i)->text().left(5);
        return out;
    }
};

} // namespace

TEST(FindZaiLitePlacement, BesideTheCellAndInsideTheScreen)
{
    const QSize popup(TFindZaiLite::kWidth, TFindZaiLite::kHeight); // 274 x 392; balloon 246 x 346
    const QRect screen(0, 0, 1280, 800);
    struct Case {
        const char* what;
        QRect cell, form;
        QPoint topLeft;
        int pointerY;
    };
    const Case cases[] = {
        // Left of the cell, its top at the cell's; the pointer at the cell's height.
        {"room below", QRect(500, 200, 60, 20), QRect(100, 100, 800, 600), QPoint(256, 200), 2},
        {"room below, lower cell", QRect(500, 300, 60, 40), QRect(100, 100, 800, 600), QPoint(256, 300), 11},
        // Past the form's bottom: ends 15 pixels below the form.
        {"form bottom", QRect(500, 650, 60, 20), QRect(100, 100, 800, 600), QPoint(256, 700 - 392 + 15), 325},
        {"form bottom, cell mid", QRect(500, 500, 60, 20), QRect(100, 100, 800, 600), QPoint(256, 323), 178},
        // The form reaches past the screen's bottom: the balloon ends on the screen.
        {"screen bottom", QRect(500, 770, 60, 20), QRect(100, 300, 800, 600), QPoint(256, 800 - 346), 317},
        {"form ends at screen bottom", QRect(500, 760, 60, 20), QRect(100, 300, 800, 500), QPoint(256, 423), 325},
        // A form pushed past the right edge: the balloon's tip stays on the screen.
        {"screen right", QRect(1300, 200, 60, 20), QRect(900, 100, 800, 600), QPoint(1280 - 246, 200), 2},
        {"just inside right", QRect(1270, 200, 60, 20), QRect(900, 100, 800, 600), QPoint(1026, 200), 2},
        // Above the screen's top: down to the top edge.
        {"screen top", QRect(500, -30, 60, 20), QRect(100, -100, 800, 600), QPoint(256, 0), 2},
        // At the left edge there is no room beside the cell: the balloon
        // stands right of it, mirrored, its tip 2 pixels into the cell.
        {"screen left", QRect(120, 200, 60, 20), QRect(80, 100, 800, 600), QPoint(179 - 1 - 28, 200), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const zz::LookupPlacement p = TFindZaiLite::Placement(c.cell, popup, c.form, screen);
        EXPECT_EQ(p.topLeft, c.topLeft);
        EXPECT_EQ(p.pointerY, c.pointerY);
        // The pointer's tip touches the cell's left edge unless the screen moved the pop-up.
        if (p.topLeft.x() == c.cell.left() - 244) {
            EXPECT_EQ(p.topLeft.x() + 246, c.cell.left() + 2);
        }
        // The balloon lies wholly on the screen; mirrored, its tip is 2 pixels into the cell's right edge.
        const QRect balloon(p.topLeft + QPoint(p.mirrored ? 28 : 0, 0), QSize(246, 346));
        EXPECT_TRUE(screen.contains(balloon)) << balloon.x() << "," << balloon.y();
        EXPECT_EQ(p.mirrored, c.cell.left() - 244 < screen.left());
        if (p.mirrored) {
            EXPECT_EQ(balloon.left(), c.cell.right() - 1);
        }
    }
}

TEST_F(FindZaiLiteFixture, NumberPositionsExactlyThenByPrefix)
{
    EXPECT_EQ(lookup->current(), 0);
    // Nothing matches and the list had no food: it keeps none.
    lookup->CodeZaiFilter("9", 0);
    EXPECT_EQ(lookup->current(), 0);
    struct Case { const char* code; qint32 pecNo; qint32 expected; };
    const Case cases[] = {
        {"", 0, 1},        // no number: the first food by number
        {"06001", 6, 6},   // number and serial number
        {"06001", 2, 3},   // the serial number has another number: prefix, first by number
        {"0601", 0, 4},
        {"0601'", 0, 4},   // a quote matches nothing: the list stays where it was
        {"%", 0, 4},       // a wildcard is a plain character
    };
    for (const Case& c : cases) {
        lookup->CodeZaiFilter(QString::fromUtf8(c.code), c.pecNo);
        EXPECT_EQ(lookup->current(), c.expected) << c.code;
    }
}

TEST_F(FindZaiLiteFixture, NameSearchTakesQuotesAndWildcardsLiterally)
{
    lookup->PecNoZaiFilter(3);
    EXPECT_EQ(lookup->bCode(), 3);
    struct Case { const char* text; QStringList codes; };
    const Case cases[] = {
        {"O'Brien", {"06010"}},
        {"'s 100%", {"06010"}},
        {"_", {"06011"}},
        {"じゃが", {"06001", "06001"}},
        {"''", {}},
        {"材料名検索", {"01001", "01002", "06001", "06001", "06010", "06011"}}, // the placeholder is no search
    };
    for (const Case& c : cases) {
        lookup->searchBox()->setText(QString::fromUtf8(c.text));
        lookup->NameFilter(QString::fromUtf8(c.text));
        EXPECT_EQ(shown(), c.codes) << c.text;
    }
    // A cleared search goes back to the remembered food.
    lookup->NameFilter(QStringLiteral("O'Brien"));
    EXPECT_EQ(lookup->current(), 4);
    lookup->NameFilter(QString());
    EXPECT_EQ(lookup->list()->count(), 6);
    EXPECT_EQ(lookup->current(), 3);
    // A typed number drops the name search.
    lookup->searchBox()->setText(QStringLiteral("あわ"));
    lookup->NameFilter(QStringLiteral("あわ"));
    lookup->CodeZaiFilter("0601", 0);
    EXPECT_EQ(lookup->list()->count(), 6);
    EXPECT_TRUE(lookup->searchBox()->text().isEmpty());
    EXPECT_EQ(lookup->current(), 4);
}

TEST_F(FindZaiLiteFixture, EnterHandsTheFoodBackAndEscapeReturnsToTheRememberedOne)
{
    form.setGeometry(200, 100, 600, 400);
    form.show();
    lookup->ShowLookUp(3, QRect(form.mapToGlobal(QPoint(300, 60)), QSize(60, 20)));
    EXPECT_TRUE(lookup->isVisible());
    EXPECT_EQ(lookup->current(), 3);
    EXPECT_EQ(lookup->bCode(), 3);

    lookup->CodeZaiFilter("0100", 0); // typing moves the list, not the remembered food
    EXPECT_EQ(lookup->current(), 1);
    QTest::keyClick(lookup->list(), Qt::Key_Return);
    EXPECT_EQ(user.added, QStringList{QStringLiteral("1 01001 アマランサス")});
    EXPECT_EQ(user.columns, QList<int>{3});
    EXPECT_EQ(lookup->bCode(), 1);

    lookup->CodeZaiFilter("0600", 0);
    QTest::keyClick(lookup->list(), Qt::Key_Escape);
    EXPECT_FALSE(lookup->isVisible());
    EXPECT_EQ(lookup->current(), 1);

    // Shown on a row without a food: Escape leaves the list without one.
    lookup->ShowLookUp(0, QRect(form.mapToGlobal(QPoint(300, 60)), QSize(60, 20)));
    EXPECT_EQ(lookup->bCode(), 0);
    lookup->CodeZaiFilter("0601", 0);
    QTest::keyClick(lookup->list(), Qt::Key_Escape);
    EXPECT_EQ(lookup->current(), 0);
    EXPECT_FALSE(lookup->isVisible());
    EXPECT_EQ(user.added.size(), 1);
}

// Writes <build>/food-lookup-popup.png:
//   ./tests/test_editors --gtest_filter='FindZaiLiteFixture.PopupBesideGridScreenshot'
TEST_F(FindZaiLiteFixture, PopupBesideGridScreenshot)
{
    QWidget host;
    auto* grid = new TStringGridEx(&host);
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(grid);
    grid->setColCount(4);
    grid->setRowCount(6);
    grid->setFixedRows(1);
    const QStringList head{QString(), QStringLiteral("食品番号"), QStringLiteral("材料名"), QStringLiteral("正味量")};
    for (int c = 0; c < 4; ++c)
        grid->setCells(c, 0, head[c]);
    grid->setCells(1, 1, QStringLiteral("06001"));
    grid->setCells(2, 1, QStringLiteral("じゃがいも"));
    grid->setCells(3, 1, QStringLiteral("100.00"));
    grid->setCells(1, 2, QStringLiteral("0100"));
    grid->setColWidths(2, 200);
    host.setGeometry(400, 100, 520, 300);
    host.show();
    QApplication::processEvents();
    user.grid = grid;
    const QRect cell = grid->cellRect(1, 2);
    const QRect cellGlobal(grid->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    lookup = std::make_unique<TFindZaiLite>(&user, &host, *con);
    lookup->ShowLookUp(1, cellGlobal);
    lookup->CodeZaiFilter("0100", 0);
    QApplication::processEvents();

    // Host and pop-up on one picture, the pop-up cut to its balloon.
    const QRect hostRect(host.mapToGlobal(QPoint(0, 0)), host.size());
    const QRect popRect(lookup->pos(), lookup->size());
    const QRect all = hostRect.united(popRect);
    QImage shot(all.size(), QImage::Format_ARGB32);
    shot.fill(Qt::white);
    {
        QPainter p(&shot);
        p.drawImage(hostRect.topLeft() - all.topLeft(), host.grab().toImage());
        QImage pop(lookup->size(), QImage::Format_ARGB32);
        pop.fill(Qt::transparent);
        lookup->render(&pop, QPoint(), QRegion(), QWidget::DrawChildren);
        p.setClipRegion(lookup->mask().translated(popRect.topLeft() - all.topLeft()));
        p.drawImage(popRect.topLeft() - all.topLeft(), pop);
    }
    // The balloon's tip reaches the cell.
    EXPECT_LE(popRect.left() + 246, cellGlobal.left() + 2);
    EXPECT_TRUE(lookup->mask().contains(QPoint(240, lookup->pointerY() + 9)));
    EXPECT_FALSE(lookup->mask().contains(QPoint(260, 370)));
    EXPECT_TRUE(shot.save(QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/food-lookup-popup.png")));
}

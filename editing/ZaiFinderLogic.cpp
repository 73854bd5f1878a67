/*
 * Parses a food from a browser list row, feeds the picked foods into the editor's pick target one
 * after another, and computes the finder's caption and screen position.
 */
#include "editing/ZaiFinderLogic.h"

#include <algorithm>
#include <limits>

namespace zz {

std::optional<PickedFood> ZaiFinderLogic::foodOfItem(const QString& caption, const QString& pecNoText)
{
    bool ok = false;
    const qint64 pecNo = pecNoText.trimmed().toLongLong(&ok);
    // The serial number has to fit a positive qint32; texts like "0", "-4" or "abc" give nothing.
    if (!ok || pecNo <= 0 || pecNo > std::numeric_limits<qint32>::max())
        return std::nullopt;
    // The number ends at the first blank, whatever its length.
    const int blank = int(caption.indexOf(QLatin1Char(' ')));
    PickedFood f;
    f.PecNo = qint32(pecNo);
    // For example, "01001 Rice" gives code "01001" and name "Rice"; a caption without a blank is
    // all code with an empty name.
    f.Code = blank < 0 ? caption : caption.left(blank);
    f.Name = blank < 0 ? QString() : caption.mid(blank + 1);
    return f;
}

void ZaiFinderLogic::AddFoods(FoodPickTarget& target, const QList<PickedFood>& foods)
{
    if (foods.isEmpty())
        return;
    // start tracks the row that received the previous food, and last is the row where the latest
    // food was added.
    int start = target.PickRow();
    int last = start;
    for (const PickedFood& f : foods) {
        target.AddZai(f.PecNo, f.Code, f.Name);
        // From the second food on, the food lands on the input row, and is moved up to the row
        // just below the previous food.
        if (start != last) {
            ++start;
            target.PickRowMoved(last, start);
        }
        const int lastRow = target.PickRowCount() - 1;
        target.SetPickRow(lastRow);
        last = lastRow;
    }
}

QString ZaiFinderLogic::caption(const QString& ownerCaption)
{
    return ownerCaption + QStringLiteral(" > 材料検索");
}

QPoint ZaiFinderLogic::placement(const QPoint& ownerTopLeft, const QSize& finderSize, int mainWidth)
{
    int left = ownerTopLeft.x() + 400;
    const int top = std::max(0, ownerTopLeft.y() - 300);
    // For example, an owner at (100, 200) with a 500 px wide finder and a main width of 800 gives
    // a top of max(0, -100) = 0 and a left of 500. Since 500 + 500 > 800, the left becomes 300.
    if (left + finderSize.width() > mainWidth)
        left = mainWidth - finderSize.width();
    return {left, top};
}

} // namespace zz

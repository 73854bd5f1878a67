#pragma once
// The food finder's work without a window: reading a food from a list row,
// handing the selected foods to the editor row by row, and where the finder
// stands beside its editor.

#include "editing/FoodPickTarget.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace zz {

struct PickedFood {
    qint32 PecNo = 0;
    QString Code;
    QString Name;
    bool operator==(const PickedFood&) const = default;
};

class ZaiFinderLogic {
public:
    // A food of the browser's list: the caption is the food number, one blank
    // and the name; the hidden last column holds the serial number. Nothing
    // when the serial number is no positive number.
    static std::optional<PickedFood> foodOfItem(const QString& caption, const QString& pecNoText);

    // Hands the foods to the target in order: the first fills the row that
    // is current, each further one lands in the row below the food before it
    // (it is added on the input row and moved up there). The input row is
    // current afterwards. Nothing happens for an empty list.
    static void AddFoods(FoodPickTarget& target, const QList<PickedFood>& foods);

    // The finder's caption beside its editor's.
    static QString caption(const QString& ownerCaption);

    // The finder's top-left corner: 400 to the right of the editor and 300
    // above it, never above the top; pulled left when it would reach past
    // the main window's width.
    static QPoint placement(const QPoint& ownerTopLeft, const QSize& finderSize, int mainWidth);
};

} // namespace zz

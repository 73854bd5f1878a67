#pragma once
// A food row typed into the dish editor's grid as a user types it: the food
// number, the lookup's food taken with Enter, the net weight.

#include "ui/controls/InplaceEdit.h"
#include "ui/controls/TStringGridEx.h"
#include "ui/editors/TEditRyouri.h"
#include "ui/editors/TFindZaiLite.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace zztest {

inline void typeInto(TStringGridEx* grid, const QString& text)
{
    QWidget* target = grid->inplaceEditor() && grid->inplaceEditor()->isVisible()
                          ? static_cast<QWidget*>(grid->inplaceEditor())
                          : static_cast<QWidget*>(grid);
    QTest::keyClicks(target, text);
}

// Types a food number into the input row, takes the lookup's food and
// enters the net weight.
inline void addFood(TEditRyouri* editor, int row, const QString& number, const QString& grams)
{
    TStringGridEx* grid = editor->grid();
    ASSERT_TRUE(grid->focusCell(2, row));
    ASSERT_TRUE(grid->focusCell(1, row));
    typeInto(grid, number);
    QTest::keyClick(editor->lookUp()->list(), Qt::Key_Return);
    ASSERT_EQ(grid->cells(1, row), number);
    ASSERT_FALSE(grid->cells(2, row).isEmpty());
    // Taking the food moves on to the net weight by itself.
    if (grid->col() != 3 || grid->row() != row) {
        ASSERT_TRUE(grid->focusCell(3, row));
    }
    grid->setCells(3, row, QString());
    typeInto(grid, grams);
    ASSERT_TRUE(grid->focusCell(4, row));
}

} // namespace zztest

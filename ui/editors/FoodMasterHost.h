#pragma once
// What the food master browser needs from the main window and the central
// object: closing the other windows, the "システム" menu, the main menu, the
// window menu and the progress window of the recalculation. The main window
// implements it; tests pass their own.

#include "core/StepProgress.h"

#include <QString>

class QWidget;

namespace zz {

class FoodMasterHost {
public:
    virtual ~FoodMasterHost() = default;
    // Closes every window but the one named; false when one refused.
    virtual bool AllWindowClose(const QString& exemptName) = 0;
    virtual void MenuItemEnable(bool enabled) = 0;
    virtual void MainMenuShow() = 0;
    // Registration in the "ウィンドウ" menu.
    virtual void WindowCreate(QWidget* form, const QString& caption) = 0;
    virtual void WindowClose(QWidget* form) = 0;
    // The progress window of the gross-weight recalculation; may give none.
    virtual StepProgressFactory progressFactory() { return {}; }
};

} // namespace zz

#pragma once
// What the main window hands the documents and the food master at start-up:
// the editor factory (documents open in their editor windows), the document
// environment's progress windows, and the main window as the food master's host.

#include "ui/editors/FoodMasterHost.h"

class TMainFrm;

namespace zz {

// Called once the shared connection is open.
void installDocumentWiring(TMainFrm& mainWindow);

// The main window as seen by the food master browser.
FoodMasterHost& foodMasterHost();

} // namespace zz

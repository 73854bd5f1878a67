#pragma once
// What the main window hands the documents and the food master at start-up:
// the editor factory (documents open in their editor windows), the document
// environment's progress windows.

class TMainFrm;

namespace zz {

// Called once the shared connection is open.
void installDocumentWiring(TMainFrm& mainWindow);

} // namespace zz

#pragma once
// Plugs the windows and documents of the upper layers into the core: library
// windows, the food master, backup, the dish editor and the start-up loading
// of the document libraries.

class TMainFrm;

namespace zz {

// Registers every window kind and the document libraries' start-up hooks.
void installProgramWiring();

// Called once the shared connection is open (central object created).
void connectionOpened();

} // namespace zz

#pragma once
// The program's start-up without windows, in the one order the main window,
// the tests and the benchmarks all run: the folder check (after the central
// object has settled a stopped restore and removed its leftovers), the
// pristine work copies, the links, the kept-open files, the shared
// connection, the property tables and lists, the program clipboard, the
// calculation base and the four libraries. And the exit's counterpart.

#include "core/app/TZezozida.h"

#include <QString>

#include <functional>

namespace zz {

struct StartResult {
    DataFolderFault folder; // what the folder check found; the rest did not run
    QString failed;         // the step that failed after the check, as the log names it
    bool ok() const { return !folder && failed.isEmpty(); }
};

// Runs the start-up on the program's central object, which must be the
// global one (Zezozida: the libraries read through it). progress (may be null)
// gets each step's text and its steps, the linking's and the check's as
// well; connected runs once the shared connection is open (the windows hand
// the documents their editors there).
StartResult PrepareProgram(TZezozida& program, ProgressSink* progress = nullptr,
                           const std::function<void()>& connected = {});

// Frees what PrepareProgram made (libraries, clipboard, property tables and
// lists) and closes the kept-open files and the shared connection.
void ReleaseProgram(TZezozida& program);

// The clean exit after the windows are gone: ReleaseProgram, the compaction
// (progress: its steps) and the clean-exit stamp. False when a file could not
// be compacted or the stamp not written (both logged).
bool FinishProgram(TZezozida& program, ProgressSink* progress = nullptr);

} // namespace zz

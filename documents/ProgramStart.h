#pragma once
// The program's start-up without windows, in the one order the main window,
// the tests and the benchmarks all run: the folder check (after the central
// object has settled a stopped restore and removed its leftovers), the
// pristine work copies, the links, the kept-open files, the shared
// connection, the property tables and lists, the program clipboard, the
// calculation base and the four libraries. And the exit's counterpart.

#include "core/app/StartProgress.h"
#include "core/app/TZezozida.h"
#include "platform/Memory.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QThread;

namespace zz {

struct StartResult {
    DataFolderFault folder; // what the folder check found; the rest did not run
    QString failed;         // the step that failed after the check, as the log names it
    QString notice;         // entries the check moved aside unopened (the start goes on), for the user
    bool ok() const { return !folder && failed.isEmpty(); }
};

// Runs the start-up on the program's central object, which must be the
// global one (Zezozida: the libraries read through it). progress (may be null)
// gets each step's text and its steps, the linking's and the check's as
// well; connected runs on the start-up's thread once the shared connection is open (the main window
// hands the documents their editors on its own thread after the start-up's end, if it was opened).
StartResult PrepareProgram(TZezozida& program, ProgressSink* progress = nullptr,
                           const std::function<void()>& connected = {});

// The data files were replaced (or put back) under the running program:
// frees what PrepareProgram made and runs it again on the files now in
// place, so that the program is as after a fresh start (the food serial
// counter read anew). The windows that held its documents must be gone.
StartResult ReloadProgram(TZezozida& program, ProgressSink* progress = nullptr);

// Frees what PrepareProgram made (libraries, clipboard, property tables and
// lists) and closes the kept-open files and the shared connection.
void ReleaseProgram(TZezozida& program);

// The clean exit after the windows are gone: ReleaseProgram, the compaction
// (progress: its steps) and the clean-exit stamp. False when a file could not
// be compacted or the stamp not written (both logged).
bool FinishProgram(TZezozida& program, ProgressSink* progress = nullptr);

// The start-up on a thread of its own, so that the data work runs while the
// toolkit and the windows start: the program's central object and its log
// (the global ones, made on that thread, as the central object settles a
// stopped restore on its making), then PrepareProgram. The caller's thread
// touches neither until waitFor() or result() tells the end; the documents of
// the libraries are handed to the caller's thread before it.
class BackgroundStart {
public:
    // The program on the installation's data folder; the caller holds the
    // folder's lock.
    static std::unique_ptr<BackgroundStart> begin();
    ~BackgroundStart(); // waits for the thread
    BackgroundStart(const BackgroundStart&) = delete;
    BackgroundStart& operator=(const BackgroundStart&) = delete;

    // Waits up to ms for the start-up to end; true when it has.
    bool waitFor(int ms);
    const StartProgress& progress() const { return m_progress; }
    // Waits for the end and gives what the start-up found; an exception
    // thrown on the thread (the central object's making included) is thrown
    // here, once.
    StartResult result();
    // Whether the shared connection was opened (the windows are then wired).
    bool connected() const { return m_connected; }

private:
    explicit BackgroundStart(std::function<TZezozida*()> makeProgram);
    void run(const std::function<TZezozida*()>& makeProgram);
    // One round of making the start-up's heap resident ahead of its use
    // (lock: m_mutex, held on entry and return); false once there is
    // nothing more to do.
    bool warmStartHeap(std::unique_lock<std::mutex>& lock);

    QThread* const m_owner; // the thread the documents are handed to
    // The start-up thread's heap, made resident by the waiting thread ahead
    // of the start-up's use until the start-up is done with it (m_ending).
    std::atomic<std::uintptr_t> m_heap{0};
    std::atomic<bool> m_ending{false};
    HeapWarmer m_warmer;
    bool m_warmerAttached = false;
    StartProgress m_progress;
    StartResult m_result;
    std::exception_ptr m_error;
    bool m_connected = false;
    std::mutex m_mutex;
    std::condition_variable m_ended; // also told when the heap is reserved
    bool m_heapReserved = false;
    bool m_done = false;
    std::thread m_thread; // last: started once the rest is made
};

} // namespace zz

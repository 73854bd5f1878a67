#include "documents/ProgramStart.h"

#include "core/app/PropertyTables.h"
#include "core/clipboard/TKTClipBord.h"
#include "core/messages/KTErr.h"
#include "documents/Libraries.h"
#include "platform/Memory.h"
#include "platform/Settings.h"
#include "platform/db/Database.h"

#include <QThread>

#include <chrono>
#include <exception>
#include <optional>
#include <utility>

namespace zz {

namespace {

// The most one heap of a thread can hold (the C library's own bound).
constexpr std::size_t kStartHeapBytes = 64u << 20;
// How far ahead of the start-up's use its heap is made resident (what may
// stay resident unused), in steps of what size, looked at how often: a
// large library's read takes a few MB in a few ms.
constexpr std::size_t kWarmAhead = 4u << 20;
constexpr std::size_t kWarmStep = 1u << 20;
constexpr std::chrono::milliseconds kWarmEvery{2};

QString textOf(const std::exception& e)
{
    if (const auto* dbe = dynamic_cast<const db::DbError*>(&e))
        return dbe->message();
    return QString::fromUtf8(e.what());
}

} // namespace

StartResult PrepareProgram(TZezozida& program, ProgressSink* progress, const std::function<void()>& connected)
{
    StartResult result;
    const auto message = [&](const char* text) {
        if (progress)
            progress->status(QString::fromLatin1(text));
    };
    const auto step = [&] {
        if (progress)
            progress->step();
    };
    const bool show = progress != nullptr;
    // The documents reach the connection through the global reference: no
    // step runs on another object.
    if (Zezozida != &program) {
        result.failed = QStringLiteral("PrepareProgram: the program is not the global one");
        return result;
    }

    message("Initializing Works....");
    // The check names each file it checks (the status line then shows this
    // step's text again); the linking reports its rows.
    const int checksBefore = db::fileChecksRun();
    result.folder = program.CheckDataFolder(progress);
    result.notice = program.MovedAsideNotice();
    if (result.folder)
        return result;
    if (db::fileChecksRun() != checksBefore)
        message("Initializing Works....");
    program.setProgressSink(progress);
    const QString failedStep = program.OpenDataFolder(show);
    program.setProgressSink(nullptr);
    if (!failedStep.isEmpty()) {
        result.failed = QStringLiteral("TZezozida.%1 failed").arg(failedStep);
        return result;
    }
    if (connected)
        connected();
    step();

    message("Loading Propertys....");
    LoadPropertyTables(*program.RWCon(), step);
    delete KTClipBord;
    KTClipBord = new TKTClipBord;
    program.LoadCalcBaseSeting();
    step();

    static const char* const statuses[] = {"Loading RyFiles....", "Loading KoFiles....", "Loading DiFiles....",
                                           "Loading PFiles...."};
    int loaded = 0;
    message(statuses[0]);
    try {
        Libraries::LoadAll([&] {
            step();
            if (++loaded < 4)
                message(statuses[loaded]);
        });
    } catch (const std::exception& e) {
        result.failed = textOf(e);
    }
    return result;
}

void ReleaseProgram(TZezozida& program)
{
    Libraries::FreeAll();
    delete KTClipBord;
    KTClipBord = nullptr;
    FreePropertyTables();
    program.CloseDummy();
    program.CloseConnection();
}

StartResult ReloadProgram(TZezozida& program, ProgressSink* progress)
{
    ReleaseProgram(program);
    // The restored food master decides the next serial number.
    program.GetMaxPecNo();
    return PrepareProgram(program, progress);
}

bool FinishProgram(TZezozida& program, ProgressSink* progress)
{
    ReleaseProgram(program);
    const bool compacted = program.CompactDB(progress);
    // The stamp is the exit's own step: what the compaction could not
    // record is simply checked at the next start.
    return program.WriteCleanExitStamp() == 0 && compacted;
}

std::unique_ptr<BackgroundStart> BackgroundStart::begin()
{
    // The settings are read here: the application object may be in the
    // making on this thread while the start-up's thread runs.
    const QString self = programFile();
    const QString dataDir = InstallSettings::dataDir();
    const QString exePath = InstallSettings::exePath();
    const QString password = InstallSettings::dbPassword();
    return std::unique_ptr<BackgroundStart>(new BackgroundStart([=] {
        return new TZezozida(self, dataDir, exePath, password);
    }));
}

BackgroundStart::BackgroundStart(std::function<TZezozida*()> makeProgram)
    : m_owner(QThread::currentThread())
{
    m_thread = std::thread([this, make = std::move(makeProgram)] { run(make); });
    // The thread reserves its heap with the padding raised for the whole
    // process: this thread allocates nothing until it is done.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_ended.wait(lock, [this] { return m_heapReserved; });
}

BackgroundStart::~BackgroundStart()
{
    if (m_thread.joinable())
        m_thread.join();
}

void BackgroundStart::run(const std::function<TZezozida*()>& makeProgram)
{
    // What the start-up frees it takes again: the pages made resident for it
    // stay until it is done.
    std::optional<HeapTopsKept> kept(std::in_place);
    // A large folder's libraries take tens of MB on this thread.
    m_heap = reserveThreadHeap(kStartHeapBytes);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_heapReserved = true;
    }
    m_ended.notify_all();
    try {
        // The central object settles a stopped restore on its making: the
        // splash is up meanwhile.
        TZezozida* program = makeProgram();
        Zezozida = program;
        KTErr::SetInstance(new KTErr(program->DBDirectry()));
        m_progress.step();
        m_result = PrepareProgram(*program, &m_progress, [this] { m_connected = true; });
    } catch (...) {
        m_error = std::current_exception();
    }
    // Made on this thread, used on the owner's: without the move a queued
    // call or a timer aimed at a document would wait for a thread that is gone.
    Libraries::MoveToThread(m_owner);
    m_ending = true;
    kept.reset();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
    }
    m_ended.notify_all();
}

bool BackgroundStart::waitFor(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(m_mutex);
    // The waiting thread has nothing else to do: it takes the first touch of
    // the start-up's pages off the start-up's thread, looking often enough
    // to stay ahead of it.
    while (!m_done && warmStartHeap(lock)) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return m_done;
        m_ended.wait_for(lock, std::min<std::chrono::steady_clock::duration>(deadline - now, kWarmEvery),
                         [this] { return m_done; });
    }
    return m_ended.wait_until(lock, deadline, [this] { return m_done; });
}

bool BackgroundStart::warmStartHeap(std::unique_lock<std::mutex>& lock)
{
    const std::uintptr_t heap = m_heap.load();
    if (!heap || m_ending)
        return false;
    lock.unlock();
    if (!m_warmerAttached) {
        m_warmer.attach(heap, kStartHeapBytes);
        m_warmerAttached = true;
    }
    while (!m_ending && m_warmer.warmAhead(kWarmAhead, kWarmStep)) {
    }
    lock.lock();
    return !m_warmer.stopped();
}

StartResult BackgroundStart::result()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
    return m_result;
}

} // namespace zz

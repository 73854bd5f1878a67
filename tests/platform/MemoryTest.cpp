#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

struct Mapping {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    std::string perms;
    long rssKb = -1;
};

// The mapping of this process that holds address, with its resident size.
Mapping mappingOf(const void* address)
{
    const auto a = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    Mapping found;
    bool in = false;
    std::string line;
    while (std::getline(smaps, line)) {
        std::uintptr_t b = 0, e = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> b >> dash >> e && dash == '-') {
            if (in)
                break;
            in = a >= b && a < e;
            if (in) {
                found.begin = b;
                found.end = e;
                head >> found.perms;
            }
        } else if (in && line.rfind("Rss:", 0) == 0) {
            found.rssKb = std::stol(line.substr(4));
        }
    }
    return found;
}

// What a new thread's heap looks like after its first allocation, with or
// without the reservation.
[[maybe_unused]] Mapping firstHeapOfANewThread(std::size_t reserve)
{
    Mapping m;
    std::thread([&] {
        if (reserve)
            zz::reserveThreadHeap(reserve);
        void* volatile p = std::malloc(64);
        m = mappingOf(p);
        std::free(p);
    }).join();
    return m;
}

} // namespace

// A thread that reads a large library asks for its heap once: the heap is
// writable for the whole reservation at once, yet nothing of it is resident
// until used. Each case runs in a process of its own: a thread's heap is new
// only when no ended thread left one to take over.
TEST(ThreadHeap, IsReservedInOneStepAsAddressSpaceOnly)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer's allocator (or another C library) keeps heaps of its own";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr std::size_t kReserved = 48u << 20;
    EXPECT_EXIT(
        {
            const Mapping m = firstHeapOfANewThread(kReserved);
            std::fprintf(stderr, "perms %s size %zu rss %ld kB\n", m.perms.c_str(), std::size_t(m.end - m.begin),
                         m.rssKb);
            std::exit(m.perms.rfind("rw", 0) == 0 && m.end - m.begin >= kReserved && m.rssKb >= 0 && m.rssKb < 1024
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Without it a new thread's heap starts a fraction of a MB large.
    EXPECT_EXIT(
        {
            const Mapping m = firstHeapOfANewThread(0);
            std::fprintf(stderr, "perms %s size %zu\n", m.perms.c_str(), std::size_t(m.end - m.begin));
            std::exit(m.begin != 0 && m.end - m.begin < (4u << 20) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

// A worker thread writes 2 MB into its reserved heap; this thread warms it
// 4 MB ahead. The exit code: 0 when the pages are as they should be.
[[maybe_unused]] static int warmAheadOfAWorker()
{
    constexpr std::size_t kMb = 1u << 20;
    std::uintptr_t heap = 0;
    std::vector<unsigned char*> blocks;
    std::mutex m;
    std::condition_variable cv;
    int stage = 0; // 1: the worker wrote its blocks; 2: the warming is done
    std::thread worker([&] {
        heap = zz::reserveThreadHeap(48 * kMb);
        for (int i = 0; i < 2048; ++i) { // 2 MB in blocks of 1 KB, each its own pattern
            auto* b = static_cast<unsigned char*>(std::malloc(1024));
            std::memset(b, i & 0xff, 1024);
            blocks.push_back(b);
        }
        std::unique_lock<std::mutex> lock(m);
        stage = 1;
        cv.notify_all();
        cv.wait(lock, [&] { return stage == 2; });
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return stage == 1; });
    }
    zz::HeapWarmer warmer;
    warmer.attach(heap, 48 * kMb);
    while (warmer.warmAhead(4 * kMb, kMb)) {
    }
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    std::uintptr_t highest = 0;
    for (unsigned char* b : blocks)
        highest = std::max(highest, reinterpret_cast<std::uintptr_t>(b) + 1024);
    // Resident: everything up to 4 MB past the worker's last page;
    // not resident: the 8 MB after that.
    const std::uintptr_t from = (highest + page - 1) & ~(page - 1);
    std::vector<unsigned char> resident((12 * kMb) / page);
    int rc = mincore(reinterpret_cast<void*>(from), 12 * kMb, resident.data());
    // (A page of slack at each end: the heap's own header of its
    // free top may lie on the page after the last block.)
    const std::size_t aim = (4 * kMb) / page;
    std::size_t cold = 0, beyond = 0;
    for (std::size_t i = 0; i < resident.size(); ++i) {
        const bool in = resident[i] & 1;
        cold += i + 1 < aim && !in;
        beyond += i > aim + 1 && in;
    }
    int intact = 1;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (int k = 0; k < 1024; ++k)
            intact &= blocks[i][k] == (i & 0xff);
    std::fprintf(stderr, "warmed %zu MB, rc %d, cold pages before the aim %zu, resident after it %zu, intact %d\n",
                 warmer.warmed() / kMb, rc, cold, beyond, intact);
    {
        std::lock_guard<std::mutex> lock(m);
        stage = 2;
    }
    cv.notify_all();
    worker.join();
    return rc == 0 && cold == 0 && beyond == 0 && intact ? 0 : 1;
}

// The waiting thread makes the working thread's heap resident ahead of it:
// up to the asked distance beyond the highest page the worker touched, not
// beyond, and without changing a byte the worker wrote.
TEST(ThreadHeap, IsWarmedAheadOfItsThreadWithoutTouchingItsData)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer's allocator (or another C library) keeps heaps of its own";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(warmAheadOfAWorker()), ::testing::ExitedWithCode(0), "");
#endif
}

// A worker writes 2 MB into its reserved heap, this thread warms 4 MB ahead
// of it, and the worker frees a block at the top of its heap, once while the
// tops are kept and once after. The pages warmed beyond the worker's use
// that are not resident after each free, in the exit code: 0 when the kept
// tops held every one and the free after their end gave most back, 1 else.
[[maybe_unused]] static int warmedTopAcrossFrees()
{
    constexpr std::size_t kMb = 1u << 20;
    zz::returnLargeBlocksToTheSystem();
    std::optional<zz::HeapTopsKept> kept(std::in_place);
    std::uintptr_t heap = 0, top = 0;
    std::mutex m;
    std::condition_variable cv;
    int asked = 0, done = 0; // the worker's steps: 1 write, 2 and 3 free a block at the top
    std::thread worker([&] {
        heap = zz::reserveThreadHeap(48 * kMb);
        std::vector<void*> blocks;
        for (int step = 1; step <= 3; ++step) {
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return asked >= step; });
            }
            if (step == 1) {
                for (int i = 0; i < 2048; ++i) {
                    blocks.push_back(std::malloc(1024));
                    std::memset(blocks.back(), 1, 1024);
                    top = std::max(top, reinterpret_cast<std::uintptr_t>(blocks.back()) + 1024);
                }
            } else {
                // Below the size taken straight from the system: from the
                // heap's top, and back to it.
                void* volatile b = std::malloc(100 * 1024);
                std::free(b);
            }
            std::lock_guard<std::mutex> lock(m);
            done = step;
            cv.notify_all();
        }
        for (void* b : blocks)
            std::free(b);
    });
    const auto step = [&](int s) {
        std::unique_lock<std::mutex> lock(m);
        asked = s;
        cv.notify_all();
        cv.wait(lock, [&] { return done == s; });
    };
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Not resident among the 3 MB that begin 512 KB past the worker's last
    // block (past the free block's reach and the library's own padding).
    const auto coldAhead = [&] {
        const std::uintptr_t from = (top + kMb / 2 + page - 1) & ~(page - 1);
        std::vector<unsigned char> resident((3 * kMb) / page);
        if (mincore(reinterpret_cast<void*>(from), 3 * kMb, resident.data()) != 0)
            return resident.size();
        return std::size_t(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return !(r & 1); }));
    };
    step(1);
    zz::HeapWarmer warmer;
    warmer.attach(heap, 48 * kMb);
    while (warmer.warmAhead(4 * kMb, kMb)) {
    }
    const std::size_t warmed = coldAhead();
    step(2);
    const std::size_t whileKept = coldAhead();
    kept.reset();
    step(3);
    const std::size_t after = coldAhead();
    worker.join();
    const std::size_t pages = (3 * kMb) / page;
    std::fprintf(stderr, "cold pages of %zu: warmed %zu, after a free while kept %zu, after one after %zu\n", pages,
                 warmed, whileKept, after);
    return warmed == 0 && whileKept == 0 && after > pages / 2 ? 0 : 1;
}

// The pages made resident ahead of a start-up's thread stay while the tops
// are kept, whatever the thread frees; once they are no more, the unused top
// goes back to the system at the next free.
TEST(ThreadHeap, AWarmedTopStaysWhileKeptAndGoesBackAfter)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the sanitizer's allocator (or another C library) keeps heaps of its own";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(warmedTopAcrossFrees()), ::testing::ExitedWithCode(0), "");
#endif
}

#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
Mapping firstHeapOfANewThread(std::size_t reserve)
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

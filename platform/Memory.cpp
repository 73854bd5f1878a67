#include "platform/Memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib> // defines __GLIBC__ with the C library's headers
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__linux__) && !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older headers lack the name
#endif

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zz {

namespace {

// The library's own starting values of both thresholds.
constexpr int kLargeBlock = 128 * 1024;

} // namespace

void returnLargeBlocksToTheSystem()
{
#if defined(__GLIBC__)
    // Fixed: setting them turns the raising off (a block freed before this
    // may have raised both already).
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
}

HeapTopsKept::HeapTopsKept()
{
#if defined(__GLIBC__)
    // Above any heap's size: a thread's heap is at most 64 MB, the main one
    // keeps what a start-up frees on it.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

HeapTopsKept::~HeapTopsKept()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, kLargeBlock);
#endif
}

namespace {

// The writable mapping of this process holding address: [begin, end).
std::pair<std::uintptr_t, std::uintptr_t> mappingOf(std::uintptr_t address)
{
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return {0, 0};
    std::pair<std::uintptr_t, std::uintptr_t> found{0, 0};
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long long b = 0, e = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%llx-%llx %4s", &b, &e, perms) == 3 && address >= b && address < e) {
            if (perms[0] == 'r' && perms[1] == 'w')
                found = {std::uintptr_t(b), std::uintptr_t(e)};
            break;
        }
    }
    std::fclose(maps);
    return found;
}

std::uintptr_t pageSize()
{
    static const std::uintptr_t size = std::uintptr_t(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

std::uintptr_t reserveThreadHeap(std::size_t bytes)
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // A thread's heap is made at its first allocation, as large as the
    // padding in force then asks; the padding goes back to the library's
    // own value (128 KiB) right after.
    constexpr std::size_t kLibraryTopPad = 128 * 1024;
    mallopt(M_TOP_PAD, int(std::min<std::size_t>(bytes, 1u << 30)));
    void* volatile first = malloc(1);
    const auto address = reinterpret_cast<std::uintptr_t>(first);
    free(first);
    mallopt(M_TOP_PAD, int(kLibraryTopPad));
    return address;
#else
    (void)bytes;
    return 0;
#endif
}

void HeapWarmer::attach(std::uintptr_t address, std::size_t bytes)
{
    m_begin = m_end = m_cursor = m_target = m_seen = 0;
    m_stopped = true;
    if (!address)
        return;
    const auto [b, e] = mappingOf(address);
    if (!b)
        return;
    const std::uintptr_t page = pageSize();
    m_begin = m_cursor = m_target = m_seen = (address + page) & ~(page - 1);
    m_end = std::min<std::uintptr_t>(e, m_begin + bytes) & ~(page - 1);
    m_stopped = m_end <= m_begin;
}

bool HeapWarmer::warmAhead(std::size_t ahead, std::size_t step)
{
#if defined(__linux__)
    if (m_stopped)
        return false;
    const std::uintptr_t page = pageSize();
    if (m_cursor >= m_target) {
        // Where the heap's thread has got to: a resident page above what was
        // warmed is one it touched itself.
        const std::size_t pages = (m_end - m_cursor) / page;
        m_resident.resize(pages);
        if (pages && mincore(reinterpret_cast<void*>(m_cursor), pages * page, m_resident.data()) == 0)
            for (std::size_t i = pages; i-- > 0;)
                if (m_resident[i] & 1) {
                    m_cursor += (i + 1) * page;
                    m_seen = std::max(m_seen, m_cursor);
                    break;
                }
        m_target = std::min<std::uintptr_t>(m_end, (m_seen + ahead) & ~(page - 1));
        if (m_target <= m_cursor)
            return false;
    }
    const std::uintptr_t to = std::min<std::uintptr_t>(m_target, m_cursor + std::max<std::size_t>(step, page));
    // The pages are made as a write would make them (Linux 5.14 and later),
    // and a page already there is left alone.
    if (madvise(reinterpret_cast<void*>(m_cursor), to - m_cursor, MADV_POPULATE_WRITE) != 0) {
        m_stopped = true;
        return false;
    }
    m_cursor = to;
    return true;
#else
    (void)ahead;
    (void)step;
    return false;
#endif
}

} // namespace zz

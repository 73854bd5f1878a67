#pragma once
// How the process takes memory from the system.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zz {

// Large blocks (a long period's rows and lines, tens of MB) straight from
// the system and back to it when freed, and the free memory at the top of a
// heap back to the system once it passes the same size. The C library
// otherwise raises its thresholds for that to the largest block freed so far,
// and the next long calculation's blocks then come from the heap and stay
// resident after they are freed. Called once at start-up.
void returnLargeBlocksToTheSystem();

// While one lives, the free memory at the top of every heap stays with the
// process (the C library otherwise gives it back past the threshold above,
// and a heap's thread then faults the same pages in anew when it grows
// again, as the pages a HeapWarmer made ready ahead of it); at its end the
// threshold is back, and each heap's next free gives its unused top back.
// For a start-up that fills a heap once: what it frees in between it takes
// again.
class HeapTopsKept {
public:
    HeapTopsKept();
    ~HeapTopsKept();
    HeapTopsKept(const HeapTopsKept&) = delete;
    HeapTopsKept& operator=(const HeapTopsKept&) = delete;
};

// The calling thread's own heap made ready for up to bytes in one step: the
// C library otherwise enlarges a thread's heap a page at a time, a system
// call each (thousands in a large library's read). Only address space is
// taken; pages become resident as they are used. Called first thing on a
// new thread, before it allocates anything, while no other thread allocates
// (the library's padding of every heap's growth is raised for the process
// meanwhile). Gives an address inside that heap (for HeapWarmer), 0 when
// there is none to give.
std::uintptr_t reserveThreadHeap(std::size_t bytes);

// Makes a reserved thread heap resident ahead of that thread's use, from
// another thread that would otherwise only wait: the first touch of each
// page (a fault, zeroing) then costs the waiting thread, not the working
// one. Never writes into the heap: pages already there stay as they are.
// What it made resident beyond the thread's last use (at most the ahead
// asked for) stays resident unused.
class HeapWarmer {
public:
    // The heap holding address (from reserveThreadHeap), at most bytes of it.
    void attach(std::uintptr_t address, std::size_t bytes);
    // Makes resident at most step bytes more, up to ahead bytes beyond the
    // highest page the heap's thread has touched and never beyond the heap;
    // true when it did and there is more to do. Stops for good when the
    // system cannot do it.
    bool warmAhead(std::size_t ahead, std::size_t step);
    std::size_t warmed() const { return m_cursor - m_begin; }
    // Attached to nothing, the heap's end reached, or refused by the system.
    bool stopped() const { return m_stopped || m_cursor >= m_end; }

private:
    std::uintptr_t m_begin = 0;
    std::uintptr_t m_end = 0;
    std::uintptr_t m_cursor = 0; // warmed up to here
    std::uintptr_t m_target = 0; // the last aim
    std::uintptr_t m_seen = 0;   // the thread's highest page seen
    bool m_stopped = true;
    std::vector<unsigned char> m_resident; // one entry per page of the heap
};

} // namespace zz

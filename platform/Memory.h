#pragma once
// How the process takes memory from the system.

#include <cstddef>

namespace zz {

// Large blocks (a long period's rows and lines, tens of MB) straight from
// the system and back to it when freed. The C library otherwise raises its
// threshold for that to the largest block freed so far, and the next long
// calculation's blocks then come from the heap and stay resident after they
// are freed. Called once at start-up.
void returnLargeBlocksToTheSystem();

// The calling thread's own heap made ready for up to bytes in one step: the
// C library otherwise enlarges a thread's heap a page at a time, a system
// call each (thousands in a large library's read). Only address space is
// taken; pages become resident as they are used. Called first thing on a
// new thread, before it allocates anything.
void reserveThreadHeap(std::size_t bytes);

} // namespace zz

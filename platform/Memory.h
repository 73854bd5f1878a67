#pragma once
// How the process takes memory from the system.

namespace zz {

// Large blocks (a long period's rows and lines, tens of MB) straight from
// the system and back to it when freed. The C library otherwise raises its
// threshold for that to the largest block freed so far, and the next long
// calculation's blocks then come from the heap and stay resident after they
// are freed. Called once at start-up.
void returnLargeBlocksToTheSystem();

} // namespace zz

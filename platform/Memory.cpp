#include "platform/Memory.h"

#include <algorithm>
#include <cstdlib> // defines __GLIBC__ with the C library's headers

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zz {

void returnLargeBlocksToTheSystem()
{
#if defined(__GLIBC__)
    // The library's own starting values, fixed: setting them turns the
    // raising off (a block freed before this may have raised both already).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
#endif
}

void reserveThreadHeap(std::size_t bytes)
{
#if defined(__GLIBC__)
    // A thread's heap is made at its first allocation, as large as the
    // padding in force then asks; the padding goes back to the library's
    // own value (128 KiB) right after.
    constexpr std::size_t kLibraryTopPad = 128 * 1024;
    mallopt(M_TOP_PAD, int(std::min<std::size_t>(bytes, 1u << 30)));
    void* volatile first = malloc(1);
    free(first);
    mallopt(M_TOP_PAD, int(kLibraryTopPad));
#else
    (void)bytes;
#endif
}

} // namespace zz

#include "platform/Memory.h"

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

} // namespace zz

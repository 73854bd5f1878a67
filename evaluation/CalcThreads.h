#pragma once
// Splitting a report's loop over threads. A loop is split only where the
// parts are independent of each other (nutrient columns, days), so that every
// sum is still added in the same order and the results are the same to the
// bit whatever the number of parts; small inputs (a day, a dish) stay on the
// calling thread, where a thread would cost more than it saves.

#include <cstddef>
#include <functional>

namespace zz::calc {

// The environment variable that pins the number of worker threads: a whole
// number from 1 up takes the place of the machine's cap (1: every loop on the
// calling thread), so that a run can be measured on one core; unset, empty or
// anything else leaves the cap to the CPUs the process may use.
inline constexpr char kWorkersVariable[] = "ZZ_WORKERS";

// The number of parts a loop over `items` runs in: one per `minItemsPerPart`
// items, at most four and the CPUs the process may run on (its affinity and
// its control group's CPU limit), or the pinned count; one for a small loop.
int calcParts(size_t items, size_t minItemsPerPart);

// Makes calcParts answer `parts` whatever the size (0: by size again), so
// that tests run the split paths on small fixtures.
void forceCalcParts(int parts);

// Calls f(begin, end) for `parts` consecutive ranges of [0, n) of nearly
// equal size, the first on the calling thread and each other on a thread of
// its own, and returns when all are done; the first part's exception that
// was thrown is thrown again here.
void runInParts(size_t n, int parts, const std::function<void(size_t, size_t)>& f);

} // namespace zz::calc

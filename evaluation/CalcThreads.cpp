#include "evaluation/CalcThreads.h"

#include "platform/Cpus.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace zz::calc {

namespace {

std::atomic<int> g_forcedParts{0};

// The pinned worker count, or 0 when none is pinned.
int pinnedWorkers()
{
    const char* value = std::getenv(kWorkersVariable);
    if (!value || !*value)
        return 0;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(value, &end, 10);
    if (errno != 0 || *end != '\0' || n < 1 || n > 1024)
        return 0;
    return int(n);
}

// CPUs the process may use: its affinity (read at each call: taskset may
// change it while the program runs) and its control group's CPU limit (read
// once).
int usableCpus()
{
    static const int limit = zz::cgroupCpuLimit();
    const int cpus = zz::affinityCpus();
    return limit > 0 ? std::min(cpus, limit) : cpus;
}

} // namespace

int calcParts(size_t items, size_t minItemsPerPart)
{
    if (const int forced = g_forcedParts.load(); forced > 0)
        return forced;
    const size_t byItems = minItemsPerPart == 0 ? 1 : items / minItemsPerPart;
    if (const int pinned = pinnedWorkers(); pinned > 0)
        return int(std::clamp<size_t>(byItems, 1, size_t(pinned)));
    const size_t cpus = size_t(std::max(1, usableCpus()));
    return int(std::clamp<size_t>(byItems, 1, std::min<size_t>(cpus, 4)));
}

void forceCalcParts(int parts)
{
    g_forcedParts.store(std::max(0, parts));
}

void runInParts(size_t n, int parts, const std::function<void(size_t, size_t)>& f)
{
    const size_t count = std::max<size_t>(1, std::min<size_t>(size_t(std::max(parts, 1)), std::max<size_t>(n, 1)));
    auto bound = [&](size_t k) { return n * k / count; };
    if (count == 1) {
        f(0, n);
        return;
    }
    std::vector<std::exception_ptr> errors(count);
    std::vector<std::thread> threads;
    threads.reserve(count - 1);
    auto run = [&](size_t k) {
        try {
            f(bound(k), bound(k + 1));
        } catch (...) {
            errors[k] = std::current_exception();
        }
    };
    std::vector<size_t> here{0}; // parts this thread runs: the first, and any no thread could be made for
    for (size_t k = 1; k < count; ++k) {
        try {
            threads.emplace_back(run, k);
        } catch (const std::system_error&) {
            here.push_back(k);
        }
    }
    for (size_t k : here)
        run(k);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

} // namespace zz::calc

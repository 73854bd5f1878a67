#pragma once
// How many CPUs the process may run on: its affinity mask (taskset, a
// container's cpuset) and the CPU time its control group may take (a
// container's CPU limit). The machine's CPU count says neither.

#include <string>
#include <string_view>

namespace zz {

// CPUs in the calling thread's affinity mask (threads it makes inherit it);
// the machine's count when the mask cannot be read.
int affinityCpus();

// The CPU limit of the process's control group, as a whole number of CPUs
// (a fraction rounded up, at least 1), or 0 when none is set. Reads cgroup
// v2's cpu.max of the process's group and of each group above it (the
// smallest limit counts), or cgroup v1's cpu.cfs_quota_us and
// cpu.cfs_period_us of its cpu group. The paths are parameters for tests.
int cgroupCpuLimit(const std::string& cgroupRoot = "/sys/fs/cgroup",
                   const std::string& selfCgroup = "/proc/self/cgroup");

// CPUs of a cgroup v2 cpu.max text ("quota period", or "max period" for no
// limit): 0 when there is no limit or the text is not one.
int cpusOfCpuMax(std::string_view cpuMax);
// CPUs of a quota and a period in microseconds (cgroup v1: a quota of -1 is
// no limit): 0 when there is no limit.
int cpusOfQuota(long long quota, long long period);

} // namespace zz

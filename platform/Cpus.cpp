/*
 * Finds how many CPUs the process may use. affinityCpus counts the scheduling mask, and
 * cgroupCpuLimit reads /proc/self/cgroup to find the process's groups. It then reads v2 cpu.max or
 * the v1 CFS quota files and keeps the smallest limit through tighter, with 0 meaning no limit
 * throughout.
 */
#include "platform/Cpus.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace zz {

int affinityCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return n;
    }
    // hardware_concurrency may report 0, so the result is at least 1.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

int cpusOfQuota(long long quota, long long period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    // Rounds up: quota 150000 over period 100000 is 1 with remainder 50000, so 2 CPUs; a quota of
    // 50000 gives 1.
    const long long whole = quota / period + (quota % period ? 1 : 0);
    return int(std::clamp<long long>(whole, 1, 1 << 20));
}

namespace {

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool wholeNumber(std::string_view s, long long& out)
{
    s = trimmed(s);
    if (s.empty())
        return false;
    // The whole trimmed text must be a number, so "12abc" and "1.5" both fail.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool readFile(const std::string& path, std::string& out)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The smaller of two limits, 0 meaning none.
int tighter(int a, int b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return std::min(a, b);
}

int cpuMaxFile(const std::string& path)
{
    std::string text;
    return readFile(path, text) ? cpusOfCpuMax(text) : 0;
}

int cfsFiles(const std::string& dir)
{
    std::string quota, period;
    long long q = 0, p = 0;
    // Both files must hold readable whole numbers; otherwise there is no limit (0).
    if (!readFile(dir + "/cpu.cfs_quota_us", quota) || !readFile(dir + "/cpu.cfs_period_us", period)
        || !wholeNumber(quota, q) || !wholeNumber(period, p))
        return 0;
    return cpusOfQuota(q, p);
}

} // namespace

int cpusOfCpuMax(std::string_view cpuMax)
{
    cpuMax = trimmed(cpuMax);
    const size_t space = cpuMax.find_first_of(" \t");
    if (space == std::string_view::npos)
        return 0;
    const std::string_view quota = cpuMax.substr(0, space);
    long long q = 0, p = 0;
    // "max 100000" means no limit; "200000 100000" gives 2.
    if (quota == "max" || !wholeNumber(quota, q) || !wholeNumber(cpuMax.substr(space + 1), p))
        return 0;
    return cpusOfQuota(q, p);
}

int cgroupCpuLimit(const std::string& cgroupRoot, const std::string& selfCgroup)
{
    std::string self;
    if (!readFile(selfCgroup, self))
        return tighter(cpuMaxFile(cgroupRoot + "/cpu.max"), cfsFiles(cgroupRoot + "/cpu"));
    std::istringstream lines(self);
    std::string line;
    int limit = 0;
    bool unified = false;
    while (std::getline(lines, line)) {
        // "hierarchy:controllers:path"
        const size_t a = line.find(':');
        // A line without two colons is skipped.
        const size_t b = a == std::string::npos ? a : line.find(':', a + 1);
        if (b == std::string::npos)
            continue;
        const std::string controllers = line.substr(a + 1, b - a - 1);
        std::string path = line.substr(b + 1);
        while (!path.empty() && path.back() == '/')
            path.pop_back();
        // Hierarchy "0" with an empty controller list is the cgroup v2 line.
        if (line.compare(0, a, "0") == 0 && controllers.empty()) {
            unified = true;
            // The group and every group above it; a group not seen under the
            // root (another cgroup namespace) leaves the root's own file.
            std::string dir = cgroupRoot + path;
            std::error_code ec;
            if (!std::filesystem::is_directory(dir, ec))
                dir = cgroupRoot;
            for (;;) {
                limit = tighter(limit, cpuMaxFile(dir + "/cpu.max"));
                // Walks up one component at a time: for path /a/b it reads root/a/b, then root/a,
                // then the root itself, and stops.
                if (dir.size() <= cgroupRoot.size())
                    break;
                dir.erase(dir.rfind('/'));
            }
            continue;
        }
        std::stringstream names(controllers);
        std::string name;
        bool cpu = false;
        while (std::getline(names, name, ','))
            cpu = cpu || name == "cpu";
        if (!cpu)
            continue;
        // The cpu controller may be mounted under its joint name, such as "cpu,cpuacct", or under
        // "cpu". Each mount's group is tried, and the mount's top folder is used when the group
        // sets no limit.
        for (const std::string& mount : {cgroupRoot + "/" + controllers, cgroupRoot + "/cpu"}) {
            const int here = cfsFiles(mount + path);
            limit = tighter(limit, here ? here : cfsFiles(mount));
        }
    }
    // With neither a v2 line nor a v1 limit, the root's cpu.max is the last resort.
    if (!unified && limit == 0)
        limit = cpuMaxFile(cgroupRoot + "/cpu.max");
    return limit;
}

} // namespace zz

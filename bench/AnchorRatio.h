#pragma once
// The benchmarks' common main. Every benchmark runs in rounds: a round runs
// each benchmark once, in the order they are registered, so that a benchmark
// and its anchor (a naive reading of the same work: a plain SQL query, a
// plain container) run close together in every round and a host whose speed
// drifts moves both alike (run one after the other, a slow minute for one and
// a fast one for the other decided the figure). After the usual console
// lines of each round, a table gives each benchmark's median over the rounds
// and the median of its ratios to its anchor of the same round, so that a
// figure says how far the program's way is from the plain one on this machine
// today rather than an absolute time. The table names each row's anchor.
// Closer still: a benchmark may pass its work and its anchor's in turn within
// its own iterations and give both rows itself (reportRow); a program may
// run every other round in the opposite order (runWithAnchor's registerRound).
// --benchmark_repetitions=N sets the number of rounds.
#include <benchmark/benchmark.h>

#include "platform/Memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Every benchmark here registers through this: its CPU column is the whole
// process's CPU time (the program's helper threads included), not the main
// thread's. A benchmark whose work runs in another process gives that work's
// CPU time in its counter kCpuMs (per iteration), which the table then takes
// instead.
#define ZZ_BENCHMARK(...) BENCHMARK(__VA_ARGS__)->MeasureProcessCPUTime()

namespace zzbench {

// The counter that gives a row's CPU time in milliseconds per iteration
// instead of the library's (work done in another process).
inline constexpr char kCpuMs[] = "cpu_ms";

// The median of a set of values; -1 when it is empty.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Seconds per iteration: the wall time and the CPU time (on a loaded machine
// the steadier of the two).
struct Times {
    double real = 0, cpu = 0;
};

// Each benchmark's times by round, by "name" or "name/args".
class Rounds {
public:
    // A benchmark's time in the round being asked about, in seconds; < 0 when
    // it has none there (skipped, failed, not run).
    using At = std::function<double(const std::string& name)>;

    int count() const { return m_count; }
    bool has(const std::string& name) const { return m_times.count(name) != 0; }
    const std::vector<std::string>& names() const { return m_order; }

    // The median over the rounds of value(at) (wall or CPU times); rounds in
    // which value is < 0 (a benchmark it asks for has no time) are left out.
    // -1 when none is left.
    double median(const std::function<double(const At&)>& value, bool cpu = false) const
    {
        std::vector<double> v;
        for (int r = 0; r < m_count; ++r) {
            const double x = value([&](const std::string& name) { return timeOf(name, r, cpu); });
            if (x >= 0)
                v.push_back(x);
        }
        return zzbench::median(std::move(v));
    }
    // A benchmark's own median, in seconds.
    double median(const std::string& name, bool cpu = false) const
    {
        return median([&](const At& at) { return at(name); }, cpu);
    }
    // The median over the rounds of the benchmark's time over its anchor's of
    // the same round.
    double ratio(const std::string& name, const std::string& anchor, bool cpu = false) const
    {
        return median(
            [&](const At& at) {
                const double a = at(anchor), b = at(name);
                return a > 0 && b >= 0 ? b / a : -1.0;
            },
            cpu);
    }

    void add(int round, const std::string& name, Times t)
    {
        m_count = std::max(m_count, round + 1);
        auto& v = m_times[name];
        if (v.empty())
            m_order.push_back(name);
        if (int(v.size()) <= round)
            v.resize(size_t(round) + 1);
        v[size_t(round)] = t;
    }

private:
    double timeOf(const std::string& name, int round, bool cpu) const
    {
        const auto it = m_times.find(name);
        if (it == m_times.end() || int(it->second.size()) <= round || !it->second[size_t(round)])
            return -1;
        const Times& t = *it->second[size_t(round)];
        return cpu ? t.cpu : t.real;
    }

    int m_count = 0;
    std::map<std::string, std::vector<std::optional<Times>>> m_times;
    std::vector<std::string> m_order;
};

class AnchorRatioReporter : public benchmark::ConsoleReporter {
public:
    // anchor: the function name of the anchor benchmark; own: benchmarks
    // set against an anchor of their own (function name to function name),
    // where the common one does other work. A benchmark is set against its
    // anchor's run with its own arguments when there is one, else against
    // the anchor's run without arguments, else the anchor's last run. An
    // own anchor "" sets a benchmark against none in the table (the goals
    // of its program name its anchors).
    AnchorRatioReporter(std::string anchor, std::map<std::string, std::string> own)
        : m_anchor(std::move(anchor)), m_own(std::move(own))
    {
    }

    void beginRound(int round) { m_round = round; }
    const Rounds& rounds() const { return m_rounds; }

    bool ReportContext(const Context& context) override
    {
        // The machine once, not every round.
        if (m_contextShown)
            return true;
        m_contextShown = true;
        return ConsoleReporter::ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            // A benchmark that still asks for repetitions of its own gives
            // its median in each round.
            const bool median = r.aggregate_name == "median";
            const bool single = r.aggregate_name.empty() && r.repetitions <= 1;
            if (!median && !single)
                continue;
            const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            // Seconds per iteration, whatever the unit the benchmark prints in.
            const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
            Times t{r.GetAdjustedRealTime() / unit, r.GetAdjustedCPUTime() / unit};
            if (const auto c = r.counters.find(kCpuMs); c != r.counters.end())
                t.cpu = double(c->second) / 1e3;
            if (!m_rowsReported)
                add(name, t);
        }
        m_rowsReported = false;
    }

    // A row the running benchmark gives itself (see reportRow).
    void addRow(const std::string& name, Times t)
    {
        add(name, t);
        m_rowsReported = true;
    }

    void printTable() const
    {
        std::printf("\n%-58s %12s %10s %12s %10s  %s\n",
                    ("median of " + std::to_string(m_rounds.count()) + " rounds").c_str(), "ms", "x anchor", "cpu ms",
                    "x anchor", "anchor (ratios: median of each round's)");
        for (const std::string& name : m_rounds.names()) {
            const std::string anchor = anchorOf(name);
            if (anchor.empty()) {
                std::printf("%-58s %12.3f %10s %12.3f %10s  %s\n", name.c_str(), m_rounds.median(name) * 1e3, "-",
                            m_rounds.median(name, true) * 1e3, "-", "(none here)");
                continue;
            }
            const double real = m_rounds.ratio(name, anchor), cpu = m_rounds.ratio(name, anchor, true);
            std::printf("%-58s %12.3f %10.3f %12.3f %10.3f  %s\n", name.c_str(), m_rounds.median(name) * 1e3,
                        std::max(real, 0.0), m_rounds.median(name, true) * 1e3, std::max(cpu, 0.0), anchor.c_str());
        }
    }

private:
    // name: "function" or "function/args".
    void add(const std::string& name, Times t)
    {
        const size_t slash = name.find('/');
        const std::string function = name.substr(0, slash);
        m_rounds.add(m_round, name, t);
        m_args[name] = slash == std::string::npos ? std::string() : name.substr(slash + 1);
        m_function[name] = function;
        m_lastRun[function] = name;
    }

    std::string anchorOf(const std::string& name) const
    {
        const auto own = m_own.find(m_function.at(name));
        const std::string& anchor = own != m_own.end() ? own->second : m_anchor;
        if (anchor.empty())
            return anchor;
        const std::string& args = m_args.at(name);
        if (!args.empty())
            if (const std::string same = anchor + "/" + args; m_rounds.has(same))
                return same;
        if (m_rounds.has(anchor))
            return anchor;
        const auto last = m_lastRun.find(anchor);
        return last != m_lastRun.end() ? last->second : anchor;
    }

    std::string m_anchor;
    std::map<std::string, std::string> m_own;
    Rounds m_rounds;
    int m_round = 0;
    bool m_contextShown = false;
    bool m_rowsReported = false;
    std::map<std::string, std::string> m_args, m_function, m_lastRun;
};

inline AnchorRatioReporter*& currentReporter()
{
    static AnchorRatioReporter* reporter = nullptr;
    return reporter;
}

// A benchmark that times its rows itself (a row and its anchor passing in
// turn within its iterations) gives them here, in seconds per pass, by
// name ("function/args"); the table then has these rows of it and not the
// library's times of the benchmark.
inline void reportRow(const std::string& name, Times t)
{
    if (AnchorRatioReporter* r = currentReporter())
        r->addRow(name, t);
}

// The benchmarks' main: the process takes its memory as the program's does;
// rounds of every benchmark (--benchmark_repetitions=N overrides it), then
// the table; after (if any) prints what the program derives from the rounds.
// registerRound, when given, registers the benchmarks anew before each round,
// in their order on even rounds and the other way round on odd ones: rows
// and anchors that cannot pass in turn within one benchmark (a start in a
// fresh process each) then run before and after each other alike, and a
// host that drifts during a round moves the ratios of two rounds in opposite
// ways (an even number of rounds lets the median take one of each).
inline int runWithAnchor(int argc, char** argv, const char* anchor = "BM_NaiveSqlAnchor",
                         std::function<void(const Rounds&)> after = {},
                         std::map<std::string, std::string> own = {}, int rounds = 5,
                         std::function<void(bool reversed)> registerRound = {})
{
    zz::returnLargeBlocksToTheSystem();
    // The library's repetitions would run back to back: the count is taken
    // for the rounds instead.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        constexpr char kRepetitions[] = "--benchmark_repetitions=";
        if (std::strncmp(argv[i], kRepetitions, sizeof kRepetitions - 1) == 0)
            rounds = std::max(1, std::atoi(argv[i] + sizeof kRepetitions - 1));
        else if (std::strcmp(argv[i], "--benchmark_list_tests") == 0 || std::strcmp(argv[i], "--benchmark_list_tests=true") == 0) {
            rounds = 1;
            argv[kept++] = argv[i];
        } else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    AnchorRatioReporter reporter(anchor, std::move(own));
    currentReporter() = &reporter;
    for (int r = 0; r < rounds; ++r) {
        if (rounds > 1)
            std::printf("\nround %d of %d\n", r + 1, rounds);
        std::fflush(stdout);
        reporter.beginRound(r);
        if (registerRound) {
            benchmark::ClearRegisteredBenchmarks();
            registerRound(r % 2 == 1);
        }
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    currentReporter() = nullptr;
    reporter.printTable();
    if (after)
        after(reporter.rounds());
    benchmark::Shutdown();
    return 0;
}

} // namespace zzbench

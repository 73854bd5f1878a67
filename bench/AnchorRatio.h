#pragma once
// The benchmarks' common main: the usual console table, then each
// benchmark's median beside its ratio to the median of its anchor of the
// same run, a naive reading of the same work (a plain SQL query, a plain
// container), so that a figure says how far the program's way is from the
// plain one on this machine today rather than an absolute time. The table
// names each row's anchor.
#include <benchmark/benchmark.h>

#include "platform/Memory.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>

// Every benchmark here registers through this: its CPU column is the whole
// process's CPU time (the program's helper threads included), not the main
// thread's.
#define ZZ_BENCHMARK(...) BENCHMARK(__VA_ARGS__)->MeasureProcessCPUTime()

namespace zzbench {

// Medians in seconds per iteration, by "name" or "name/args": the wall time
// and the process's CPU time (on a loaded machine the steadier of the two).
struct Median {
    double real = 0, cpu = 0;
};
using Medians = std::map<std::string, Median>;

class AnchorRatioReporter : public benchmark::ConsoleReporter {
public:
    // anchor: the function name of the anchor benchmark; own: benchmarks
    // set against an anchor of their own (function name to function name),
    // where the common one does other work. A benchmark is set against its
    // anchor's run with its own arguments when there is one, else against
    // the anchor's run without arguments, else the anchor's last run.
    explicit AnchorRatioReporter(std::string anchor, std::function<void(const Medians&)> after = {},
                                 std::map<std::string, std::string> own = {})
        : m_anchor(std::move(anchor)), m_after(std::move(after)), m_own(std::move(own))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const bool median = r.aggregate_name == "median";
            const bool single = r.aggregate_name.empty() && r.repetitions <= 1;
            if (!median && !single)
                continue;
            const std::string name = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            // Seconds per iteration, whatever the unit the benchmark prints in.
            const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
            m_medians[name] = {r.GetAdjustedRealTime() / unit, r.GetAdjustedCPUTime() / unit};
            m_args[name] = r.run_name.args;
            m_function[name] = r.run_name.function_name;
            m_lastRun[r.run_name.function_name] = name;
            m_order.push_back(name);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-58s %12s %10s %12s %10s  %s\n", "median (this run)", "ms", "x anchor", "cpu ms",
                    "x anchor", "anchor");
        for (const std::string& name : m_order) {
            const std::string anchor = anchorOf(name);
            const auto a = m_medians.find(anchor);
            const Median& s = m_medians.at(name);
            const bool known = a != m_medians.end();
            std::printf("%-58s %12.3f %10.3f %12.3f %10.3f  %s\n", name.c_str(), s.real * 1e3,
                        known && a->second.real > 0 ? s.real / a->second.real : 0.0, s.cpu * 1e3,
                        known && a->second.cpu > 0 ? s.cpu / a->second.cpu : 0.0, anchor.c_str());
        }
        if (m_after)
            m_after(m_medians);
    }

private:
    std::string anchorOf(const std::string& name) const
    {
        const auto own = m_own.find(m_function.at(name));
        const std::string& anchor = own != m_own.end() ? own->second : m_anchor;
        const std::string& args = m_args.at(name);
        if (!args.empty())
            if (const std::string same = anchor + "/" + args; m_medians.count(same))
                return same;
        if (m_medians.count(anchor))
            return anchor;
        const auto last = m_lastRun.find(anchor);
        return last != m_lastRun.end() ? last->second : anchor;
    }

    std::string m_anchor;
    std::function<void(const Medians&)> m_after;
    std::map<std::string, std::string> m_own;
    Medians m_medians;
    std::map<std::string, std::string> m_args, m_function, m_lastRun;
    std::vector<std::string> m_order;
};

// The benchmarks' main: the process takes its memory as the program's does.
// after (if any) prints what the program derives from the medians.
inline int runWithAnchor(int argc, char** argv, const char* anchor = "BM_NaiveSqlAnchor",
                         std::function<void(const Medians&)> after = {},
                         std::map<std::string, std::string> own = {})
{
    zz::returnLargeBlocksToTheSystem();
    benchmark::Initialize(&argc, argv);
    AnchorRatioReporter reporter(anchor, std::move(after), std::move(own));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace zzbench

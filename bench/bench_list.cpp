// Access costs of the list base: loops by index in either direction go
// through the cursor (one step per element), random access through the skip
// index (at most 100 steps), and Remove/MoveItem rebuild the index; beside
// the anchor, the same ascending loop over a plain vector of pointers. Adding
// has its own anchor, the same appends to a std::list.
#include <benchmark/benchmark.h>

#include "bench/AnchorRatio.h"

#include "core/lists/TQRVList.h"

#include <list>
#include <random>
#include <vector>

namespace {

void fill(TQRVList& list, std::vector<int>& values)
{
    for (int& v : values)
        list.Add(&v);
}

// The anchor: a plain vector, of every size the others run at.
void BM_VectorAnchor(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    std::vector<void*> list;
    for (int& v : values)
        list.push_back(&v);
    for (auto _ : state) {
        for (size_t i = 0; i < list.size(); ++i)
            benchmark::DoNotOptimize(list[i]);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ZZ_BENCHMARK(BM_VectorAnchor)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_AscendingLoop(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    TQRVList list;
    fill(list, values);
    for (auto _ : state) {
        for (int i = 0; i < list.Count(); ++i)
            benchmark::DoNotOptimize(list.Get(i));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ZZ_BENCHMARK(BM_AscendingLoop)->Arg(1000)->Arg(100000);

void BM_DescendingLoop(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    TQRVList list;
    fill(list, values);
    for (auto _ : state) {
        for (int i = list.Count() - 1; i >= 0; --i)
            benchmark::DoNotOptimize(list.Get(i));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ZZ_BENCHMARK(BM_DescendingLoop)->Arg(1000)->Arg(100000);

void BM_RandomGet(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    TQRVList list;
    fill(list, values);
    std::mt19937 rng(1);
    std::vector<int> order(4096);
    for (int& i : order)
        i = static_cast<int>(rng() % values.size());
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.Get(order[k++ & 4095]));
    }
    state.SetItemsProcessed(state.iterations());
}
ZZ_BENCHMARK(BM_RandomGet)->Arg(1000)->Arg(100000);

// The anchor of BM_Add: a list made of the same pointers, appended one by one.
void BM_ListPushBackAnchor(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::list<void*> list;
        for (int& v : values)
            list.push_back(&v);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ZZ_BENCHMARK(BM_ListPushBackAnchor)->Arg(1000)->Arg(100000);

void BM_Add(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        TQRVList list;
        fill(list, values);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
ZZ_BENCHMARK(BM_Add)->Arg(1000)->Arg(100000);

void BM_RemoveMiddle(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    TQRVList list;
    fill(list, values);
    for (auto _ : state) {
        list.Remove(list.Count() / 2);
        state.PauseTiming();
        list.Add(&values[0]);
        state.ResumeTiming();
    }
}
ZZ_BENCHMARK(BM_RemoveMiddle)->Arg(1000)->Arg(10000);

} // namespace

int main(int argc, char** argv)
{
    return zzbench::runWithAnchor(argc, argv, "BM_VectorAnchor", {}, {{"BM_Add", "BM_ListPushBackAnchor"}});
}

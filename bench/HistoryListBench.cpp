// The history list over 10,000 realistic dictations: the first model build, one added,
// replaced or removed dictation reaching the list, one search pass after the debounce
// (matching none, some, all) and a new sort order (a model reset). Budgets: 150 ms for the
// build, 16 ms for a change or a search, 30 ms for a reset.
#include "history/DictationHistoryProjection.h"
#include "support/HistoryListSetup.h"
#include "support/ProcessMemory.h"
#include "support/RealisticHistory.h"
#include "ui/HistoryListModel.h"

#include <benchmark/benchmark.h>

using namespace lirwen;
using namespace std::chrono_literals;

namespace {

void BM_FirstBuild(benchmark::State &state)
{
    test::HistoryListSetup setup;
    for (auto _ : state) {
        HistoryListModel model(setup.services, setup.defaults);
        benchmark::DoNotOptimize(model.count());
    }
}
BENCHMARK(BM_FirstBuild)->Unit(benchmark::kMillisecond);

// What the list adds to a loaded history, per entry: its rows share the history's entries,
// so this is its search index (the folded texts) and its lookups.
void BM_HeapBytesPerEntry(benchmark::State &state)
{
    test::HistoryListSetup setup;
    for (auto _ : state) {
        const double before = test::heapBytesInUse();
        HistoryListModel model(setup.services, setup.defaults);
        state.counters["heap_bytes_per_entry"]
            = benchmark::Counter((test::heapBytesInUse() - before) / double(model.count()));
    }
}
BENCHMARK(BM_HeapBytesPerEntry)->Iterations(1)->Unit(benchmark::kMillisecond);

enum class Change { Add, Replace, Remove };

void BM_OneChange(benchmark::State &state)
{
    test::HistoryListSetup setup;
    HistoryListModel model(setup.services, setup.defaults);
    const auto change = Change(state.range(0));
    state.SetLabel(change == Change::Add ? "add" : change == Change::Replace ? "replace" : "remove");
    DictationItemList items = setup.items;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        switch (change) {
        case Change::Add:
            items.prepend(test::realisticItem(--n, setup.clock.now()));
            break;
        case Change::Replace:
            items.mutableAt(items.size() / 2).enhancedText
                = items[items.size() / 2].enhancedText.toString() + QLatin1Char('!');
            break;
        case Change::Remove:
            items.removeAt(items.size() / 2);
            break;
        }
        const auto projection = DictationHistoryProjection::make(items, setup.clock.now(), nullptr);
        state.ResumeTiming();
        setup.history.apply(projection); // the list follows on the main thread
        benchmark::DoNotOptimize(model.count());
    }
}
BENCHMARK(BM_OneChange)
    ->Arg(int(Change::Add))
    ->Arg(int(Change::Replace))
    ->Arg(int(Change::Remove))
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_SearchPass(benchmark::State &state)
{
    test::HistoryListSetup setup;
    HistoryListModel model(setup.services, setup.defaults);
    const char *queries[] = { "zebra", "thursday afternoon", "the" };
    const QString query = QString::fromLatin1(queries[state.range(0)]);
    state.SetLabel(state.range(0) == 0 ? "none" : state.range(0) == 1 ? "some" : "all");
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        model.setSearchText(flip ? query : query + QLatin1Char(' ') + QLatin1Char('x'));
        flip = !flip;
        state.ResumeTiming();
        setup.clock.advance(200ms); // the debounced search runs here
        benchmark::DoNotOptimize(model.count());
    }
}
BENCHMARK(BM_SearchPass)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_SortReset(benchmark::State &state)
{
    test::HistoryListSetup setup;
    HistoryListModel model(setup.services, setup.defaults);
    bool longest = false;
    for (auto _ : state) {
        longest = !longest;
        model.setSortOrder(
            longest ? QStringLiteral("transcriptLongestFirst") : QStringLiteral("transcriptShortestFirst"));
        benchmark::DoNotOptimize(model.count());
    }
}
BENCHMARK(BM_SortReset)->Unit(benchmark::kMillisecond);

} // namespace

#include "account/FeatureFlagProviding.h"
#include "dictionary/DictionaryPageViewModel.h"
#include "dictionary/DictionaryStore.h"
#include "platform/AppFolders.h"
#include "platform/Clock.h"
#include "platform/Env.h"
#include "platform/FileChooser.h"
#include "platform/IcuLocaleServices.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>
#include <optional>

// The dictionary page with a large dictionary: one keystroke in the search field (the query
// filters the sorted list with the locale's containment test and the list model takes the
// rows), a change of order (a full sort), and a 50,000-rule import merged, saved and shown.
// Targets: a keystroke under 16 ms median with 10,000 entries; the import under 1 s.
//
// And the start with a stored dictionary of 1,000,000 terms, as the program makes it: the store
// starts its background load and the page is made over it. Figures:
// - shown_ms: the main thread's time from the store's creation to the page made, after which
//   the window can show and the shortcuts work (target: at most 1 s);
// - the iteration time (usable): the wall time until the terms are in the store and in the
//   page's sorted list, with take_in_ms, the main thread's share of it after the page is made
//   (taking the loaded terms in, and the page's re-read and sort);
// - stall_ms: the longest the main thread's event loop did not turn in that time (a 1 ms timer's
//   largest gap), the freeze a user would see; it should stay a few frames long.
// - import_wait_ms (with an import made through the store while the file is read): how long it
//   waits on the main thread for the read, so that it counts against every stored term; the
//   page therefore holds its imports until the load is in instead.
// The first visit of the page once the terms are in gives the same stall figure.
//
// And one edit in a store of 1,000,000 terms: a term added and another renamed, the GUI
// thread's time for both (the duplicate checks); it should stay well under a frame.

namespace {

using namespace lirwen;

constexpr int millionTerms = 1'000'000;

class AllFlags final : public FeatureFlagProviding {
public:
    bool hasFeatureFlag(FeatureFlag) const override { return true; }
};

class NoChooser final : public FileChooser {
public:
    void choose(const FileChoiceRequest &, std::function<void(FileChoice)> done) override { done({}); }
};

struct Page {
    explicit Page(bool persist)
        : env({ { QStringLiteral("XDG_DATA_HOME"), dir.path() },
            { QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8") } })
        , folders(env)
        , locale(env)
        , store(folders, clock, persist)
        , page(store, defaults, locale, chooser, dir.path(), flags, {})
    {
    }

    QTemporaryDir dir;
    MapEnv env;
    AppFolders folders;
    SystemClock clock;
    IcuLocaleServices locale;
    DictionaryStore store;
    UserDefaults defaults;
    NoChooser chooser;
    AllFlags flags;
    DictionaryPageViewModel page;
};

void fill(DictionaryStore &store, int entries)
{
    QList<VocabularyTerm> terms;
    QList<ReplacementRule> rules;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < entries / 2; ++i) {
        terms.append({ QUuid::createUuid(), QStringLiteral("Térm number %1").arg(i), i % 7 == 0, start.addSecs(i) });
        rules.append({ QUuid::createUuid(), QStringLiteral("spoken %1").arg(i), QStringLiteral("Written %1").arg(i),
            start.addSecs(-i) });
    }
    store.setVocabularyTerms(terms);
    store.setReplacementRules(rules);
    QCoreApplication::processEvents();
}

void BM_SearchKeystroke(benchmark::State &state)
{
    Page p(false);
    fill(p.store, int(state.range(0)));
    const QStringList queries { QStringLiteral("term 12"), QStringLiteral("term 123"), QStringLiteral("writ") };
    qsizetype next = 0;
    for (auto _ : state) {
        p.page.setSearchText(queries.at(next++ % queries.size()));
        benchmark::DoNotOptimize(p.page.rows()->count());
    }
}
BENCHMARK(BM_SearchKeystroke)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ChangeOfOrder(benchmark::State &state)
{
    Page p(false);
    fill(p.store, int(state.range(0)));
    const QStringList orders { QStringLiteral("alphabeticalAZ"), QStringLiteral("oldestFirst") };
    qsizetype next = 0;
    for (auto _ : state) {
        p.defaults.set(DictionaryPageViewModel::sortOrderKey, orders.at(next++ % orders.size()));
        benchmark::DoNotOptimize(p.page.rows()->count());
    }
}
BENCHMARK(BM_ChangeOfOrder)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_Import50000Rules(benchmark::State &state)
{
    DictionaryImportResult result;
    for (int i = 0; i < 50000; ++i)
        result.replacements.append({ QStringLiteral("from%1").arg(i), QStringLiteral("to%1").arg(i) });
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Page>(true);
        state.ResumeTiming();
        p->store.importEntries(result);
        // The page re-reads the store once, off this thread at this size, and the file is written.
        while (p->page.rows()->count() != result.replacements.size())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        p->store.sync();
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import50000Rules)->Unit(benchmark::kMillisecond)->Iterations(3);

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct StoredDictionary {
    explicit StoredDictionary(int count = millionTerms)
        : env({ { QStringLiteral("XDG_DATA_HOME"), dir.path() },
            { QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8") } })
        , folders(env)
        , locale(env)
    {
        DictionaryStore store(folders, clock);
        QList<VocabularyTerm> terms;
        terms.reserve(count);
        const QDateTime start = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < count; ++i)
            terms.append(
                { QUuid::createUuid(), QStringLiteral("Term number %1").arg(i), i % 7 == 0, start.addSecs(-i) });
        store.setVocabularyTerms(terms);
        store.save();
    }

    QTemporaryDir dir;
    MapEnv env;
    AppFolders folders;
    SystemClock clock;
    IcuLocaleServices locale;
    UserDefaults defaults;
    NoChooser chooser;
    AllFlags flags;
};

// Runs `action`, then the event loop until `done()`: the longest the GUI thread did not turn
// meanwhile (a 1 ms timer's largest gap, the action's own time included), in milliseconds;
// none when it was not done within two minutes.
std::optional<qint64> longestStall(const std::function<void()> &action, const std::function<bool()> &done)
{
    QEventLoop loop;
    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.restart());
        if (done())
            loop.quit();
    });
    QTimer::singleShot(120'000, &loop, &QEventLoop::quit);
    sinceTick.start();
    ticker.start();
    action();
    if (!done())
        loop.exec();
    if (!done())
        return std::nullopt;
    return std::max(longest, sinceTick.elapsed());
}

// Runs the event loop until the page lists every term; the longest gap between two turns of a
// 1 ms timer meanwhile, in milliseconds.
std::optional<qint64> longestGapUntilUsable(DictionaryPageViewModel &page)
{
    return longestStall([] {}, [&] { return !page.loading() && page.rows()->count() >= millionTerms; });
}

void BM_StartWithAMillionTerms(benchmark::State &state)
{
    StoredDictionary stored;
    double shownSeconds = 0;
    double takeInSeconds = 0;
    double importWaitSeconds = 0;
    qint64 stall = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double started = threadSeconds();
        DictionaryStore store(stored.folders, stored.clock);
        store.loadInBackground();
        DictionaryPageViewModel page(
            store, stored.defaults, stored.locale, stored.chooser, stored.dir.path(), stored.flags, {});
        const double shown = double(wall.nsecsElapsed()) * 1e-9;
        if (state.range(0) == 1)
            store.addTerm(QStringLiteral("typed while loading"), false);
        if (state.range(0) == 2) {
            QElapsedTimer waited;
            waited.start();
            store.importEntries({ { QStringLiteral("Term number 7"), QStringLiteral("imported while loading") }, {} });
            importWaitSeconds += double(waited.nsecsElapsed()) * 1e-9;
        }
        const double mainBefore = threadSeconds() - started;
        const std::optional<qint64> gap = longestGapUntilUsable(page);
        if (!gap) {
            state.SkipWithError("the dictionary did not load");
            return;
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) * 1e-9);
        shownSeconds += shown;
        // The main thread waited in between; what it ran is its share of taking the load in.
        takeInSeconds += threadSeconds() - started - mainBefore;
        stall = std::max(stall, *gap);
    }
    state.counters["shown_ms"] = benchmark::Counter(shownSeconds * 1e3 / double(state.iterations()));
    state.counters["take_in_ms"] = benchmark::Counter(takeInSeconds * 1e3 / double(state.iterations()));
    state.counters["stall_ms"] = benchmark::Counter(double(stall));
    if (state.range(0) == 2)
        state.counters["import_wait_ms"] = benchmark::Counter(importWaitSeconds * 1e3 / double(state.iterations()));
}
// Arg 1: a term is added while the file is read (the merge and the save that follow it); arg 2:
// an import is made then.
BENCHMARK(BM_StartWithAMillionTerms)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The page is made on its first visit, here once the million terms are in the store: made_ms is
// the main thread's time to make it, stall_ms the longest freeze until it lists them all.
void BM_FirstVisitToAMillionTerms(benchmark::State &state)
{
    StoredDictionary stored;
    DictionaryStore store(stored.folders, stored.clock);
    store.load();
    double madeSeconds = 0;
    qint64 stall = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        DictionaryPageViewModel page(
            store, stored.defaults, stored.locale, stored.chooser, stored.dir.path(), stored.flags, {});
        const qint64 made = wall.elapsed();
        const std::optional<qint64> gap = longestGapUntilUsable(page);
        if (!gap) {
            state.SkipWithError("the page did not list the dictionary");
            return;
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) * 1e-9);
        madeSeconds += double(made) * 1e-3;
        stall = std::max({ stall, made, *gap });
    }
    state.counters["made_ms"] = benchmark::Counter(madeSeconds * 1e3 / double(state.iterations()));
    state.counters["stall_ms"] = benchmark::Counter(double(stall));
}
BENCHMARK(BM_FirstVisitToAMillionTerms)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The longest GUI-thread stall of the page with a stored dictionary of that many terms, at each
// step a user takes: the start (the store loads in the background, the page is made over it and
// a term is added while the file loads, until the page lists them all), a change of order and a
// search keystroke (each until the list model takes its new rows). Target: at most 16 ms, one
// frame, at every size.
void BM_LongestStall(benchmark::State &state)
{
    const int count = int(state.range(0));
    StoredDictionary stored(count);
    std::optional<DictionaryStore> store;
    std::optional<DictionaryPageViewModel> page;
    qint64 start = 0;
    qint64 sort = 0;
    qint64 search = 0;
    for (auto _ : state) {
        stored.defaults.set(DictionaryPageViewModel::sortOrderKey, QStringLiteral("newestFirst"));
        page.reset();
        store.reset();
        int resets = 0;
        const auto started = longestStall(
            [&] {
                store.emplace(stored.folders, stored.clock);
                store->loadInBackground();
                page.emplace(*store, stored.defaults, stored.locale, stored.chooser, stored.dir.path(), stored.flags,
                    std::function<void()>());
                QObject::connect(page->rows(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
                store->addTerm(QStringLiteral("typed while loading"), false);
            },
            [&] { return !page->loading() && page->rows()->count() > count; });
        const int before = resets;
        const auto sorted = longestStall(
            [&] { stored.defaults.set(DictionaryPageViewModel::sortOrderKey, QStringLiteral("alphabeticalAZ")); },
            [&] { return resets > before; });
        const int sortedResets = resets;
        const auto searched = longestStall(
            [&] { page->setSearchText(QStringLiteral("term number 12")); }, [&] { return resets > sortedResets; });
        if (!started || !sorted || !searched) {
            state.SkipWithError("the page did not list the dictionary");
            return;
        }
        start = std::max(start, *started);
        sort = std::max(sort, *sorted);
        search = std::max(search, *searched);
    }
    state.counters["start_stall_ms"] = benchmark::Counter(double(start));
    state.counters["sort_stall_ms"] = benchmark::Counter(double(sort));
    state.counters["search_stall_ms"] = benchmark::Counter(double(search));
    state.counters["stall_ms"] = benchmark::Counter(double(std::max({ start, sort, search })));
}
BENCHMARK(BM_LongestStall)->Arg(10'000)->Arg(millionTerms)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_EditAMillionTermStore(benchmark::State &state)
{
    SystemClock clock;
    QTemporaryDir dir;
    const MapEnv env({ { QStringLiteral("XDG_DATA_HOME"), dir.path() } });
    const AppFolders folders(env);
    DictionaryStore store(folders, clock, false);
    QList<VocabularyTerm> terms;
    terms.reserve(millionTerms);
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < millionTerms; ++i)
        terms.append({ QUuid::createUuid(), QStringLiteral("Térm number %1").arg(i), false, start.addSecs(i) });
    store.setVocabularyTerms(terms);
    const QUuid renamed = terms.at(millionTerms / 2).id;
    terms.clear();
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.addTerm(QStringLiteral("Added term %1").arg(next), false));
        store.updateTerm(renamed, QStringLiteral("Renamed term %1").arg(next));
        ++next;
    }
}
BENCHMARK(BM_EditAMillionTermStore)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

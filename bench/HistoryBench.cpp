// The history with 10,000 stored dictations of realistic size: loading it, one add with its
// save, one statistics pass, and the main thread's share of an add (the call itself and
// publishing the returned projection; encoding and writing happen on the store's thread).
#include "history/DictationHistory.h"
#include "history/DictationHistoryFileStorage.h"
#include "history/DictationStatistics.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace lirwen;

namespace {

constexpr int storedDictations = 10'000;

const QString sampleText
    = QStringLiteral("Thanks for the quick reply. I looked at the draft this morning and I think the second section "
                     "still needs a clearer summary of the costs, so let's go over it together on Thursday afternoon "
                     "before we send it to the whole team for review.");

DictationItem realisticItem(int n, const QDateTime &now)
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.originalText = sampleText.toLower();
    item.enhancedText = sampleText;
    item.precedingContext = QStringLiteral("Hi Maria, about the budget draft you sent yesterday:");
    item.connectedPrecedingText = QStringLiteral("\u2026 you sent yesterday:");
    item.connectedSeamText = QStringLiteral(" ");
    item.timestamp = now.addSecs(-qint64(n) * 1800);
    const bool web = n % 3 == 0;
    item.sourceAppBundleId = web ? QStringLiteral("org.mozilla.firefox") : QStringLiteral("org.gnome.TextEditor");
    if (web)
        item.sourceURL = QStringLiteral("https://mail.google.com/mail/u/0/#inbox");
    item.audioFileURL = QUrl(QStringLiteral("file:///recording_%1.opus").arg(1.7e9 + n, 0, 'f', 3));
    item.duration = 14.5;
    return item;
}

QList<DictationItem> realisticHistory(const QDateTime &now)
{
    QList<DictationItem> items;
    items.reserve(storedDictations);
    for (int n = 0; n < storedDictations; ++n)
        items.append(realisticItem(n, now));
    return items;
}

// A store over real files with the history already on disk.
struct Setup {
    QTemporaryDir folder;
    UserDefaults defaults;
    DictationHistoryFileStorage files { folder.path() };
    const QUuid user = QUuid::createUuid();
    QList<DictationItem> items = realisticHistory(SystemClock::shared().now());

    Setup()
    {
        files.write(DictationHistoryStore::historyKey(user), DictationHistoryStore::encodeItems(items), nullptr);
    }
    DictationHistoryStore::Services services()
    {
        return { &defaults, nullptr, &files, &SystemClock::shared(), nullptr };
    }
};

void BM_Load(benchmark::State &state)
{
    Setup setup;
    for (auto _ : state) {
        DictationHistoryStore store(setup.services());
        const auto projection = QCoro::waitFor(store.setUser(setup.user, false));
        benchmark::DoNotOptimize(projection.items.size());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_AddAndSave(benchmark::State &state)
{
    Setup setup;
    DictationHistoryStore store(setup.services());
    QCoro::waitFor(store.setUser(setup.user, false));
    int n = 0;
    for (auto _ : state) {
        const auto projection = QCoro::waitFor(store.addItem(realisticItem(--n, SystemClock::shared().now())));
        benchmark::DoNotOptimize(projection.items.size());
    }
}
BENCHMARK(BM_AddAndSave)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_StatisticsPass(benchmark::State &state)
{
    const QDateTime now = SystemClock::shared().now();
    const QList<DictationItem> items = realisticHistory(now);
    for (auto _ : state) {
        const auto projection = DictationHistoryProjection::make(items, now, nullptr);
        benchmark::DoNotOptimize(projection.homeSummary.totalWords);
    }
}
BENCHMARK(BM_StatisticsPass)->Unit(benchmark::kMillisecond);

// The main thread's own time (its CPU time, which other busy threads do not inflate) of a
// change: the call up to its hand-off to the store, then apply() of the returned projection.
double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

template <typename Change>
void measureMainThreadShare(benchmark::State &state, DictationHistory &history, Change change)
{
    double callSeconds = 0;
    double applySeconds = 0;
    for (auto _ : state) {
        double started = threadSeconds();
        auto task = change();
        const double call = threadSeconds() - started;
        const auto projection = QCoro::waitFor(std::move(task));
        started = threadSeconds();
        history.apply(projection);
        const double apply = threadSeconds() - started;
        callSeconds += call;
        applySeconds += apply;
        state.SetIterationTime(call + apply);
    }
    state.counters["call_us"] = benchmark::Counter(callSeconds * 1e6 / double(state.iterations()));
    state.counters["apply_us"] = benchmark::Counter(applySeconds * 1e6 / double(state.iterations()));
}

void BM_AddMainThreadShare(benchmark::State &state)
{
    Setup setup;
    DictationHistory history(setup.services());
    QCoro::waitFor(history.setUser(setup.user, false));
    int n = 0;
    measureMainThreadShare(
        state, history, [&] { return history.store().addItem(realisticItem(--n, SystemClock::shared().now())); });
}
BENCHMARK(BM_AddMainThreadShare)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// The same for a replace, whose visible list keeps its length.
void BM_ReplaceMainThreadShare(benchmark::State &state)
{
    Setup setup;
    DictationHistory history(setup.services());
    QCoro::waitFor(history.setUser(setup.user, false));
    DictationItem last = setup.items.last();
    measureMainThreadShare(state, history, [&] {
        last.enhancedText += QLatin1Char('!');
        return history.store().replaceItem(last.id, last);
    });
}
BENCHMARK(BM_ReplaceMainThreadShare)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace

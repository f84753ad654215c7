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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>

// The start with a stored dictionary of 1,000,000 terms, as the program makes it: the store
// starts its background load and the dictionary page is made over it. Two figures:
// - shown: the main thread's time from the store's creation to the page made, after which
//   the window can show and the shortcuts work (target: at most 1 s);
// - usable: the wall time until the terms are in the store and in the page's sorted list,
//   with `take_in_ms`, the main thread's share of it at the end of the load (taking the loaded
//   terms in and the page's re-read and sort).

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

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct StoredDictionary {
    StoredDictionary()
        : env({ { QStringLiteral("XDG_DATA_HOME"), dir.path() },
            { QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8") } })
        , folders(env)
        , locale(env)
    {
        DictionaryStore store(folders, clock);
        QList<VocabularyTerm> terms;
        terms.reserve(millionTerms);
        const QDateTime start = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < millionTerms; ++i)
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

void BM_StartWithAMillionTerms(benchmark::State &state)
{
    StoredDictionary stored;
    double shownSeconds = 0;
    double takeInSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double started = threadSeconds();
        DictionaryStore store(stored.folders, stored.clock);
        store.loadInBackground();
        DictionaryPageViewModel page(
            store, stored.defaults, stored.locale, stored.chooser, stored.dir.path(), stored.flags, {});
        const double shown = double(wall.nsecsElapsed()) * 1e-9;
        const double mainBefore = threadSeconds() - started;
        QSignalSpy loaded(&store, &DictionaryStore::loadingChanged);
        if (!loaded.wait(120'000) || page.rows()->count() != millionTerms) {
            state.SkipWithError("the dictionary did not load");
            return;
        }
        state.SetIterationTime(double(wall.nsecsElapsed()) * 1e-9);
        shownSeconds += shown;
        // The main thread waited in between; what it ran is its share of taking the load in.
        takeInSeconds += threadSeconds() - started - mainBefore;
    }
    state.counters["shown_ms"] = benchmark::Counter(shownSeconds * 1e3 / double(state.iterations()));
    state.counters["take_in_ms"] = benchmark::Counter(takeInSeconds * 1e3 / double(state.iterations()));
}
BENCHMARK(BM_StartWithAMillionTerms)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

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
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// The dictionary page with a large dictionary: one keystroke in the search field (the query
// filters the sorted list with the locale's containment test and the list model takes the
// rows), a change of order (a full sort), and a 50,000-rule import merged, saved and shown.
// Targets: a keystroke under 16 ms median with 10,000 entries; the import under 1 s.

namespace {

using namespace lirwen;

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
        QCoreApplication::processEvents(); // the page re-reads the store once
        benchmark::DoNotOptimize(p->page.rows()->count());
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import50000Rules)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

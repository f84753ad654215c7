#include "onboarding/LanguageSettingsViewModel.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QQuickItem>
#include <benchmark/benchmark.h>

// The onboarding steps: each step's first frame (the view built with its model and drawn
// once), and one keystroke in the language search to the next frame drawn.
// Targets: a first frame under 100 ms median; a keystroke to its frame under 16 ms median.

namespace {

using namespace lirwen;
using namespace lirwen::test;

const SnapshotCatalog &catalog()
{
    static const SnapshotCatalog instance = snapshotCatalog();
    return instance;
}

void firstFrame(benchmark::State &state, const char *viewName, const char *caseName)
{
    const SnapshotView *view = catalog().view(QString::fromLatin1(viewName));
    const SnapshotCase *found = view ? SnapshotCatalog::findCase(*view, QString::fromLatin1(caseName)) : nullptr;
    if (!found) {
        state.SkipWithError("no such view case");
        return;
    }
    for (auto _ : state) {
        auto snapshot = SnapshotCatalog::open(*view, *found, {});
        benchmark::DoNotOptimize(snapshot->grab());
        state.PauseTiming();
        snapshot.reset();
        state.ResumeTiming();
    }
}

BENCHMARK_CAPTURE(firstFrame, permissions, "onboarding.permissions", "neither")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstFrame, microphone, "onboarding.microphone", "silent")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstFrame, languages, "onboarding.languages", "english")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstFrame, shortcut, "onboarding.shortcut", "dark")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstFrame, learn, "onboarding.learn", "message")->Unit(benchmark::kMillisecond);

void languageKeystroke(benchmark::State &state)
{
    const SnapshotView *view = catalog().view(QStringLiteral("onboarding.languages"));
    auto snapshot = SnapshotCatalog::open(*view, *SnapshotCatalog::findCase(*view, QStringLiteral("english")), {});
    auto *model = snapshot->root()->property("viewModel").value<LanguageSettingsViewModel *>();
    if (!model) {
        state.SkipWithError("no language model");
        return;
    }
    const QStringList queries { QStringLiteral("g"), QStringLiteral("ge"), QStringLiteral("ger"), QString() };
    int next = 0;
    for (auto _ : state) {
        model->setSearchText(queries.at(next++ % queries.size()));
        snapshot->advance(16);
    }
}
BENCHMARK(languageKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

#include "../tests/snapshots/MainWindowFixture.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

// The main window offscreen at 1060 × 750 over the real home and history models: the
// dashboard's first frame (loading the view and rendering it), and "openSettings" posted until
// the settings card's first frame. Targets: medians under 150 ms and 100 ms.

namespace {

using namespace lirwen;

// The median of the iterations' times, in milliseconds, as the counter "median_ms".
class Medians {
public:
    void add(qint64 nsecs) { m_ms.push_back(double(nsecs) / 1e6); }
    void report(benchmark::State &state)
    {
        if (m_ms.empty())
            return;
        std::sort(m_ms.begin(), m_ms.end());
        state.counters["median_ms"] = m_ms[m_ms.size() / 2];
    }

private:
    std::vector<double> m_ms;
};
using namespace lirwen::test;

MainWindowFixture::Options signedIn()
{
    MainWindowFixture::Options options;
    options.metadata = { { QStringLiteral("first_name"), QStringLiteral("Ada") } };
    return options;
}

void DashboardFirstFrame(benchmark::State &state)
{
    Medians medians;
    for (auto _ : state) {
        state.PauseTiming();
        ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750) });
        auto *fixture = new MainWindowFixture(view.clock(), view.owner(), signedIn());
        const QVariantMap properties = fixture->properties();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("MainWindowStage"), properties)) {
            state.SkipWithError(view.problemText().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(view.grab());
        medians.add(timer.nsecsElapsed());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    medians.report(state);
}
BENCHMARK(DashboardFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);

void SettingsCardFirstFrame(benchmark::State &state)
{
    Medians medians;
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750) });
    auto *fixture = new MainWindowFixture(view.clock(), view.owner(), signedIn());
    if (!view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("MainWindowStage"), fixture->properties())) {
        state.SkipWithError(view.problemText().toUtf8().constData());
        return;
    }
    view.grab();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        fixture->notifications.post(Notifications::openSettings);
        benchmark::DoNotOptimize(view.grab());
        medians.add(timer.nsecsElapsed());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!view.item(QStringLiteral("settingsCard"))) {
            state.SkipWithError("no settings card");
            return;
        }
        state.PauseTiming();
        fixture->dashboard->closeSettings();
        view.advance(16);
        state.ResumeTiming();
    }
    medians.report(state);
}
BENCHMARK(SettingsCardFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

} // namespace

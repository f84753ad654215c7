#include "../tests/snapshots/MainWindowFixture.h"
#include "settings/SettingsPageViewModel.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QQuickItem>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <string>
#include <vector>

// The main window offscreen at 1060 × 750 over the real home and history models: the
// dashboard's first frame (loading the view and rendering it), "openSettings" posted until
// the settings card's first frame, each settings page's first frame in the card, and a
// keystroke in the language popover's search until the next frame. Targets: medians under
// 150 ms, 100 ms, 100 ms and 16 ms.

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

// Opens the card the way `open` does until its first frame, then closes it again, each
// iteration; `shown` tells the card came as asked.
void timeCardOpenings(benchmark::State &state, ViewSnapshot &view, MainWindowFixture &fixture,
    const std::function<void()> &open, const std::function<bool()> &shown)
{
    Medians medians;
    view.grab();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        open();
        benchmark::DoNotOptimize(view.grab());
        medians.add(timer.nsecsElapsed());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!shown()) {
            state.SkipWithError("the card did not show as asked");
            return;
        }
        state.PauseTiming();
        fixture.dashboard->closeSettings();
        view.advance(16);
        state.ResumeTiming();
    }
    medians.report(state);
}

void SettingsCardFirstFrame(benchmark::State &state)
{
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750) });
    auto *fixture = new MainWindowFixture(view.clock(), view.owner(), signedIn());
    if (!view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("MainWindowStage"), fixture->properties())) {
        state.SkipWithError(view.problemText().toUtf8().constData());
        return;
    }
    timeCardOpenings(
        state, view, *fixture, [fixture] { fixture->notifications.post(Notifications::openSettings); },
        [&view] { return view.item(QStringLiteral("settingsCard")) != nullptr; });
}
BENCHMARK(SettingsCardFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

// Each page is built afresh when its section is shown, so the card is closed between runs.
void SettingsPageFirstFrame(benchmark::State &state, const char *section)
{
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750) });
    MainWindowFixture::Options options = signedIn();
    // Quick Fix and Connectors are offered only with every feature.
    options.metadata.insert(QStringLiteral("full_access"), true);
    auto *fixture = new MainWindowFixture(view.clock(), view.owner(), options);
    if (!view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("MainWindowStage"), fixture->properties())) {
        state.SkipWithError(view.problemText().toUtf8().constData());
        return;
    }
    const QString name = QString::fromUtf8(section);
    timeCardOpenings(
        state, view, *fixture, [fixture, name] { fixture->dashboard->presentSettings(name); },
        [fixture, name] {
            const SettingsPageViewModel *page = fixture->dashboard->settingsPage();
            return page && page->selectedSectionName() == name;
        });
}
const bool settingsPagesRegistered = [] {
    for (const char *section : { "General", "Account", "Dictation", "Quick Fix", "Connectors", "System" })
        benchmark::RegisterBenchmark(
            (std::string("SettingsPageFirstFrame/") + section).c_str(), SettingsPageFirstFrame, section)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(15);
    return true;
}();

// A typed letter goes through the search field's key handling, the filter and the list.
void LanguageSearchKeystroke(benchmark::State &state)
{
    Medians medians;
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750) });
    auto *fixture = new MainWindowFixture(view.clock(), view.owner(), signedIn());
    if (!view.load(QStringLiteral("Lirwen.Snapshots"), QStringLiteral("MainWindowStage"), fixture->properties())) {
        state.SkipWithError(view.problemText().toUtf8().constData());
        return;
    }
    fixture->dashboard->presentSettings(QStringLiteral("Dictation"));
    view.advance(800);
    if (!view.click(QStringLiteral("languagesButton"))) {
        state.SkipWithError("no languages button");
        return;
    }
    view.advance(400);
    QQuickItem *search = view.item(QStringLiteral("languageSearch"));
    if (!search || !search->hasActiveFocus()) {
        state.SkipWithError("the language search has no focus");
        return;
    }
    const QList<std::pair<int, QString>> keys { { Qt::Key_G, QStringLiteral("g") }, { Qt::Key_E, QStringLiteral("e") },
        { Qt::Key_R, QStringLiteral("r") }, { Qt::Key_Backspace, QString() }, { Qt::Key_Backspace, QString() },
        { Qt::Key_Backspace, QString() } };
    int next = 0;
    for (auto _ : state) {
        const auto &[key, text] = keys.at(next++ % keys.size());
        QElapsedTimer timer;
        timer.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(view.window(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(view.window(), &release);
        benchmark::DoNotOptimize(view.grab());
        medians.add(timer.nsecsElapsed());
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    if (search->property("text").toString() != QString())
        state.SkipWithError("the typed letters did not reach the search");
    medians.report(state);
}
BENCHMARK(LanguageSearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

// The key path on the test display: from a key posted through XTest by another client to the
// coordinator's handler call, and how long a grabbed key holds the keyboard until our answer.
// Targets: median under 5 ms, 99th percentile under 20 ms. Needs an X display (DISPLAY or
// PELKO_TEST_DISPLAY); run it under scripts/with-test-services.sh.
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/x11/X11KeyEventSource.h"
#include "shortcuts/CharacterPaletteTerminator.h"
#include "shortcuts/ShortcutCoordinator.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

// Last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace lirwen;

namespace {

constexpr unsigned rightAlt = 108;

QByteArray displayName()
{
    const QByteArray test = qgetenv("PELKO_TEST_DISPLAY");
    return test.isEmpty() ? qgetenv("DISPLAY") : test;
}

double percentile(const std::vector<double> &values, double p)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5))];
}

// Dictation on Right Alt with a start that never records, so every press starts afresh.
struct KeyPath {
    UserDefaults defaults;
    NotificationCenter notifications;
    ShortcutStore store { defaults, notifications };
    X11KeyEventSource source { nullptr, displayName() };
    ShortcutEventMonitor monitor { source, store, notifications };
    CharacterPaletteTerminator palette;
    ShortcutCoordinator coordinator { store, defaults, notifications, SystemClock::shared(), monitor, palette };
    Display *poster = XOpenDisplay(displayName().constData());
    int starts = 0;
    int records = 0;

    KeyPath()
    {
        ShortcutCoordinator::Handlers handlers;
        handlers.onDictationStartRequested = [this] { ++starts; };
        coordinator.start(handlers);
        QObject::connect(&monitor, &ShortcutEventMonitor::eventHandled, [this] { ++records; });
        spinFor(300);
    }
    ~KeyPath()
    {
        if (poster)
            XCloseDisplay(poster);
    }
    bool ready() const { return poster && monitor.isTapRunning(); }
    static void spinFor(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    template <typename Done> static bool spinUntil(Done done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return done();
    }
    // Presses Right Alt; the seconds until the start handler ran, or a negative value.
    double pressToHandler()
    {
        const int before = starts;
        QElapsedTimer timer;
        timer.start();
        XTestFakeKeyEvent(poster, rightAlt, True, CurrentTime);
        XFlush(poster);
        const bool called = spinUntil([&] { return starts > before; });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const int recordsBefore = records;
        XTestFakeKeyEvent(poster, rightAlt, False, CurrentTime);
        XFlush(poster);
        spinUntil([&] { return records > recordsBefore; });
        // A typist's pace: hundreds of grabbed presses within one server millisecond made
        // Xvfb stop delivering keys at all.
        spinFor(5);
        return called ? seconds : -1;
    }
};

void runKeyPath(benchmark::State &state, bool frozenTime)
{
    static KeyPath path;
    if (!path.ready()) {
        state.SkipWithError("needs an X display with XInput 2.2 and XTest");
        return;
    }
    for (auto _ : state) {
        const double seconds = path.pressToHandler();
        if (seconds < 0) {
            state.SkipWithError("the handler was not called");
            return;
        }
        state.SetIterationTime(frozenTime ? double(path.source.lastFrozenFor().count()) / 1e6 : seconds);
    }
}

void BM_PostedKeyToHandler(benchmark::State &state)
{
    runKeyPath(state, false);
}

void BM_GrabbedKeyFrozenFor(benchmark::State &state)
{
    runKeyPath(state, true);
}

} // namespace

// One press a repetition: the statistics are over the presses.
static void onePressARepetition(benchmark::internal::Benchmark *benchmark)
{
    benchmark->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(200)
        ->ComputeStatistics("p99", [](const std::vector<double> &v) { return percentile(v, 0.99); })
        ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_PostedKeyToHandler)->Apply(onePressARepetition);
BENCHMARK(BM_GrabbedKeyFrozenFor)->Apply(onePressARepetition);

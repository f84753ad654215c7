#include "history/DesktopAppDisplayNameProvider.h"
#include "kit/ViewSetup.h"
#include "panel/PanelSession.h"
#include "panel/QtPanelWindow.h"
#include "panel/RecordingPanelManager.h"
#include "panel/RecordingPanelRootModel.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/x11/QtPasteboard.h"
#include "platform/xdg/XdgDesktopApplications.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

// The recording panel on the test X server: from assigning "recording" to the first frame that
// shows the capsule (target: median under 33 ms, 95th percentile under 100 ms), also at the
// first show of a new window, whose view is made then (made=0) or was made before (made=1);
// the process's CPU time of one waveform frame after a new level (target: under 4 ms); and the
// frames drawn while the panel is hidden and the levels keep coming (target: none).

namespace {

using namespace lirwen;

class NotFullScreen final : public FocusedWindowInspector {
public:
    bool isFocusedWindowFullScreen(const QRect &) const override { return false; }
};

class Idle final : public GlobalPointerMonitor {
public:
    void start() override { }
    void stop() override { }
    bool isStarted() const override { return false; }
};

class NoEscape final : public PanelEscapeMonitor {
public:
    void setOnEscape(std::function<void()>) override { }
    void start() override { }
    void stop() override { }
};

// An engine prepared for views before any view is made on it.
struct ViewEngine {
    ViewEngine() { prepareViewEngine(engine, SystemClock::shared()); }
    QQmlEngine engine;
};

struct Panel {
    Panel()
    {
        QObject::connect(
            &window.window(), &QQuickWindow::frameSwapped, &window.window(), [this] { ++frames; },
            Qt::DirectConnection);
    }

    // Runs the event loop, blocked rather than spinning (the CPU figure counts only work), until
    // a frame after `since` was shown, or the time runs out.
    bool waitForFrame(int since, int timeoutMs = 2000)
    {
        if (frames.load() > since)
            return true;
        QEventLoop loop;
        const auto shown = QObject::connect(
            &window.window(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        if (frames.load() <= since)
            loop.exec();
        QObject::disconnect(shown);
        return frames.load() > since;
    }

    ViewEngine views;
    ManualPanelSession session;
    NotificationCenter notifications;
    QtPasteboard pasteboard;
    XdgDesktopApplications applications;
    DesktopAppDisplayNameProvider appNames { applications };
    RecordingPanelRootModel model { session, notifications, SystemClock::shared(),
        { pasteboard, QString(), appNames } };
    QtPanelWindow window { views.engine, model };
    QtPanelScreens screens;
    NotFullScreen inspector;
    DesktopEvents desktop;
    Idle pointer;
    NoEscape escape;
    RecordingPanelManager manager { session, { window, screens, inspector, desktop, pointer, escape } };
    std::atomic<int> frames { 0 };
};

Panel &panel()
{
    static Panel *shared = new Panel; // one window for the whole run, as in the application
    return *shared;
}

bool onTestDisplay(benchmark::State &state)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb") && panel().window.loadContent())
        return true;
    state.SkipWithError("needs the test X server (PELKO_TEST_DISPLAY)");
    return false;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * double(values.size())))];
}

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_RecordingToFirstFrame(benchmark::State &state)
{
    if (!onTestDisplay(state))
        return;
    Panel &p = panel();
    for (auto _ : state) {
        p.session.setSessionState(RecordingSessionState::idle());
        QCoreApplication::processEvents();
        p.session.setAudio({ 0.4 });
        const int before = p.frames.load();
        QElapsedTimer timer;
        timer.start();
        p.session.setSessionState(RecordingSessionState::recording());
        if (!p.waitForFrame(before)) {
            state.SkipWithError("no frame within 2 s");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_RecordingToFirstFrame)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(40)
    ->ComputeStatistics("p95", [](const std::vector<double> &v) { return percentile(v, 0.95); })
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_FirstShowToFirstFrame(benchmark::State &state)
{
    if (!onTestDisplay(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Panel>();
        if (state.range(0) != 0)
            p->window.loadContent();
        p->session.setAudio({ 0.4 });
        QCoreApplication::processEvents();
        const int before = p->frames.load();
        QElapsedTimer timer;
        timer.start();
        p->session.setSessionState(RecordingSessionState::recording());
        if (!p->waitForFrame(before)) {
            state.SkipWithError("no frame within 2 s");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        p.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstShowToFirstFrame)
    ->ArgName("made")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_WaveformFrameCpu(benchmark::State &state)
{
    if (!onTestDisplay(state))
        return;
    Panel &p = panel();
    p.session.setSessionState(RecordingSessionState::idle());
    QCoreApplication::processEvents();
    p.session.setSessionState(RecordingSessionState::recording());
    p.waitForFrame(p.frames.load());
    double level = 0.1;
    for (auto _ : state) {
        level = level > 0.9 ? 0.1 : level + 0.13;
        const int before = p.frames.load();
        const double cpu = processCpuSeconds();
        p.session.setAudio({ level });
        if (!p.waitForFrame(before)) {
            state.SkipWithError("no frame within 2 s");
            return;
        }
        state.SetIterationTime(processCpuSeconds() - cpu);
    }
}
BENCHMARK(BM_WaveformFrameCpu)
    ->UseManualTime()
    ->Iterations(50)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

void BM_FramesWhileHidden(benchmark::State &state)
{
    if (!onTestDisplay(state))
        return;
    Panel &p = panel();
    int hiddenFrames = 0;
    for (auto _ : state) {
        p.session.setSessionState(RecordingSessionState::idle());
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int before = p.frames.load();
        QElapsedTimer timer;
        timer.start();
        double level = 0.1;
        while (timer.elapsed() < 500) {
            level = level > 0.9 ? 0.1 : level + 0.2;
            p.session.setAudio({ level });
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16);
        }
        hiddenFrames += p.frames.load() - before;
    }
    state.counters["frames_while_hidden"] = hiddenFrames;
}
BENCHMARK(BM_FramesWhileHidden)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Press of the dictation shortcut to the first captured frame reaching the recorder, through
// the session controller of the dictation harness with the real context capture of the test
// desktop (run under scripts/with-test-services.sh), in a program that is itself on the
// accessibility bus, as Pelko is. Focused: xterm, a GTK entry, and a window of no toolkit
// (xev). Target: each under 50 ms median, the first dictation into a window and the later
// ones alike.
#include "dictation/AppContextCaptureService.h"
#include "dictation/BrowserURLService.h"
#include "platform/AccessibilityClient.h"
#include "platform/DesktopBackends.h"
#include "platform/Workspace.h"
#include "support/BenchFields.h"
#include "support/DictationHarness.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace lirwen;

namespace {

constexpr int altR = 108; // the dictation shortcut of the default bindings

struct Desktop {
    DesktopWindows windows = makeDesktopWindows(qEnvironmentVariable("PELKO_TEST_DISPLAY"), [] { return true; });
    std::unique_ptr<AccessibilityClient> client = makeAccessibilityClient();
    BrowserURLService browsers { *client, *windows.workspace, *windows.applications };
    AppContextCaptureService capture { *windows.workspace, *client, browsers, *windows.applications };

    // By its process, or by its window's title where the window names no process.
    bool waitForFrontmost(qint64 pid, const QString &title)
    {
        return test::waitUntil(
            [&] {
                const auto front = windows.workspace->frontmostApplication();
                return front
                    && (front->processIdentifier ? *front->processIdentifier == pid
                                                 : windows.workspace->windowTitle(front->windowId) == title);
            },
            10'000);
    }
};

// A program of the test display, ended with the benchmark.
class DisplayProgram {
public:
    DisplayProgram(const QString &program, const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("PELKO_TEST_DISPLAY"));
        m_process.setProcessEnvironment(env);
        m_process.start(program, arguments);
        m_process.waitForStarted(10'000);
    }
    ~DisplayProgram()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
};

bool desktopMissing(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("PELKO_TEST_DISPLAY") || qEnvironmentVariable("PELKO_TEST_ATSPI") != u"1") {
        state.SkipWithError("needs the test desktop: run under scripts/with-test-services.sh");
        return true;
    }
    return false;
}

// Argument 0: xterm; 1: a GTK entry; 2: xev, a window of no toolkit.
void BM_PressToFirstFrame(benchmark::State &state)
{
    if (desktopMissing(state))
        return;
    std::unique_ptr<DisplayProgram> program;
    std::unique_ptr<BenchFields> fields;
    qint64 pid = 0;
    switch (state.range(0)) {
    case 0:
        program = std::make_unique<DisplayProgram>(
            QStringLiteral("xterm"), QStringList { QStringLiteral("-title"), QStringLiteral("Pelko bench xterm") });
        pid = program->pid();
        break;
    case 1:
        fields = std::make_unique<BenchFields>();
        fields->command("set first I met Jon today");
        fields->command("focus first");
        pid = fields->pid();
        break;
    default:
        program = std::make_unique<DisplayProgram>(QStringLiteral("xev"), QStringList {});
        pid = program->pid();
        break;
    }
    // On the accessibility bus, as the program is.
    QAccessible::isActive();
    Desktop desktop;
    // xev's window names neither its process nor a class.
    const QString title = state.range(0) == 2 ? QStringLiteral("Event Tester") : QString();
    if (!pid || !desktop.waitForFrontmost(pid, title)) {
        state.SkipWithError("the program did not take the focus");
        return;
    }
    test::RecordingServiceRig r;
    test::DictationHarness h(r, &SystemClock::shared());
    h.realCapture = [&desktop] { return desktop.capture.captureContext(); };
    h.vm->setShortcutsEnabled(true);
    h.vm->installShortcutHandlers();
    double captureMs = 0;
    for (auto _ : state) {
        const auto pressed = std::chrono::steady_clock::now();
        h.keySource.press(altR);
        if (!test::waitUntil([&] { return r.rig.capture->isRunning(); }, 30'000) || !r.rig.capture->play(512)) {
            state.SkipWithError("the recording did not start");
            return;
        }
        const auto firstFrame = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(firstFrame - pressed).count());
        test::waitUntil([&] { return h.vm->context().has_value(); }, 30'000);
        captureMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
        h.vm->cancelRecording();
        test::waitUntil([&] { return !r.rig.capture->isRunning(); }, 5000);
        h.keySource.release(altR);
        test::waitUntil([] { return false; }, 300); // past the double-tap window
    }
    state.counters["context_ms"] = captureMs / double(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "xterm" : state.range(0) == 1 ? "GTK entry" : "xev");
}
BENCHMARK(BM_PressToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

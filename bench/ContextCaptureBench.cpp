// The cost of a context capture and of reading the text before the caret, against the GTK
// fields fixture on the test desktop (run under scripts/with-test-services.sh). Targets:
// captureContext() under 30 ms median; precedingText of a 500,000-character text view under
// 150 ms median.
#include "dictation/AppContextCaptureService.h"
#include "dictation/BrowserURLService.h"
#include "platform/AccessibilityClient.h"
#include "platform/DesktopBackends.h"
#include "support/BenchFields.h"

#include <QCoroTask>
#include <QDeadlineTimer>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace lirwen;

namespace {

struct Desktop {
    DesktopWindows windows = makeDesktopWindows(qEnvironmentVariable("PELKO_TEST_DISPLAY"), [] { return true; });
    std::unique_ptr<AccessibilityClient> client = makeAccessibilityClient();
    BrowserURLService browsers { *client, *windows.workspace, *windows.applications };
    AppContextCaptureService capture { *windows.workspace, *client, browsers, *windows.applications };

    // The capture once the fixture's field has the focus.
    std::optional<AppContext> waitForFocus(qint64 pid)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            AppContext context = QCoro::waitFor(capture.captureContext());
            if (context.pasteTargetSnapshot && context.pasteTargetSnapshot->processIdentifier == pid
                && context.pasteTargetSnapshot->focusedElement)
                return context;
            QThread::msleep(200);
        }
        return std::nullopt;
    }
};

bool desktopMissing(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("PELKO_TEST_DISPLAY") || qEnvironmentVariable("PELKO_TEST_ATSPI") != u"1") {
        state.SkipWithError("needs the test desktop: run under scripts/with-test-services.sh");
        return true;
    }
    return false;
}

void BM_CaptureContext(benchmark::State &state)
{
    if (desktopMissing(state))
        return;
    BenchFields fields;
    Desktop desktop;
    fields.command("set first I met Jon today");
    fields.command("focus first");
    fields.command("select first 6 9");
    if (!fields.ready() || !desktop.waitForFocus(fields.pid())) {
        state.SkipWithError("the fixture did not take the focus");
        return;
    }
    for (auto _ : state) {
        AppContext context = QCoro::waitFor(desktop.capture.captureContext());
        benchmark::DoNotOptimize(context.selectedText);
    }
}
BENCHMARK(BM_CaptureContext)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_PrecedingTextOfALongTextView(benchmark::State &state)
{
    if (desktopMissing(state))
        return;
    BenchFields fields;
    Desktop desktop;
    fields.focusLongText(500000);
    const auto context = fields.ready() ? desktop.waitForFocus(fields.pid()) : std::nullopt;
    if (!context) {
        state.SkipWithError("the fixture did not take the focus");
        return;
    }
    for (auto _ : state) {
        const auto preceding = context->pasteTargetSnapshot->precedingText(500000);
        if (!preceding || preceding->size() != 500000) {
            state.SkipWithError("the text before the caret was not read whole");
            return;
        }
        benchmark::DoNotOptimize(preceding);
    }
}
BENCHMARK(BM_PrecedingTextOfALongTextView)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

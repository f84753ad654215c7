// The cost of a paste and of a whole dictation insertion, against the GTK fields fixture on
// the test desktop (run under scripts/with-test-services.sh). Targets: pasteText from call to
// outcome under 25 ms median; handleDictation with 100,000 characters before the caret under
// 120 ms median.
#include "dictation/AppContextCaptureService.h"
#include "dictation/AssistantHandoff.h"
#include "dictation/BrowserURLService.h"
#include "dictation/RecordingActionHandler.h"
#include "platform/AccessibilityClient.h"
#include "platform/DesktopBackends.h"
#include "platform/KeyEventPoster.h"
#include "platform/Pasteboard.h"
#include "platform/PostedKeyLedger.h"
#include "support/BenchFields.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace lirwen;

namespace {

struct Desktop {
    DesktopWindows windows = makeDesktopWindows(qEnvironmentVariable("PELKO_TEST_DISPLAY"), [] { return true; });
    std::unique_ptr<AccessibilityClient> client = makeAccessibilityClient();
    BrowserURLService browsers { *client, *windows.workspace, *windows.applications };
    AppContextCaptureService capture { *windows.workspace, *client, browsers, *windows.applications };
    PostedKeyLedger ledger { SystemClock::shared() };
    // The main points DISPLAY at the test display.
    std::unique_ptr<KeyEventPoster> poster = makeKeyPoster(ledger);
    std::unique_ptr<Pasteboard> pasteboard = makePasteboard();
    PasteEngine engine { *pasteboard, *poster, SystemClock::shared() };
    NoAssistantHandoff assistant;
    RecordingActionHandler handler { engine, *poster, SystemClock::shared(), assistant };

    std::optional<AppContext> waitForFocus(qint64 pid)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            AppContext context = QCoro::waitFor(capture.captureContext());
            if (context.pasteTargetSnapshot && context.pasteTargetSnapshot->processIdentifier == pid
                && context.pasteTargetSnapshot->focusedElement && poster->focusedWindowProcess() == pid)
                return context;
            QThread::msleep(200);
        }
        return std::nullopt;
    }
};

bool desktopMissing(benchmark::State &state)
{
    if (qEnvironmentVariableIsEmpty("PELKO_TEST_DISPLAY") || qEnvironmentVariable("PELKO_TEST_ATSPI") != u"1"
        || QGuiApplication::platformName() != u"xcb") {
        state.SkipWithError("needs the test desktop: run under scripts/with-test-services.sh");
        return true;
    }
    return false;
}

void BM_PasteText(benchmark::State &state)
{
    if (desktopMissing(state))
        return;
    BenchFields fields;
    Desktop desktop;
    fields.command("focus first");
    if (!fields.ready() || !desktop.waitForFocus(fields.pid())) {
        state.SkipWithError("the fixture did not take the focus");
        return;
    }
    for (auto _ : state) {
        const PasteOutcome outcome = QCoro::waitFor(desktop.engine.pasteText(QStringLiteral("x"), std::nullopt));
        if (!outcome.success) {
            state.SkipWithError("the fixture did not read the paste");
            return;
        }
    }
}
BENCHMARK(BM_PasteText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

void BM_HandleDictationAfterALongText(benchmark::State &state)
{
    if (desktopMissing(state))
        return;
    BenchFields fields;
    Desktop desktop;
    fields.focusLongText(100000);
    const auto context = fields.ready() ? desktop.waitForFocus(fields.pid()) : std::nullopt;
    if (!context) {
        state.SkipWithError("the fixture did not take the focus");
        return;
    }
    RecordingSessionResult result;
    result.transcript = result.processedTranscript = QStringLiteral("x");
    result.deleteBefore = 0;
    for (auto _ : state) {
        const PasteOutcome outcome = QCoro::waitFor(desktop.handler.handleDictation(result, *context, false));
        if (!outcome.success) {
            state.SkipWithError("the fixture did not read the paste");
            return;
        }
    }
}
BENCHMARK(BM_HandleDictationAfterALongText)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

// pelko-insert: inserts TEXT at the caret of the focused window of $DISPLAY as a finished
// dictation would: captures the application context, then runs the action handler's
// handleDictation with what the options say the backend answered. Prints one JSON object:
// {"success", "text", "serverDeletionRejected"}.
//
//   --delay SECONDS            wait before capturing (time to focus another window)
//   --auto-submit              press Return after a successful paste (hands-free mode)
//   --delete-before N          the backend asks to delete N characters before the caret
//   --sent-context TEXT        the text before the caret sent with the request
//   --retro TARGET REPLACEMENT SUFFIX
//                              the backend proposes to replace TARGET, followed by SUFFIX
//                              before the caret, with REPLACEMENT
//
// Exits 0 when the text went in, 1 when it did not (the text would go to the fallback card),
// 2 on bad arguments.
#include "ToolDesktop.h"
#include "ToolSupport.h"
#include "dictation/AppContextCaptureService.h"
#include "dictation/AssistantHandoff.h"
#include "dictation/BrowserURLService.h"
#include "dictation/RecordingActionHandler.h"
#include "platform/AccessibilityClient.h"
#include "platform/DesktopBackends.h"
#include "platform/KeyEventPoster.h"
#include "platform/Pasteboard.h"
#include "platform/PostedKeyLedger.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

using namespace lirwen;

namespace {

int usage(const char *message)
{
    std::fprintf(stderr,
        "pelko-insert: %s\nusage: pelko-insert [--delay SECONDS] [--auto-submit] [--delete-before N] "
        "[--sent-context TEXT] [--retro TARGET REPLACEMENT SUFFIX] TEXT\n",
        message);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (!tools::useX11Platform("pelko-insert"))
        return 1;
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    double delay = 0;
    bool autoSubmit = false;
    RecordingSessionResult result;
    std::optional<QString> text;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--delay") {
            if (!tools::readDelay(args, i, delay))
                return usage("--delay takes a number of seconds");
        } else if (args[i] == u"--auto-submit") {
            autoSubmit = true;
        } else if (args[i] == u"--delete-before" && i + 1 < args.size()) {
            bool ok = false;
            result.deleteBefore = args[++i].toInt(&ok);
            if (!ok)
                return usage("--delete-before takes a whole number");
        } else if (args[i] == u"--sent-context" && i + 1 < args.size()) {
            result.sentPrecedingContext = args[++i];
        } else if (args[i] == u"--retro" && i + 3 < args.size()) {
            result.retroactiveEdit = RetroactiveEditPayload { args[i + 1], args[i + 2], args[i + 3] };
            i += 3;
        } else if (!text && !args[i].startsWith(u"--")) {
            text = args[i];
        } else {
            return usage("unknown argument");
        }
    }
    if (!text)
        return usage("no text");
    result.transcript = *text;
    result.processedTranscript = *text;
    tools::sleepSeconds(delay);

    const DesktopWindows windows = makeDesktopWindows(qEnvironmentVariable("DISPLAY"), [] { return true; });
    const std::unique_ptr<AccessibilityClient> client = makeAccessibilityClient();
    if (!client->isAvailable())
        std::fprintf(stderr, "pelko-insert: no accessibility bus is reachable; the text before the caret is absent\n");
    BrowserURLService browsers(*client, *windows.workspace, *windows.applications);
    AppContextCaptureService capture(*windows.workspace, *client, browsers, *windows.applications);
    const AppContext context = QCoro::waitFor(capture.captureContext());

    PostedKeyLedger ledger(SystemClock::shared());
    const std::unique_ptr<KeyEventPoster> poster = makeKeyPoster(ledger);
    const std::unique_ptr<Pasteboard> pasteboard = makePasteboard();
    PasteEngine engine(*pasteboard, *poster, SystemClock::shared());
    NoAssistantHandoff assistant;
    RecordingActionHandler handler(engine, *poster, SystemClock::shared(), assistant);
    const PasteOutcome outcome = QCoro::waitFor(handler.handleDictation(result, context, autoSubmit));
    for (int waited = 0; engine.hasPendingRestore() && waited < 3000; waited += 20)
        tools::spin(20);
    // A scheduled Return, and the keys and clipboard answers still on their way.
    tools::spin(int(PasteEngine::returnKeyDelay.count()) + 100);

    const QJsonObject out { { "success", outcome.success }, { "text", outcome.text },
        { "serverDeletionRejected", outcome.serverDeletionRejected } };
    printJSONLine(out);
    return outcome.success ? 0 : 1;
}

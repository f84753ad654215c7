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
#include "platform/glib/DefaultMainContext.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

using namespace lirwen;

namespace {

constexpr const char *usage = "usage: pelko-insert [--delay SECONDS] [--auto-submit] [--delete-before N] "
                              "[--sent-context TEXT] [--retro TARGET REPLACEMENT SUFFIX] TEXT\n";

} // namespace

int main(int argc, char **argv)
{
    if (!tools::useX11Platform("pelko-insert"))
        return 1;
    // libatspi's replies are served on a thread of their own, not on the GUI thread.
    lirwen::DefaultMainContext::leaveToOwnThread();
    QGuiApplication app(argc, argv);
    lirwen::DefaultMainContext::start();
    QStringList arguments = app.arguments();
    std::optional<QStringList> retro;
    if (!takeOptionWithValues(arguments, QStringLiteral("--retro"), 3, retro))
        return usageError(usage, QStringLiteral("--retro takes TARGET, REPLACEMENT and SUFFIX"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Inserts a text at the caret as a finished dictation would."));
    const QCommandLineOption delay = delayOption();
    const QCommandLineOption autoSubmitOption(
        QStringLiteral("auto-submit"), QStringLiteral("Press Return after a successful paste (hands-free mode)."));
    const QCommandLineOption deleteBeforeOption(QStringLiteral("delete-before"),
        QStringLiteral("The backend asks to delete N characters before the caret."), QStringLiteral("N"));
    const QCommandLineOption sentContextOption(QStringLiteral("sent-context"),
        QStringLiteral("The text before the caret sent with the request."), QStringLiteral("TEXT"));
    const QCommandLineOption retroOption(QStringLiteral("retro"),
        QStringLiteral(
            "The backend proposes to replace TARGET, followed by SUFFIX before the caret, with REPLACEMENT."),
        QStringLiteral("TARGET REPLACEMENT SUFFIX"));
    parser.addOptions({ delay, autoSubmitOption, deleteBeforeOption, sentContextOption, retroOption });
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The dictated text."));
    if (const auto status = parseToolArguments(parser, arguments, usage))
        return *status;
    const std::optional<double> delaySeconds = readDelay(parser, delay, usage);
    if (!delaySeconds)
        return usageStatus;
    RecordingSessionResult result;
    if (parser.isSet(deleteBeforeOption)) {
        bool ok = false;
        result.deleteBefore = parser.value(deleteBeforeOption).toInt(&ok);
        if (!ok)
            return usageError(usage, QStringLiteral("--delete-before takes a whole number"));
    }
    result.sentPrecedingContext = optionValue(parser, sentContextOption);
    if (retro)
        result.retroactiveEdit = RetroactiveEditPayload { retro->at(0), retro->at(1), retro->at(2) };
    const QStringList texts = parser.positionalArguments();
    if (texts.size() != 1)
        return usageError(usage, texts.isEmpty() ? QStringLiteral("no text") : QStringLiteral("unknown argument"));
    result.transcript = texts.first();
    result.processedTranscript = texts.first();
    const bool autoSubmit = parser.isSet(autoSubmitOption);
    sleepSeconds(*delaySeconds);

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

// pelko-paste: pastes TEXT into the focused window of $DISPLAY as a dictation would (or types
// it), waits for the user's clipboard to come back and prints one JSON object:
// {"success", "chord", "readAfterMs", "restoredAfterMs"}; chord is null when typing, the times
// are null when they did not happen.
//
//   --delay SECONDS   wait before pasting (time to focus another window)
//   --type            type the text key by key instead of pasting it
//   --return          press Return 0.15 s after a successful paste
//
// Exits 0 when the text went in, 1 when it did not, 2 on bad arguments. The clipboard lives
// only as long as its owner on X11: without a clipboard manager the restored clipboard ends
// with this program.
#include "ToolDesktop.h"
#include "ToolSupport.h"
#include "insertion/PasteEngine.h"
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

constexpr const char *usage = "usage: pelko-paste [--delay SECONDS] [--type] [--return] TEXT\n";

QJsonValue milliseconds(const std::optional<Duration> &duration)
{
    if (!duration)
        return QJsonValue::Null;
    return std::chrono::duration<double, std::milli>(*duration).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (!tools::useX11Platform("pelko-paste"))
        return 1;
    // libatspi's replies are served on a thread of their own, not on the GUI thread.
    lirwen::DefaultMainContext::leaveToOwnThread();
    QGuiApplication app(argc, argv);
    lirwen::DefaultMainContext::start();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Pastes (or types) a text into the focused window."));
    const QCommandLineOption delay = delayOption();
    const QCommandLineOption typeOption(QStringLiteral("type"), QStringLiteral("Type the text key by key."));
    const QCommandLineOption returnOption(
        QStringLiteral("return"), QStringLiteral("Press Return 0.15 s after a successful paste."));
    parser.addOptions({ delay, typeOption, returnOption });
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text to paste."));
    if (const auto status = parseToolArguments(parser, app.arguments(), usage))
        return *status;
    const std::optional<double> delaySeconds = readDelay(parser, delay, usage);
    if (!delaySeconds)
        return usageStatus;
    const QStringList texts = parser.positionalArguments();
    if (texts.size() != 1)
        return usageError(usage, texts.isEmpty() ? QStringLiteral("no text") : QStringLiteral("unknown argument"));
    const QString text = texts.first();
    const bool type = parser.isSet(typeOption);
    const bool pressReturn = parser.isSet(returnOption);
    sleepSeconds(*delaySeconds);

    PostedKeyLedger ledger(SystemClock::shared());
    const std::unique_ptr<KeyEventPoster> poster = makeKeyPoster(ledger);
    const std::unique_ptr<Pasteboard> pasteboard = makePasteboard();
    PasteEngine engine(*pasteboard, *poster, SystemClock::shared());
    QJsonObject out;
    bool success = false;
    if (type) {
        success = engine.typeTextWithUnicodeEvents(text);
        out.insert("chord", QJsonValue::Null);
    } else {
        out.insert("chord", poster->pasteChordName());
        success = QCoro::waitFor(engine.pasteText(text, std::nullopt)).success;
        for (int waited = 0; engine.hasPendingRestore() && waited < 3000; waited += 20)
            tools::spin(20);
    }
    if (success && pressReturn) {
        engine.scheduleReturnKeyPress();
        tools::spin(int(PasteEngine::returnKeyDelay.count()) + 100);
    }
    tools::spin(50); // the last keys and clipboard answers leave before the connection closes
    out.insert("success", success);
    out.insert("readAfterMs", type ? QJsonValue::Null : milliseconds(engine.lastPasteTimes().readAfter));
    out.insert("restoredAfterMs", type ? QJsonValue::Null : milliseconds(engine.lastPasteTimes().restoredAfter));
    printJSONLine(out);
    return success ? 0 : 1;
}

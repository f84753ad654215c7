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

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

using namespace lirwen;

namespace {

int usage(const char *message)
{
    std::fprintf(stderr, "pelko-paste: %s\nusage: pelko-paste [--delay SECONDS] [--type] [--return] TEXT\n", message);
    return 2;
}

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
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    double delay = 0;
    bool type = false;
    bool pressReturn = false;
    std::optional<QString> text;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"--delay") {
            if (!tools::readDelay(args, i, delay))
                return usage("--delay takes a number of seconds");
        } else if (args[i] == u"--type") {
            type = true;
        } else if (args[i] == u"--return") {
            pressReturn = true;
        } else if (!text && !args[i].startsWith(u"--")) {
            text = args[i];
        } else {
            return usage("unknown argument");
        }
    }
    if (!text)
        return usage("no text");
    tools::sleepSeconds(delay);

    PostedKeyLedger ledger(SystemClock::shared());
    const std::unique_ptr<KeyEventPoster> poster = makeKeyPoster(ledger);
    const std::unique_ptr<Pasteboard> pasteboard = makePasteboard();
    PasteEngine engine(*pasteboard, *poster, SystemClock::shared());
    QJsonObject out;
    bool success = false;
    if (type) {
        success = engine.typeTextWithUnicodeEvents(*text);
        out.insert("chord", QJsonValue::Null);
    } else {
        out.insert("chord", poster->pasteChordName());
        success = QCoro::waitFor(engine.pasteText(*text, std::nullopt)).success;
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

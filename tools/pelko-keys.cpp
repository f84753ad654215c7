// pelko-keys: watches the keyboard of the X display as the program does and prints one JSON
// line per key event record: {"kind", "key" or "modifier", "previousModifiers",
// "currentModifiers", "previousKeys", "currentKeys", "swallowed"}. Keys are the program's
// own key codes, modifiers their stored names.
//
//   --settings FILE  the stored shortcuts of a settings file of the program (else the defaults)
//   --coordinator    runs the shortcut coordinator and prints one {"handler", "atMs"} line per
//                    handler call (assistant mode and quick fix allowed; a recording runs from
//                    a start to a stop)
//   --escape         an Escape key monitor that prints {"handler": "onEscape", "atMs"}
//   --recorder       the recorder's hook: every key is taken, none reaches an application
//
// "listening" goes to standard error once the keys are watched. Runs until ended.
#include "ToolSupport.h"
#include "platform/Clock.h"
#include "platform/DesktopBackends.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/KeyEventSource.h"
#include "platform/NotificationCenter.h"
#include "platform/PostedKeyLedger.h"
#include "shortcuts/CharacterPaletteTerminator.h"
#include "shortcuts/EscapeKeyMonitor.h"
#include "shortcuts/ShortcutCoordinator.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextStream>
#include <cstdio>
#include <memory>

using namespace lirwen;

namespace {

QJsonArray modifierNames(const ModifierSet &modifiers)
{
    QJsonArray out;
    for (const ModifierKey m : modifiers)
        out.append(rawValue(m));
    return out;
}

QJsonArray keyCodes(const std::set<qint64> &keys)
{
    QJsonArray out;
    for (const qint64 k : keys)
        out.append(k);
    return out;
}

QJsonObject describe(const ShortcutKeyEvent &event, bool swallowed)
{
    using Kind = ShortcutKeyEvent::Kind;
    static const char *const kinds[] = { "keyDown", "keyUp", "modifierDown", "modifierUp" };
    QJsonObject out { { "kind", QLatin1String(kinds[int(event.kind)]) } };
    if (event.kind == Kind::KeyDown || event.kind == Kind::KeyUp)
        out.insert("key", event.keyCode);
    else
        out.insert("modifier", rawValue(event.modifier));
    out.insert("previousModifiers", modifierNames(event.previousModifiers));
    out.insert("currentModifiers", modifierNames(event.currentModifiers));
    out.insert("previousKeys", keyCodes(event.previousKeys));
    out.insert("currentKeys", keyCodes(event.currentKeys));
    out.insert("swallowed", swallowed);
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr const char *usage = "usage: pelko-keys [--settings FILE] [--coordinator] [--escape] [--recorder]\n";
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the keyboard's key events as the program sees them."));
    const QCommandLineOption settingsOption(QStringLiteral("settings"),
        QStringLiteral("The stored shortcuts of this settings file (else the defaults)."), QStringLiteral("FILE"));
    const QCommandLineOption coordinatorOption(
        QStringLiteral("coordinator"), QStringLiteral("Runs the shortcut coordinator and prints its handler calls."));
    const QCommandLineOption escapeOption(
        QStringLiteral("escape"), QStringLiteral("Prints the calls of an Escape key monitor."));
    const QCommandLineOption recorderOption(
        QStringLiteral("recorder"), QStringLiteral("Takes every key, as the shortcut recorder does."));
    parser.addOptions({ settingsOption, coordinatorOption, escapeOption, recorderOption });
    if (const auto status = parseToolArguments(parser, app.arguments(), usage, Positionals::None))
        return *status;
    const QString settingsPath = parser.value(settingsOption);
    const bool withCoordinator = parser.isSet(coordinatorOption);
    const bool withEscape = parser.isSet(escapeOption);
    const bool withRecorder = parser.isSet(recorderOption);

    std::unique_ptr<UserDefaults> defaults = settingsPath.isEmpty()
        ? std::make_unique<UserDefaults>()
        : std::make_unique<JsonFileUserDefaults>(settingsPath);
    NotificationCenter notifications;
    ShortcutStore store(*defaults, notifications);
    SystemClock &clock = SystemClock::shared();
    PostedKeyLedger ledger(clock);
    const std::unique_ptr<KeyEventSource> source = makeKeySource(&ledger);
    ShortcutEventMonitor monitor(*source, store, notifications);
    CharacterPaletteTerminator palette;
    ShortcutCoordinator coordinator(store, *defaults, notifications, clock, monitor, palette);
    QElapsedTimer started;
    started.start();
    const auto printHandler = [&started](const char *name) {
        printJSONLine({ { "handler", QLatin1String(name) }, { "atMs", started.elapsed() } });
    };

    QObject::connect(&monitor, &ShortcutEventMonitor::eventHandled,
        [](const ShortcutKeyEvent &event, bool swallowed) { printJSONLine(describe(event, swallowed)); });

    bool recording = false;
    if (withCoordinator) {
        const auto handler = [&](const char *name, std::optional<bool> recordingAfter = std::nullopt) {
            return [&, name, recordingAfter] {
                printHandler(name);
                if (recordingAfter)
                    recording = *recordingAfter;
            };
        };
        ShortcutCoordinator::Handlers h;
        h.isRecording = [&recording] { return recording; };
        h.canUseAssistantMode = [] { return true; };
        h.canUseQuickFix = [] { return true; };
        h.onDictationStartRequested = handler("onDictationStartRequested", true);
        h.onDictationStopRequested = handler("onDictationStopRequested", false);
        h.onDictationHandsFreeRequested = handler("onDictationHandsFreeRequested");
        h.onHandsFreeStopRequested = handler("onHandsFreeStopRequested", false);
        h.onAssistantStartRequested = handler("onAssistantStartRequested", true);
        h.onAssistantPromotionRequested = handler("onAssistantPromotionRequested");
        h.onAssistantStopRequested = handler("onAssistantStopRequested", false);
        h.onAssistantHandsFreeRequested = handler("onAssistantHandsFreeRequested");
        h.onAssistantHandsFreeStopRequested = handler("onAssistantHandsFreeStopRequested", false);
        h.onHandsFreeReturnPressed = handler("onHandsFreeReturnPressed", false);
        h.onConversationShortcut = handler("onConversationShortcut");
        h.onQuickFix = handler("onQuickFix");
        h.onShowLastQuickFix = handler("onShowLastQuickFix");
        coordinator.start(h);
    } else {
        monitor.startTap();
    }
    if (!monitor.isTapRunning()) {
        std::fputs("pelko-keys: no X display with XInput 2.2\n", stderr);
        return 1;
    }
    EscapeKeyMonitor escape(monitor, [&] { printHandler("onEscape"); });
    if (withEscape)
        escape.start();
    if (withRecorder)
        monitor.setRecorderHandler([](const ShortcutKeyEvent &) {});
    std::fputs("listening\n", stderr);
    std::fflush(stderr);
    return app.exec();
}

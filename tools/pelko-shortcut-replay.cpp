// pelko-shortcut-replay: runs the shortcut intent engine over a timeline of key events read
// from standard input and prints the intents, one "SECONDS INTENT" line each.
//
// Input lines: "SECONDS down|up NAME", NAME a modifier by its stored name (rightOption,
// leftControl, function, ...) or a decimal virtual key code (36 is Return). Blank lines and
// lines starting with "#" are skipped. The bindings are those of the stored shortcuts: the
// fresh-install defaults, or the values of --defaults FILE (a JSON object keyed as the user
// defaults are, "shortcut.dictation" and so on, each value a stored shortcut as JSON or as
// the text of it; a settings file of the program is read too). Assistant mode and quick fix
// are allowed, Return auto-submit is on, and a recording runs from a start intent to a stop
// intent. Between events and after the last one the engine is advanced to each pending-stop
// deadline, as the coordinator's timer would.
#include "ToolSupport.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutIntentEngine.h"
#include "shortcuts/ShortcutStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>
#include <cmath>
#include <cstdio>

using namespace lirwen;

namespace {

struct UsageError {
    QString message;
};

void fail(const QString &message)
{
    throw UsageError { message };
}

// Fills the defaults from a JSON file: either keyed values, or a settings file of the program.
void loadDefaults(const QString &path, UserDefaults &defaults)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        fail(QStringLiteral("%1 is not a JSON object: %2").arg(path, error.errorString()));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() == QLatin1String("pelko-user-defaults")) {
        const QJsonObject values = root.value(QStringLiteral("values")).toObject();
        for (auto it = values.begin(); it != values.end(); ++it)
            defaults.set(it.key(), JsonFileUserDefaults::decodeValue(it.value()));
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        // Stored shortcuts are data: the JSON text of the shortcut.
        const QJsonValue v = it.value();
        if (v.isString())
            defaults.set(it.key(), v.toString().toUtf8());
        else if (v.isObject())
            defaults.set(it.key(), QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
        else
            fail(QStringLiteral("%1: the value of \"%2\" is neither a shortcut nor its text").arg(path, it.key()));
    }
}

struct Replay {
    ShortcutIntentEngine engine;
    ShortcutRuntimeContext context { false, true, true, true };
    QTextStream out { stdout };

    void print(Duration at, const QList<ShortcutIntent> &intents)
    {
        using Kind = ShortcutIntent::Kind;
        for (const ShortcutIntent &intent : intents) {
            out << QString::number(std::chrono::duration<double>(at).count(), 'f', 3) << ' ' << intent.name() << '\n';
            switch (intent.kind) {
            case Kind::StartDictation:
            case Kind::StartAssistant:
                context.isRecording = true;
                break;
            case Kind::StopDictation:
            case Kind::StopAssistant:
            case Kind::StopDictationHandsFree:
            case Kind::StopAssistantHandsFree:
                context.isRecording = false;
                break;
            default:
                break;
            }
        }
    }

    // The timer's firings up to `until`.
    void runTimerTo(Duration until)
    {
        while (const auto deadline = engine.pendingStopDeadline()) {
            if (*deadline > until)
                return;
            print(*deadline, engine.advance(*deadline));
        }
    }
};

constexpr const char *usage = "usage: pelko-shortcut-replay [--defaults FILE] < timeline\n";

int run(const QCommandLineParser &parser, const QCommandLineOption &defaultsOption)
{
    UserDefaults defaults;
    for (const QString &path : parser.values(defaultsOption))
        loadDefaults(path, defaults);
    NotificationCenter notifications;
    ShortcutStore store(defaults, notifications);
    Replay replay { ShortcutIntentEngine(ShortcutBindings::current(store)) };

    ModifierSet modifiers;
    std::set<qint64> keys;
    Duration last { 0 };
    QTextStream in(stdin);
    for (int lineNumber = 1; !in.atEnd(); ++lineNumber) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString where = QStringLiteral("line %1: ").arg(lineNumber);
        if (parts.size() != 3 || (parts[1] != QLatin1String("down") && parts[1] != QLatin1String("up")))
            fail(where + QStringLiteral("expected \"SECONDS down|up NAME\", got \"%1\"").arg(line));
        bool ok = false;
        const double seconds = parts[0].toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds < 0)
            fail(where + QStringLiteral("\"%1\" is not a time in seconds").arg(parts[0]));
        const Duration now = std::chrono::nanoseconds(std::llround(seconds * 1e9));
        if (now < last)
            fail(where + QStringLiteral("time goes backwards"));
        last = now;

        const bool down = parts[1] == QLatin1String("down");
        ShortcutKeyEvent event;
        event.previousModifiers = modifiers;
        event.previousKeys = keys;
        if (const auto modifier = fromRawValue<ModifierKey>(parts[2])) {
            event.kind = down ? ShortcutKeyEvent::Kind::ModifierDown : ShortcutKeyEvent::Kind::ModifierUp;
            event.modifier = *modifier;
            down ? void(modifiers.insert(*modifier)) : void(modifiers.erase(*modifier));
        } else {
            const qint64 code = parts[2].toLongLong(&ok);
            if (!ok || code < 0)
                fail(where + QStringLiteral("\"%1\" is neither a modifier name nor a key code").arg(parts[2]));
            event.kind = down ? ShortcutKeyEvent::Kind::KeyDown : ShortcutKeyEvent::Kind::KeyUp;
            event.keyCode = code;
            down ? void(keys.insert(code)) : void(keys.erase(code));
        }
        event.currentModifiers = modifiers;
        event.currentKeys = keys;

        replay.runTimerTo(now);
        replay.print(now, replay.engine.handle(event, now, replay.context));
    }
    replay.runTimerTo(Duration::max());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the shortcut intents of a timeline of key events."));
    const QCommandLineOption defaultsOption(QStringLiteral("defaults"),
        QStringLiteral("Stored shortcuts from this JSON file, instead of the defaults."), QStringLiteral("FILE"));
    parser.addOption(defaultsOption);
    if (const auto status = parseToolArguments(parser, app.arguments(), usage, Positionals::None))
        return *status;
    try {
        return run(parser, defaultsOption);
    } catch (const UsageError &error) {
        std::fprintf(stderr, "pelko-shortcut-replay: %s\n", qPrintable(error.message));
        return usageStatus;
    }
}

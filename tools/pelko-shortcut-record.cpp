// pelko-shortcut-record: records one shortcut for a named shortcut ("dictation",
// "assistantMode", "openChat", "quickFix", "showLastQuickFix") from the keyboard of the X
// display, as the settings' recorder field does: while it records, no key reaches any
// application. Stores it in the user's settings and prints its stored JSON.
//
//   --timeout SECONDS  give up after this long (default 30): exit 2, the keyboard let go
//   --settings FILE    a settings file other than the user's
//
// "recording" goes to standard error once the keyboard is taken. Exit 0 after a shortcut was
// stored, 2 on a time-out or bad arguments, 1 when the display gives no keys.
#include "ToolSupport.h"
#include "platform/AppFolders.h"
#include "platform/DesktopBackends.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/KeyEventSource.h"
#include "platform/NotificationCenter.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutRecorder.h"
#include "shortcuts/ShortcutStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace lirwen;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr const char *usage = "usage: pelko-shortcut-record NAME [--timeout SECONDS] [--settings FILE]\n"
                                  "NAME: dictation, assistantMode, openChat, quickFix or showLastQuickFix\n";
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Records one shortcut from the keyboard and stores it."));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
        QStringLiteral("Give up after this long (default 30)."), QStringLiteral("SECONDS"), QStringLiteral("30"));
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("A settings file other than the user's."), QStringLiteral("FILE"));
    parser.addOptions({ timeoutOption, settingsOption });
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The shortcut to record."));
    if (const auto status = parseToolArguments(parser, app.arguments(), usage))
        return *status;
    const QStringList names = parser.positionalArguments();
    const std::optional<ShortcutName> name
        = names.size() == 1 ? ShortcutName::fromRawValue(names.first()) : std::nullopt;
    const std::optional<double> timeoutSeconds = parseSeconds(parser.value(timeoutOption));
    if (!name || !timeoutSeconds || !(*timeoutSeconds > 0))
        return usageError(usage);
    QString settingsPath = parser.value(settingsOption);
    if (settingsPath.isEmpty())
        settingsPath = QDir(AppFolders::current().config()).filePath(QStringLiteral("settings.json"));

    JsonFileUserDefaults defaults(settingsPath);
    NotificationCenter notifications;
    ShortcutStore store(defaults, notifications);
    const std::unique_ptr<KeyEventSource> source = makeKeySource();
    ShortcutEventMonitor monitor(*source, store, notifications);
    monitor.startTap();
    if (!monitor.isTapRunning()) {
        std::fputs("the X display gives no keys (is DISPLAY set, with XInput 2.2?)\n", stderr);
        return 1;
    }
    auto recorder = std::make_unique<ShortcutRecorder>(*name, monitor, store);
    int exitCode = 2;
    QObject::connect(recorder.get(), &ShortcutRecorder::isMonitoringChanged, &app, [&] {
        if (recorder->isMonitoring())
            return;
        const auto stored = store.load(*name);
        std::fputs(stored ? stored->toJson().append('\n').constData() : "null\n", stdout);
        std::fflush(stdout);
        exitCode = 0;
        app.quit();
    });
    QTimer::singleShot(qint64(*timeoutSeconds * 1000), &app, [&] {
        std::fputs("no shortcut recorded in time\n", stderr);
        app.quit();
    });
    recorder->startMonitoring();
    std::fputs("recording\n", stderr);
    app.exec();
    // The hook goes with the recorder, the keyboard grab with the tap.
    recorder.reset();
    monitor.tearDownTap();
    if (!defaults.sync()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(settingsPath));
        return exitCode == 0 ? 1 : exitCode;
    }
    return exitCode;
}

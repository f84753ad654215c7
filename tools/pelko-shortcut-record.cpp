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
#include "platform/AppFolders.h"
#include "platform/DesktopBackends.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/KeyEventSource.h"
#include "platform/NotificationCenter.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutRecorder.h"
#include "shortcuts/ShortcutStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace lirwen;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    std::optional<ShortcutName> name;
    double timeoutSeconds = 30;
    QString settingsPath;
    bool usage = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool ok = false;
            timeoutSeconds = args[++i].toDouble(&ok);
            usage |= !ok || timeoutSeconds <= 0;
        } else if (args[i] == QLatin1String("--settings") && i + 1 < args.size()) {
            settingsPath = args[++i];
        } else if (!name && !args[i].startsWith(QLatin1Char('-'))) {
            name = ShortcutName::fromRawValue(args[i]);
            usage |= !name;
        } else {
            usage = true;
        }
    }
    if (usage || !name) {
        std::fputs("usage: pelko-shortcut-record NAME [--timeout SECONDS] [--settings FILE]\n"
                   "NAME: dictation, assistantMode, openChat, quickFix or showLastQuickFix\n",
            stderr);
        return 2;
    }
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
    QTimer::singleShot(qint64(timeoutSeconds * 1000), &app, [&] {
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

// pelko-mic-level [--seconds S]
//
// Runs onboarding's microphone meter on the sound server's default input for S seconds
// (default 5) and prints one JSON line for every change of the meter, with the seconds since
// the start: {"seconds","powerLevel","isMonitoring","authorizationDenied"}. On failure:
// {"error":"<message>"} and exit status 1.

#include "ToolSupport.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/MicrophoneInputLevelMonitor.h"
#include "platform/AudioDeviceList.h"
#include "platform/CaptureUnit.h"
#include "platform/DesktopBackends.h"
#include "platform/MicrophoneAccess.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

using namespace lirwen;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the microphone meter of onboarding as JSON lines."));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("How long to meter (default 5)."),
        QStringLiteral("S"), QStringLiteral("5"));
    parser.addOption(secondsOption);
    parser.process(app);
    bool ok = false;
    const double seconds = parser.value(secondsOption).toDouble(&ok);
    if (!ok || !(seconds > 0.0)) {
        printJSONLine({ { QStringLiteral("error"), QStringLiteral("--seconds must be a positive number.") } });
        return 1;
    }

    NotificationCenter center;
    const std::unique_ptr<AudioDeviceList> devices = makeAudioDevices(center);
    if (!devices->isConnected()) {
        printJSONLine({ { QStringLiteral("error"), QStringLiteral("The sound server is not reachable.") } });
        return 1;
    }
    UserDefaults defaults; // the system default input, whatever the program's settings choose
    AudioInputDeviceManager manager(*devices, center, defaults);
    const std::unique_ptr<MicrophoneAccess> access = makeMicrophoneAccess();
    MicrophoneInputLevelMonitor monitor(manager, *access, makeCaptureUnit, SystemClock::shared(), center);

    QElapsedTimer clock;
    clock.start();
    auto report = [&] {
        printJSONLine({ { QStringLiteral("seconds"), double(clock.elapsed()) / 1000.0 },
            { QStringLiteral("powerLevel"), monitor.powerLevel() },
            { QStringLiteral("isMonitoring"), monitor.isMonitoring() },
            { QStringLiteral("authorizationDenied"), monitor.authorizationDenied() } });
    };
    QObject::connect(&monitor, &MicrophoneInputLevelMonitor::powerLevelChanged, report);
    QObject::connect(&monitor, &MicrophoneInputLevelMonitor::isMonitoringChanged, report);
    QObject::connect(&monitor, &MicrophoneInputLevelMonitor::authorizationDeniedChanged, report);
    QTimer::singleShot(0, &app, [&monitor] {
        [](MicrophoneInputLevelMonitor &m) -> QCoro::Task<void> { co_await m.startMonitoring(); }(monitor);
    });
    QTimer::singleShot(int(seconds * 1000), &app, [&] {
        monitor.stopMonitoring();
        QCoreApplication::exit(0);
    });
    return app.exec();
}

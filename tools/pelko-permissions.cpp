// pelko-permissions [--request microphone|accessibility]
//
// Reads the two grants the way the program does (the default microphone opening through the
// sound server; the display's XTEST and XInput 2.2 and the accessibility bus, each bounded)
// and prints one JSON object: {"microphoneGranted": bool, "accessibilityGranted": bool,
// "checks": {"xtest": bool, "xinput2": bool, "accessibilityBus": bool}}. A request runs
// first, then a refresh. Exit status: 0 printed, 2 wrong usage.

#include "app/Permission.h"
#include "app/PermissionChecker.h"
#include "platform/AccessibilityTrust.h"
#include "platform/AudioDeviceList.h"
#include "platform/DesktopBackends.h"
#include "platform/Env.h"
#include "platform/MicrophoneAccess.h"
#include "platform/NotificationCenter.h"
#include "platform/SettingsOpener.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

using namespace lirwen;

namespace {

QCoro::Task<int> run(QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints the microphone and Accessibility grants as JSON."));
    parser.addHelpOption();
    const QCommandLineOption requestOption(QStringLiteral("request"),
        QStringLiteral("Asks for a grant first: microphone or accessibility."), QStringLiteral("permission"));
    parser.addOption(requestOption);
    if (!parser.parse(app.arguments()) || !parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText().isEmpty() ? parser.helpText() : parser.errorText()));
        co_return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        co_return 0;
    }
    std::optional<Permission> request;
    if (parser.isSet(requestOption)) {
        request = fromRawValue<Permission>(parser.value(requestOption));
        if (!request) {
            std::fputs("--request takes microphone or accessibility\n", stderr);
            co_return 2;
        }
    }

    const Env &env = ProcessEnv::shared();
    NotificationCenter center;
    const std::unique_ptr<AudioDeviceList> devices = makeAudioDevices(center);
    const std::unique_ptr<MicrophoneAccess> microphone = makeMicrophoneAccess();
    const std::unique_ptr<AccessibilityTrust> accessibility = makeAccessibilityTrust(env);
    const std::unique_ptr<SettingsOpener> settings = makeSettingsOpener(env);
    PermissionChecker checker(*microphone, *accessibility, *settings, env);
    if (request) {
        co_await checker.request(*request);
        checker.refresh();
    }

    const AccessibilityTrust::Checks &checks = checker.accessibilityChecks();
    const QJsonObject out {
        { QStringLiteral("microphoneGranted"), checker.microphoneGranted() },
        { QStringLiteral("accessibilityGranted"), checker.accessibilityGranted() },
        { QStringLiteral("checks"),
            QJsonObject { { QStringLiteral("xtest"), checks.xtest }, { QStringLiteral("xinput2"), checks.xinput2 },
                { QStringLiteral("accessibilityBus"), checks.accessibilityBus } } },
    };
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
    co_return 0;
}

QCoro::Task<void> runAndQuit(QCoreApplication &app)
{
    const int status = co_await run(app);
    QCoreApplication::exit(status);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelko-permissions"));
    QTimer::singleShot(0, &app, [&app] { runAndQuit(app); });
    return app.exec();
}

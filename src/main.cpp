#include "app/AppInfo.h"
#include "kit/ViewSetup.h"
#include "platform/FileLogSink.h"
#include "platform/Log.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    lirwen::prepareViewRendering();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Pelko"));
    QGuiApplication::setOrganizationName(QStringLiteral("Lirwen"));
    // Closing the last window never ends the program; only "Quit" does.
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const lirwen::AppInfo info = lirwen::AppInfo::main();
    QGuiApplication::setApplicationVersion(info.stringValue(lirwen::AppInfo::Key::Version).value_or(QString()));
    lirwen::Log::setSubsystem(
        info.bundleIdentifier() == QLatin1String("Unknown") ? QString() : info.bundleIdentifier());
    lirwen::Log::ensureFileSink();
    lirwen::loadKitFontsOrLog();
    lirwen::Log::info("main(_:_:)", QStringLiteral("Application finished launching"), QStringLiteral("system"),
        { { QStringLiteral("version"), QGuiApplication::applicationVersion() } });

    const int status = app.exec();
    if (auto *sink = lirwen::Log::fileSink())
        sink->flush();
    return status;
}

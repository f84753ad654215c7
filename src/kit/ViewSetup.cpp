#include "kit/ViewSetup.h"

#include "kit/FrameClock.h"

#include <QFontDatabase>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>

namespace lirwen {

void prepareViewRendering()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

QStringList kitFontPaths()
{
    return {
        QStringLiteral(":/Lirwen/Kit/fonts/Inter-Regular.otf"),
        QStringLiteral(":/Lirwen/Kit/fonts/Inter-Medium.otf"),
        QStringLiteral(":/Lirwen/Kit/fonts/Inter-SemiBold.otf"),
        QStringLiteral(":/Lirwen/Kit/fonts/Inter-Bold.otf"),
        QStringLiteral(":/Lirwen/Kit/fonts/MaterialIcons-Regular.ttf"),
    };
}

QStringList loadKitFonts(const QStringList &paths)
{
    QStringList failed;
    for (const QString &path : paths) {
        if (QFontDatabase::addApplicationFont(path) < 0)
            failed << path;
    }
    return failed;
}

void prepareViewEngine(QQmlEngine &engine, Clock &clock)
{
    // Qt 6.4 has no ":/qt/qml" default; our modules sit at qrc:/Lirwen/<Subsystem>.
    engine.addImportPath(QStringLiteral("qrc:/"));
    FrameClock::setClock(engine, clock);
}

} // namespace lirwen

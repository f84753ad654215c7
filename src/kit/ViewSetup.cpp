#include "kit/ViewSetup.h"

#include "kit/AccessibleTexts.h"
#include "kit/FrameClock.h"
#include "platform/Log.h"

#include <QFontDatabase>
#include <QQmlComponent>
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

void loadKitFontsOrLog()
{
    const QStringList failed = loadKitFonts();
    if (!failed.isEmpty()) {
        Log::error("loadKitFontsOrLog()", QStringLiteral("Fonts not loaded; the default family stands in"),
            LogCategory::ui, { { QStringLiteral("fonts"), failed.join(QLatin1Char(',')) } });
    }
}

void prepareViewEngine(QQmlEngine &engine, Clock &clock)
{
    // Qt 6.4 has no ":/qt/qml" default; our modules sit at qrc:/Lirwen/<Subsystem>.
    engine.addImportPath(QStringLiteral("qrc:/"));
    FrameClock::setClock(engine, clock);
    // The views' windows come after their engine.
    AccessibleTexts::installForAllWindows();
}

QObject *createView(QQmlEngine &engine, const QUrl &url, const QVariantMap &initialProperties)
{
    QQmlComponent component(&engine, url);
    QObject *view = component.isError() ? nullptr : component.createWithInitialProperties(initialProperties);
    if (component.isError() || !view) {
        delete view;
        Log::error("createView(_:_:_:)", QStringLiteral("View failed to load"), LogCategory::ui,
            { { QStringLiteral("view"), url.toString() }, { QStringLiteral("error"), component.errorString() } });
        return nullptr;
    }
    return view;
}

} // namespace lirwen

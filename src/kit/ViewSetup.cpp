#include "kit/ViewSetup.h"

#include "kit/AccessibleTexts.h"
#include "kit/FrameClock.h"
#include "platform/Log.h"

#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>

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

namespace {

// A compiled-in font is handed over as the bytes in the binary itself: given its qrc path, Qt
// would read it into memory once at the add and again for each face it opens.
int addFont(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(path);
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
}

} // namespace

QStringList loadKitFonts(const QStringList &paths)
{
    QStringList failed;
    for (const QString &path : paths) {
        if (addFont(path) < 0)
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

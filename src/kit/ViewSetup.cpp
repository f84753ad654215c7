#include "kit/ViewSetup.h"

#include "kit/AccessibleTexts.h"
#include "kit/FrameClock.h"
#include "platform/Env.h"
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFontDatabase>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QResource>
#include <QSGRendererInterface>

namespace lirwen {

void prepareViewRendering()
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

namespace {

// Read as Mesa's GLX reads it.
bool isTrue(const std::optional<QString> &value)
{
    static const QStringList yes { QStringLiteral("1"), QStringLiteral("true"), QStringLiteral("y"),
        QStringLiteral("yes") };
    return value && yes.contains(value->trimmed(), Qt::CaseInsensitive);
}

} // namespace

std::optional<QString> softwareDrawingReason(const Env &env, const std::optional<DisplayGraphics> &display)
{
    if (env.nonEmptyValue(QStringLiteral("QT_QUICK_BACKEND")) || env.nonEmptyValue(QStringLiteral("QSG_RHI_BACKEND")))
        return std::nullopt;
    if (isTrue(env.value(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"))))
        return QStringLiteral("LIBGL_ALWAYS_SOFTWARE is set");
    if (display && !display->hardwareGL)
        return display->basis;
    return std::nullopt;
}

std::optional<QString> chooseViewDrawing(const Env &env)
{
    const std::optional<QString> reason = softwareDrawingReason(env, displayGraphics());
    if (reason)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return reason;
}

void logViewDrawing(const std::optional<QString> &softwareReason)
{
    if (softwareReason) {
        Log::info("chooseViewDrawing(_:)", QStringLiteral("Views are drawn in software"), LogCategory::ui,
            { { QStringLiteral("reason"), *softwareReason } });
    }
}

QList<KitFontFile> kitFontFiles()
{
    return {
#include "kit/KitFontFiles.inc"
    };
}

QStringList kitFontPaths()
{
    QStringList paths;
    for (const KitFontFile &file : kitFontFiles())
        paths << file.path;
    return paths;
}

QStringList kitFontsToLoad(const QList<KitFontFile> &files)
{
    const QStringList families = QFontDatabase::families();
    QStringList load;
    for (const KitFontFile &file : files) {
        QFile installed(file.systemPath);
        QCryptographicHash digest(QCryptographicHash::Sha256);
        const bool same = families.contains(file.family) && installed.open(QIODevice::ReadOnly)
            && digest.addData(&installed) && digest.result().toHex() == file.sha256;
        if (!same)
            load << file.path;
    }
    return load;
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
    const QStringList failed = loadKitFonts(kitFontsToLoad());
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

// pelko-snapshot --list
// pelko-snapshot --all DIR
// pelko-snapshot VIEW CASE [--size WxH] [--appearance light|dark|both] [--at MS] [--hover NAME]
//     [--press NAME] [--data FILE] [--background transparent|page|#RRGGBB] --out FILE.png
//     [--items FILE.json]
//
// Renders a registered view case offscreen (software scene graph; OpenGL on an X server) and
// writes the image, and with --items the geometry of every named item. With "both" the files
// get "-light" and "-dark" before their suffix. Exit status 0; 2 for an unknown view or case
// (the known names on standard error); 1 on a QML error or warning (on standard error).

#include "kit/HexColor.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace lirwen;
using namespace lirwen::test;

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

struct Request {
    const SnapshotView *view = nullptr;
    const SnapshotCase *snapshotCase = nullptr;
    QSize size;
    int atMs = 0;
    QString hover;
    QString press;
    std::optional<QByteArray> data;
    QString background = QStringLiteral("page");
    QString out;
    QString items;
};

QString suffixed(const QString &path, const QString &suffix)
{
    if (suffix.isEmpty() || path.isEmpty())
        return path;
    const QFileInfo info(path);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName() + suffix;
    return info.suffix().isEmpty() ? base : base + QLatin1Char('.') + info.suffix();
}

QJsonObject itemsJson(ViewSnapshot &snapshot, const Request &request, Appearance appearance)
{
    QJsonArray items;
    for (QQuickItem *item : snapshot.namedItems()) {
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        items.append(QJsonObject {
            { QStringLiteral("name"), item->objectName() },
            { QStringLiteral("x"), rect.x() },
            { QStringLiteral("y"), rect.y() },
            { QStringLiteral("width"), rect.width() },
            { QStringLiteral("height"), rect.height() },
            { QStringLiteral("visible"), item->isVisible() },
            { QStringLiteral("opacity"), item->opacity() },
        });
    }
    const QSize size = snapshot.options().size;
    return {
        { QStringLiteral("view"), request.view->name },
        { QStringLiteral("case"), request.snapshotCase->name },
        { QStringLiteral("size"), QJsonArray { size.width(), size.height() } },
        { QStringLiteral("appearance"), appearanceName(appearance) },
        { QStringLiteral("items"), items },
    };
}

// One image (and items file) in one appearance; false on a problem, already printed.
bool render(const Request &request, Appearance appearance, const QString &suffix)
{
    ViewSnapshot::Options options;
    options.size = request.size;
    options.appearance = appearance;
    if (request.background == QLatin1String("transparent"))
        options.background = Qt::transparent;
    else if (request.background != QLatin1String("page"))
        options.background = colorFromHex(request.background);
    std::unique_ptr<ViewSnapshot> snapshot
        = SnapshotCatalog::open(*request.view, *request.snapshotCase, options, request.data);
    if (snapshot->ok() && !request.hover.isEmpty() && !snapshot->hover(request.hover))
        snapshot->record(QStringLiteral("No item named %1").arg(request.hover));
    if (snapshot->ok() && !request.press.isEmpty() && !snapshot->press(request.press))
        snapshot->record(QStringLiteral("No item named %1").arg(request.press));
    if (snapshot->ok())
        snapshot->advance(request.atMs);
    const QImage image = snapshot->ok() ? snapshot->grab() : QImage();
    if (!snapshot->ok()) {
        printError(QStringLiteral("%1 %2 %3: %4")
                       .arg(request.view->name, request.snapshotCase->name, appearanceName(appearance),
                           snapshot->problemText()));
        return false;
    }
    const QString out = suffixed(request.out, suffix);
    if (!image.save(out, "PNG")) {
        printError(QStringLiteral("Cannot write %1").arg(out));
        return false;
    }
    if (!request.items.isEmpty()) {
        QFile file(suffixed(request.items, suffix));
        if (!file.open(QIODevice::WriteOnly)
            || file.write(QJsonDocument(itemsJson(*snapshot, request, appearance)).toJson()) < 0) {
            printError(QStringLiteral("Cannot write %1").arg(file.fileName()));
            return false;
        }
    }
    return true;
}

QString appearanceList(const SnapshotView &view)
{
    QStringList names;
    for (const Appearance appearance : view.appearances)
        names << appearanceName(appearance);
    return names.join(QLatin1Char(','));
}

void printNames(const SnapshotCatalog &catalog)
{
    for (const SnapshotView &view : catalog.views()) {
        for (const SnapshotCase &c : view.cases)
            printError(QStringLiteral("  %1 %2").arg(view.name, c.name));
    }
}

std::optional<QSize> parseSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okW = false;
    bool okH = false;
    if (parts.size() != 2)
        return std::nullopt;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return std::nullopt;
    return QSize(w, h);
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb renders with OpenGL on an X server).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a registered view case to a PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("view"), QStringLiteral("The view, e.g. kit.gallery"));
    parser.addPositionalArgument(QStringLiteral("case"), QStringLiteral("The view's case"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("Lists every case."));
    const QCommandLineOption all(
        QStringLiteral("all"), QStringLiteral("Renders every case into DIR."), QStringLiteral("DIR"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size."), QStringLiteral("WxH"));
    const QCommandLineOption appearance(QStringLiteral("appearance"), QStringLiteral("light, dark or both."),
        QStringLiteral("APPEARANCE"), QStringLiteral("light"));
    const QCommandLineOption at(
        QStringLiteral("at"), QStringLiteral("Milliseconds to run first."), QStringLiteral("MS"), QStringLiteral("0"));
    const QCommandLineOption hover(QStringLiteral("hover"), QStringLiteral("Item to hover."), QStringLiteral("NAME"));
    const QCommandLineOption press(QStringLiteral("press"), QStringLiteral("Item to press."), QStringLiteral("NAME"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("File for the case."), QStringLiteral("FILE"));
    const QCommandLineOption background(QStringLiteral("background"), QStringLiteral("transparent, page or #RRGGBB."),
        QStringLiteral("BACKGROUND"), QStringLiteral("page"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG to write."), QStringLiteral("FILE"));
    const QCommandLineOption items(
        QStringLiteral("items"), QStringLiteral("JSON of the named items."), QStringLiteral("FILE"));
    parser.addOptions({ list, all, size, appearance, at, hover, press, data, background, out, items });
    parser.process(app);

    const SnapshotCatalog catalog = snapshotCatalog();
    if (parser.isSet(list)) {
        for (const SnapshotView &view : catalog.views()) {
            for (const SnapshotCase &c : view.cases)
                std::printf("%s %s %dx%d %s\n", qPrintable(view.name), qPrintable(c.name), view.size.width(),
                    view.size.height(), qPrintable(appearanceList(view)));
        }
        return 0;
    }
    if (parser.isSet(all)) {
        const QString dir = parser.value(all);
        bool clean = true;
        for (const SnapshotView &view : catalog.views()) {
            for (const SnapshotCase &c : view.cases) {
                for (const Appearance a : view.appearances) {
                    Request request;
                    request.view = &view;
                    request.snapshotCase = &c;
                    request.size = view.size;
                    request.out = QStringLiteral("%1/%2-%3-%4.png").arg(dir, view.name, c.name, appearanceName(a));
                    QDir().mkpath(dir);
                    clean = render(request, a, QString()) && clean;
                }
            }
        }
        return clean ? 0 : 1;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2 || !parser.isSet(out)) {
        printError(QStringLiteral("Usage: pelko-snapshot VIEW CASE --out FILE.png (or --list, --all DIR)"));
        return 2;
    }
    Request request;
    request.view = catalog.view(positional[0]);
    request.snapshotCase = request.view ? SnapshotCatalog::findCase(*request.view, positional[1]) : nullptr;
    if (!request.snapshotCase) {
        printError(QStringLiteral("Unknown view or case: %1 %2. Known:").arg(positional[0], positional[1]));
        printNames(catalog);
        return 2;
    }
    request.size = request.view->size;
    if (parser.isSet(size)) {
        const std::optional<QSize> parsed = parseSize(parser.value(size));
        if (!parsed) {
            printError(QStringLiteral("--size wants WxH, e.g. 640x480"));
            return 2;
        }
        request.size = *parsed;
    }
    bool atOk = false;
    request.atMs = parser.value(at).toInt(&atOk);
    if (!atOk || request.atMs < 0) {
        printError(QStringLiteral("--at wants milliseconds"));
        return 2;
    }
    request.hover = parser.value(hover);
    request.press = parser.value(press);
    request.background = parser.value(background);
    if (request.background != QLatin1String("transparent") && request.background != QLatin1String("page")
        && !rgbValueFromHex(request.background)) {
        printError(QStringLiteral("--background wants transparent, page or #RRGGBB"));
        return 2;
    }
    if (parser.isSet(data)) {
        QFile file(parser.value(data));
        if (!file.open(QIODevice::ReadOnly)) {
            printError(QStringLiteral("Cannot read %1").arg(file.fileName()));
            return 2;
        }
        request.data = file.readAll();
    }
    request.out = parser.value(out);
    request.items = parser.value(items);

    const QString which = parser.value(appearance);
    if (which == QLatin1String("both")) {
        const bool light = render(request, Appearance::Light, QStringLiteral("-light"));
        const bool dark = render(request, Appearance::Dark, QStringLiteral("-dark"));
        return light && dark ? 0 : 1;
    }
    const std::optional<Appearance> single = appearanceFromName(which);
    if (!single) {
        printError(QStringLiteral("--appearance wants light, dark or both"));
        return 2;
    }
    return render(request, *single, QString()) ? 0 : 1;
}

// pelko-snapshot --list
// pelko-snapshot --all DIR [--compare REFDIR] [--only NAME]... [--shard I/N]
// pelko-snapshot VIEW CASE [--size WxH] [--appearance light|dark|both] [--at MS] [--hover NAME]
//     [--press NAME] [--data FILE] [--background transparent|page|#RRGGBB] --out FILE.png
//     [--items FILE.json]
//
// Renders a registered view case offscreen (software scene graph; OpenGL on an X server) and
// writes the image, and with --items the geometry of every named item. With "both" the files
// get "-light" and "-dark" before their suffix. A case is drawn once its view has settled
// (unless --at names a moment). --all writes VIEW-CASE-APPEARANCE.png for every case (or
// those --only names, by that name or without its appearance); with --compare each is held
// against the reference of that name instead, and a mismatch leaves NAME.actual.png and
// NAME.diff.png in DIR. Exit status 0; 2 for an unknown view or case (the known names on
// standard error); 1 on a QML error or warning, a view that does not settle or a mismatch
// (on standard error).

#include "kit/HexColor.h"
#include "support/snapshot/ImageChecks.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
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
    std::optional<int> atMs;
    QString hover;
    QString press;
    std::optional<QByteArray> data;
    QString background = QStringLiteral("page");
    QString out;
    QString items;
    QString reference; // compare with this PNG instead of writing `out`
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
    const int timeout = request.snapshotCase->settleTimeoutMs;
    if (snapshot->ok() && !request.atMs)
        snapshot->settle(timeout);
    if (snapshot->ok() && !request.hover.isEmpty() && !snapshot->hover(request.hover))
        snapshot->record(QStringLiteral("No item named %1").arg(request.hover));
    if (snapshot->ok() && !request.press.isEmpty() && !snapshot->press(request.press))
        snapshot->record(QStringLiteral("No item named %1").arg(request.press));
    if (snapshot->ok() && request.atMs)
        snapshot->advance(*request.atMs);
    else if (snapshot->ok() && (!request.hover.isEmpty() || !request.press.isEmpty()))
        snapshot->settle(timeout);
    const QImage image = snapshot->ok() ? snapshot->grab() : QImage();
    if (!snapshot->ok()) {
        printError(QStringLiteral("%1 %2 %3: %4")
                       .arg(request.view->name, request.snapshotCase->name, appearanceName(appearance),
                           snapshot->problemText()));
        return false;
    }
    const QString out = suffixed(request.out, suffix);
    if (!request.reference.isEmpty()) {
        const ::testing::AssertionResult same
            = looksLike(image, request.reference, ReferenceBounds {}, QFileInfo(out).absolutePath());
        if (!same)
            printError(QStringLiteral("%1 %2 %3: %4")
                           .arg(request.view->name, request.snapshotCase->name, appearanceName(appearance),
                               QString::fromStdString(same.message())));
        return bool(same);
    }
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

// Everything a picture could take from the machine is fixed before the application starts:
// the platform, the scale, the fonts fontconfig may fall back to, the time zone and the locale.
void fixRenderingEnvironment(bool forceOffscreen)
{
    if (forceOffscreen || qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qputenv("QT_FONT_DPI", "96");
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", PELKO_SNAPSHOT_FONTS_CONF);
    qputenv("TZ", "UTC");
    qputenv("LC_ALL", "en_US.UTF-8");
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
}

// --only NAME matches VIEW-CASE-APPEARANCE or VIEW-CASE.
bool chosen(const QStringList &only, const QString &stem, const QString &caseStem)
{
    return only.isEmpty() || only.contains(stem) || only.contains(caseStem);
}

// Two positive numbers with a separator between them ("640x480", "2/8").
std::optional<std::pair<int, int>> parsePair(const QString &text, QLatin1Char separator)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 2)
        return std::nullopt;
    bool okFirst = false;
    bool okSecond = false;
    const int first = parts[0].toInt(&okFirst);
    const int second = parts[1].toInt(&okSecond);
    if (!okFirst || !okSecond || first <= 0 || second <= 0)
        return std::nullopt;
    return std::pair { first, second };
}

// "I/N": the I-th of N interleaved shares of the cases (1-based).
std::optional<std::pair<int, int>> parseShard(const QString &text)
{
    const auto shard = parsePair(text, QLatin1Char('/'));
    if (!shard || shard->first > shard->second)
        return std::nullopt;
    return shard;
}

std::optional<QSize> parseSize(const QString &text)
{
    const auto size = parsePair(text, QLatin1Char('x'));
    if (!size || size->first > 8192 || size->second > 8192)
        return std::nullopt;
    return QSize(size->first, size->second);
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen unless told otherwise (QT_QPA_PLATFORM=xcb renders with OpenGL on an X server);
    // always for --all, whose pictures are held against references.
    bool forceOffscreen = false;
    for (int i = 1; i < argc; ++i)
        forceOffscreen = forceOffscreen || qstrcmp(argv[i], "--all") == 0;
    fixRenderingEnvironment(forceOffscreen);
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
    const QCommandLineOption at(QStringLiteral("at"),
        QStringLiteral("Milliseconds to run before drawing (instead of waiting until settled)."), QStringLiteral("MS"));
    const QCommandLineOption hover(QStringLiteral("hover"), QStringLiteral("Item to hover."), QStringLiteral("NAME"));
    const QCommandLineOption press(QStringLiteral("press"), QStringLiteral("Item to press."), QStringLiteral("NAME"));
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("File for the case."), QStringLiteral("FILE"));
    const QCommandLineOption background(QStringLiteral("background"), QStringLiteral("transparent, page or #RRGGBB."),
        QStringLiteral("BACKGROUND"), QStringLiteral("page"));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG to write."), QStringLiteral("FILE"));
    const QCommandLineOption items(
        QStringLiteral("items"), QStringLiteral("JSON of the named items."), QStringLiteral("FILE"));
    const QCommandLineOption compare(QStringLiteral("compare"),
        QStringLiteral("With --all: compares with the references in REFDIR."), QStringLiteral("REFDIR"));
    const QCommandLineOption only(QStringLiteral("only"),
        QStringLiteral("With --all: only this case (VIEW-CASE[-APPEARANCE])."), QStringLiteral("NAME"));
    const QCommandLineOption shard(QStringLiteral("shard"),
        QStringLiteral("With --all: the I-th of N shares of the cases."), QStringLiteral("I/N"));
    parser.addOptions(
        { list, all, size, appearance, at, hover, press, data, background, out, items, compare, only, shard });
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
        const QString references = parser.value(compare);
        const QStringList wanted = parser.values(only);
        std::pair<int, int> share { 1, 1 };
        if (parser.isSet(shard)) {
            const auto parsed = parseShard(parser.value(shard));
            if (!parsed) {
                printError(QStringLiteral("--shard wants I/N, e.g. 2/8"));
                return 2;
            }
            share = *parsed;
        }
        QDir().mkpath(dir);
        bool clean = true;
        QSet<QString> known;
        QSet<QString> matched;
        int index = 0;
        for (const SnapshotView &view : catalog.views()) {
            for (const SnapshotCase &c : view.cases) {
                const QString caseStem = QStringLiteral("%1-%2").arg(view.name, c.name);
                for (const Appearance a : view.appearances) {
                    const QString stem = QStringLiteral("%1-%2").arg(caseStem, appearanceName(a));
                    known << stem;
                    if (!chosen(wanted, stem, caseStem) || index++ % share.second != share.first - 1)
                        continue;
                    matched << stem << caseStem;
                    Request request;
                    request.view = &view;
                    request.snapshotCase = &c;
                    request.size = view.size;
                    request.out = QStringLiteral("%1/%2.png").arg(dir, stem);
                    if (!references.isEmpty())
                        request.reference = QStringLiteral("%1/%2.png").arg(references, stem);
                    clean = render(request, a, QString()) && clean;
                }
            }
        }
        for (const QString &name : wanted) {
            if (!matched.contains(name) && share.second == 1) {
                printError(QStringLiteral("No case named %1").arg(name));
                clean = false;
            }
        }
        // A reference no case draws any more is dead weight: the whole run says so.
        if (!references.isEmpty() && wanted.isEmpty() && share.first == 1) {
            for (const QString &file : QDir(references).entryList({ QStringLiteral("*.png") })) {
                if (!known.contains(QFileInfo(file).completeBaseName())) {
                    printError(QStringLiteral("%1/%2 belongs to no case").arg(references, file));
                    clean = false;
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
    if (parser.isSet(at)) {
        bool atOk = false;
        request.atMs = parser.value(at).toInt(&atOk);
        if (!atOk || *request.atMs < 0) {
            printError(QStringLiteral("--at wants milliseconds"));
            return 2;
        }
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

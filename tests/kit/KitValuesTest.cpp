#include "kit/HexColor.h"
#include "kit/InlineFlowRows.h"
#include "kit/LirwenIcon.h"
#include "kit/Motion.h"
#include "kit/SidebarItem.h"
#include "kit/Symbols.h"
#include "kit/ViewSetup.h"
#include "platform/Clock.h"
#include "support/RecordingSystemLog.h"

#include <QCryptographicHash>
#include <QEasingCurve>
#include <QFile>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QRawFont>
#include <QResource>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace lirwen;

namespace {

struct HexCase {
    const char16_t *text;
    std::optional<quint32> value;
};

class HexParsing : public ::testing::TestWithParam<HexCase> { };

TEST_P(HexParsing, ReadsSixAndThreeDigitFormsOnly)
{
    EXPECT_EQ(rgbValueFromHex(QString::fromUtf16(GetParam().text)), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Kit, HexParsing,
    ::testing::Values(HexCase { u"#007AFF", 0x007AFF }, HexCase { u" #007AFF\n", 0x007AFF },
        HexCase { u"007AFF", 0x007AFF }, HexCase { u"abc", 0xAABBCC }, HexCase { u"#ABC", 0xAABBCC },
        HexCase { u"#aBc", 0xAABBCC }, HexCase { u"##007AFF", std::nullopt }, HexCase { u"#12345", std::nullopt },
        HexCase { u"#1234567", std::nullopt }, HexCase { u"#007AFFFF", std::nullopt },
        HexCase { u"#00 7AFF", std::nullopt }, HexCase { u"+007AFF", std::nullopt },
        HexCase { u"0x7AFF", std::nullopt }, HexCase { u"", std::nullopt }, HexCase { u"#", std::nullopt },
        HexCase { u"  ", std::nullopt }, HexCase { u"\uFF10\uFF10\uFF10", std::nullopt },
        HexCase { u"\u0661\u0662\u0663", std::nullopt }, HexCase { u"ab\u0000", std::nullopt }));

TEST(HexParsing, AMegabyteOfDigitsIsRefused)
{
    EXPECT_EQ(rgbValueFromHex(QString(1 << 20, QLatin1Char('f'))), std::nullopt);
}

TEST(HexColor, ComponentsAreBytesOverTwoFiftyFive)
{
    const QColor c = colorFromHex(u"#383a39", 0.5);
    EXPECT_EQ(c.red(), 56);
    EXPECT_EQ(c.green(), 58);
    EXPECT_EQ(c.blue(), 57);
    EXPECT_NEAR(c.alphaF(), 0.5, 0.01);
}

TEST(SidebarItem, RawValuesTitlesAndSymbolsInOrder)
{
    const QList<SidebarItem> all = SidebarItems::all();
    ASSERT_EQ(all.size(), 4);
    const QStringList raw { "home", "history", "dictionary", "knowledge" };
    const QStringList titles { "Home", "History", "Dictionary", "Knowledge" };
    const QStringList symbols { "house", "clock.arrow.circlepath", "character.book.closed", "brain.head.profile" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SidebarItems::rawValue(all[i]), raw[i]);
        EXPECT_EQ(SidebarItems::fromRawValue(raw[i]), all[i]);
        EXPECT_EQ(SidebarItems::title(all[i]), titles[i]);
        EXPECT_EQ(SidebarItems::iconSystemName(all[i]), symbols[i]);
    }
    EXPECT_EQ(SidebarItems::fromRawValue("settings"), std::nullopt);
    EXPECT_EQ(SidebarItems::fromRawValue("Home"), std::nullopt);
}

QList<FlowItem> widths(std::initializer_list<qreal> list)
{
    QList<FlowItem> items;
    for (const qreal w : list)
        items << FlowItem { QSizeF(w, 20), 15 };
    return items;
}

struct FlowCase {
    const char *name;
    QList<FlowItem> items;
    qreal maxWidth;
    QList<QList<int>> rows;
    QSizeF size;
};

TEST(InlineFlowRows, BreaksOnlyPastTheWidth)
{
    const qreal open = std::numeric_limits<qreal>::infinity();
    const QList<FlowCase> cases {
        { "fits exactly", widths({ 40, 40, 40 }), 140, { { 0, 1, 2 } }, { 140, 20 } },
        { "one point short", widths({ 40, 40, 40 }), 139, { { 0, 1 }, { 2 } }, { 90, 45 } },
        { "none", {}, 100, { {} }, { 0, 0 } },
        { "one", widths({ 30 }), 100, { { 0 } }, { 30, 20 } },
        { "open width", widths({ 400, 400, 400 }), open, { { 0, 1, 2 } }, { 1220, 20 } },
        { "oversized stays alone", widths({ 20, 300, 20 }), 100, { { 0 }, { 1 }, { 2 } }, { 300, 70 } },
    };
    for (const FlowCase &c : cases) {
        const FlowArrangement a = arrangeFlow(c.items, c.maxWidth, 10, 5);
        EXPECT_EQ(a.rows, c.rows) << c.name;
        EXPECT_EQ(a.size, c.size) << c.name;
    }
}

TEST(InlineFlowRows, ItemsOfOneRowShareTheLargestBaseline)
{
    const QList<FlowItem> items { { QSizeF(30, 16), 12 }, { QSizeF(40, 28), 22 }, { QSizeF(10, 10), 10 } };
    const FlowArrangement a = arrangeFlow(items, 1000, 2, 1);
    EXPECT_EQ(a.positions[0], QPointF(0, 10));
    EXPECT_EQ(a.positions[1], QPointF(32, 0));
    EXPECT_EQ(a.positions[2], QPointF(74, 12));
    // As tall as the largest height plus offset.
    EXPECT_EQ(a.size.height(), 28);
}

TEST(LirwenIcon, OutlineHasItsPointsAndBounds)
{
    ASSERT_EQ(LirwenIcon::segments().size(), 38u);
    EXPECT_EQ(LirwenIcon::start(), QPointF(0.44454, 0.75029));
    const auto &first = LirwenIcon::segments().front();
    EXPECT_EQ(first.end, QPointF(0.34967, 0.77697));
    EXPECT_EQ(first.control1, QPointF(0.41516, 0.76804));
    EXPECT_EQ(first.control2, QPointF(0.3836, 0.77774));
    const auto &last = LirwenIcon::segments().back();
    EXPECT_EQ(last.end, LirwenIcon::start());
    EXPECT_EQ(last.control1, QPointF(0.46888, 0.73334));
    EXPECT_EQ(last.control2, QPointF(0.45728, 0.74227));
    for (const auto &s : LirwenIcon::segments()) {
        for (const QPointF p : { s.end, s.control1, s.control2 }) {
            EXPECT_TRUE(p.x() >= 0.167 && p.x() <= 0.844 && p.y() >= 0.147 && p.y() <= 0.779) << p.x() << "," << p.y();
        }
    }
}

TEST(LirwenIcon, PathScalesEachAxisWithoutTheOrigin)
{
    const QPainterPath square = LirwenIcon::path(QRectF(0, 0, 100, 100));
    EXPECT_NEAR(square.elementAt(0).x, 44.454, 1e-9);
    EXPECT_NEAR(square.elementAt(0).y, 75.029, 1e-9);
    const QPainterPath wide = LirwenIcon::path(QRectF(50, 50, 200, 100));
    EXPECT_NEAR(wide.elementAt(0).x, 88.908, 1e-9);
    EXPECT_NEAR(wide.elementAt(0).y, 75.029, 1e-9);
    EXPECT_NEAR(wide.boundingRect().width(), 2 * square.boundingRect().width(), 1e-6);
    EXPECT_NEAR(wide.boundingRect().height(), square.boundingRect().height(), 1e-6);
}

TEST(LirwenIcon, TemplateImageIsBlackInsideTheMarkOnly)
{
    const QImage image = LirwenIcon::templateImage(24);
    EXPECT_EQ(image.size(), QSize(24, 24));
    EXPECT_TRUE(image.hasAlphaChannel());
    const QPainterPath mark = LirwenIcon::path(QRectF(0, 0, 24, 24));
    int inside = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 0) {
                EXPECT_EQ(c.rgb() & 0xFFFFFF, 0u) << x << "," << y;
            }
            // Pixels whose whole square is inside are opaque; those wholly outside are clear.
            const QRectF px(x, y, 1, 1);
            if (mark.contains(px)) {
                EXPECT_EQ(c.alpha(), 255) << x << "," << y;
                ++inside;
            } else if (!mark.intersects(px)) {
                EXPECT_EQ(c.alpha(), 0) << x << "," << y;
            }
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_TRUE(LirwenIcon::templateIcon(24).isMask());
}

TEST(Motion, SpringSettlesAtOneWithinItsDuration)
{
    const Motion::Spring spring = Motion::springCurve(0.3, 0.8);
    EXPECT_GT(spring.durationMs, 100);
    EXPECT_LT(spring.durationMs, 2000);
    ASSERT_EQ(spring.bezierCurve.size() % 6, 0);
    EXPECT_EQ(spring.bezierCurve.last(), 1.0);
    EXPECT_EQ(spring.bezierCurve[spring.bezierCurve.size() - 2], 1.0);
}

// As an animation uses it: copied into a QEasingCurve, which the sanitizer build watches.
TEST(Motion, SpringWorksAsACopiedEasingCurve)
{
    const Motion::Spring spring = Motion::springCurve(0.3, 0.7);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    for (qsizetype i = 0; i + 5 < spring.bezierCurve.size(); i += 6) {
        const auto &c = spring.bezierCurve;
        curve.addCubicBezierSegment({ c[i], c[i + 1] }, { c[i + 2], c[i + 3] }, { c[i + 4], c[i + 5] });
    }
    const QEasingCurve copy = curve;
    EXPECT_NEAR(copy.valueForProgress(0), 0, 1e-6);
    EXPECT_NEAR(copy.valueForProgress(1), 1, 1e-6);
    double peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, copy.valueForProgress(i / 100.0));
    EXPECT_GT(peak, 1.0); // an underdamped spring overshoots
}

TEST(Symbols, EveryNameHasAGlyphInTheFont)
{
    ASSERT_TRUE(loadKitFonts().isEmpty());
    const QRawFont font(QStringLiteral(":/Lirwen/Kit/fonts/MaterialIcons-Regular.ttf"), 16);
    ASSERT_TRUE(font.isValid());
    Symbols symbols;
    for (const QString &name : Symbols::names()) {
        const QString glyph = symbols.glyph(name);
        ASSERT_EQ(glyph.size(), 1) << name.toStdString();
        EXPECT_TRUE(font.supportsCharacter(glyph.at(0))) << name.toStdString();
    }
    EXPECT_TRUE(symbols.glyph(QStringLiteral("no.such.symbol")).isEmpty());
}

} // namespace

namespace {

// Compressed, each font would be unpacked into memory and kept there for the whole run.
TEST(ViewSetup, TheKitFontsAreCompiledInUncompressed)
{
    for (const QString &path : kitFontPaths()) {
        const QResource font(path);
        ASSERT_TRUE(font.isValid()) << path.toStdString();
        EXPECT_EQ(font.compressionAlgorithm(), QResource::NoCompression) << path.toStdString();
    }
}

// A compiled-in font is left unread only where the system offers that very file under the
// font's family; any other file, a changed byte or an unknown family and it is loaded.
struct InstalledFontCase {
    const char *name;
    bool written; // a file at the system path
    bool changed; // one byte differs from the compiled-in font
    const char *family;
    bool loaded;
};

class KitFontsToLoadTest : public ::testing::TestWithParam<InstalledFontCase> { };

TEST_P(KitFontsToLoadTest, LeavesOutOnlyTheFontsTheSystemOffersAsTheSameFile)
{
    const InstalledFontCase &c = GetParam();
    const QString path = QStringLiteral(":/Lirwen/Kit/fonts/Inter-Regular.otf");
    const QResource resource(path);
    ASSERT_TRUE(resource.isValid());
    QByteArray bytes(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    QTemporaryDir dir;
    const QString systemPath = dir.filePath(QStringLiteral("Inter-Regular.otf"));
    if (c.written) {
        if (c.changed)
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
        QFile file(systemPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The test display's fonts hold Inter, as the build machine's do.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("Inter")));
    const QStringList load = lirwen::kitFontsToLoad({ { path, QString::fromLatin1(c.family), systemPath, digest } });
    EXPECT_EQ(load, c.loaded ? QStringList { path } : QStringList {});
}

INSTANTIATE_TEST_SUITE_P(Cases, KitFontsToLoadTest,
    ::testing::Values(InstalledFontCase { "sameFile", true, false, "Inter", false },
        InstalledFontCase { "noFile", false, false, "Inter", true },
        InstalledFontCase { "changedByte", true, true, "Inter", true },
        InstalledFontCase { "unknownFamily", true, false, "No Such Family", true }),
    [](const ::testing::TestParamInfo<InstalledFontCase> &info) { return std::string(info.param.name); });

// Every compiled-in font names the system file it was built from, with that file's digest.
TEST(ViewSetup, EachKitFontNamesItsSystemFileAndDigest)
{
    const QList<lirwen::KitFontFile> files = lirwen::kitFontFiles();
    ASSERT_EQ(files.size(), lirwen::kitFontPaths().size());
    for (const lirwen::KitFontFile &file : files) {
        const QResource font(file.path);
        ASSERT_TRUE(font.isValid()) << file.path.toStdString();
        const QByteArray inBinary(reinterpret_cast<const char *>(font.data()), qsizetype(font.size()));
        EXPECT_EQ(QCryptographicHash::hash(inBinary, QCryptographicHash::Sha256).toHex(), file.sha256)
            << file.path.toStdString();
        EXPECT_FALSE(file.family.isEmpty());
        EXPECT_TRUE(file.systemPath.endsWith(file.path.section(u'/', -1))) << file.systemPath.toStdString();
    }
}

TEST(ViewSetup, AViewMissingItsViewModelIsLoggedNotCreated)
{
    lirwen::test::RecordingSystemLog log;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("NeedsModel.qml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nItem { required property QtObject viewModel }\n");
    file.close();
    QQmlEngine engine;
    lirwen::prepareViewEngine(engine, lirwen::SystemClock::shared());
    QObject *view = lirwen::createView(engine, QUrl::fromLocalFile(file.fileName()), {});
    EXPECT_EQ(view, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("View failed to load")));
    EXPECT_TRUE(log.contains(QStringLiteral("Required property viewModel")));
}

TEST(Symbols, AnUnknownNameIsLoggedOnce)
{
    lirwen::test::RecordingSystemLog log;
    lirwen::Symbols symbols;
    symbols.glyph(QStringLiteral("no.such.symbol"));
    symbols.glyph(QStringLiteral("no.such.symbol"));
    int lines = 0;
    for (const auto &line : log.lines())
        lines += line.text.contains(QStringLiteral("Unknown symbol name"));
    EXPECT_EQ(lines, 1);
}

} // namespace

#include "kit/IconCache.h"

#include "platform/xdg/XdgDesktopApplications.h"
#include "support/FakeBackend.h"
#include "support/ManualClock.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHttpServerResponder>
#include <QIcon>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

QByteArray imageBytes(const char *format, int side = 16, QColor color = Qt::red)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

std::optional<QImage> await(IconCache &cache, const QString &host)
{
    return runTask(cache.favicon(host));
}

class IconCacheTest : public ::testing::Test {
protected:
    IconCacheTest()
    {
        backend.setHandler(
            QStringLiteral("/favicon"), [this](const RecordedRequest &request, QHttpServerResponder &&r) {
                const QString domain = request.query.queryItemValue(QStringLiteral("domain"));
                FakeBackend::respond(replies.value(domain, FakeReply::text("missing", 404)), std::move(r));
            });
    }
    IconCache::Settings settings(std::chrono::milliseconds timeout = 5000ms)
    {
        IconCache::Settings s;
        s.faviconServiceURL = backend.baseURL() + QStringLiteral("/favicon");
        s.transferTimeout = timeout;
        return s;
    }

    ManualClock clock;
    FakeBackend backend;
    QHash<QString, FakeReply> replies;
    XdgDesktopApplications noApps { QStringList() };
};

} // namespace

TEST_F(IconCacheTest, OneRequestPerHostInAllItsSpellings)
{
    replies.insert(QStringLiteral("example.com"), FakeReply::text(imageBytes("PNG"), 200, "image/png"));
    IconCache cache(noApps, clock, settings());
    auto first = cache.favicon(QStringLiteral("Example.COM"));
    auto second = cache.favicon(QStringLiteral("www.example.com."));
    const std::optional<QImage> a = runTask(std::move(first));
    const std::optional<QImage> b = runTask(std::move(second));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), QSize(16, 16));
    EXPECT_TRUE(await(cache, QStringLiteral(" example.com ")));
    EXPECT_EQ(backend.requestCount(QStringLiteral("/favicon")), 1);
    EXPECT_EQ(backend.requests().first().query.queryItemValue(QStringLiteral("sz")), QStringLiteral("64"));
    EXPECT_TRUE(cache.cachedFavicon(QStringLiteral("WWW.example.com")));
}

TEST_F(IconCacheTest, FailuresBlockTheHostForHalfAnHour)
{
    replies.insert(QStringLiteral("notimage.com"), FakeReply::text("<html>", 200, "text/html"));
    replies.insert(QStringLiteral("dropped.com"), FakeReply::drop());
    replies.insert(QStringLiteral("stalled.com"), FakeReply::stall());
    replies.insert(QStringLiteral("huge.com"), FakeReply::text(imageBytes("PNG", 600), 200, "image/png"));
    replies.insert(QStringLiteral("big.com"), FakeReply::text(QByteArray(2 << 20, 'x'), 200, "image/png"));
    IconCache cache(noApps, clock, settings(500ms));
    for (const char *host : { "missing.com", "notimage.com", "dropped.com", "stalled.com", "huge.com", "big.com" }) {
        auto pending = cache.favicon(QString::fromLatin1(host));
        if (QByteArray(host) == "stalled.com") {
            // The stalled answer ends when the clock passes the idle limit.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const QList<RecordedRequest> asked = backend.requests(QStringLiteral("/favicon"));
                    return !asked.isEmpty()
                        && asked.last().query.queryItemValue(QStringLiteral("domain")) == QLatin1String(host);
                },
                5000));
            clock.advance(500ms);
        }
        EXPECT_FALSE(runTask(std::move(pending))) << host;
    }
    // The network layer resends once on a connection dropped before any answer.
    const int requests = backend.requestCount(QStringLiteral("/favicon"));
    EXPECT_GE(requests, 6);
    EXPECT_FALSE(await(cache, QStringLiteral("missing.com")));
    EXPECT_EQ(backend.requestCount(QStringLiteral("/favicon")), requests);
    replies.insert(QStringLiteral("missing.com"), FakeReply::text(imageBytes("PNG"), 200, "image/png"));
    clock.advance(1799s);
    EXPECT_FALSE(await(cache, QStringLiteral("missing.com")));
    clock.advance(2s);
    EXPECT_TRUE(await(cache, QStringLiteral("missing.com")));
    EXPECT_EQ(backend.requestCount(QStringLiteral("/favicon")), requests + 1);
    EXPECT_FALSE(await(cache, QString())); // no host: no request
    EXPECT_EQ(backend.requestCount(QStringLiteral("/favicon")), requests + 1);
}

// The cache's session takes its replies with it; the waiting download ends with none.
TEST_F(IconCacheTest, ACacheDestroyedDuringADownloadAnswersNone)
{
    replies.insert(QStringLiteral("stalled.com"), FakeReply::stall());
    auto cache = std::make_unique<IconCache>(noApps, clock, settings());
    auto pending = cache->favicon(QStringLiteral("stalled.com"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.requestCount(QStringLiteral("/favicon")) == 1; }, 5000));
    cache.reset();
    EXPECT_FALSE(runTask(std::move(pending)));
}

TEST_F(IconCacheTest, FixedAddressesAndTheirFallback)
{
    backend.setReply(QStringLiteral("/docs.ico"), FakeReply::text(imageBytes("ICO"), 200, "image/x-icon"));
    replies.insert(QStringLiteral("broken.example"), FakeReply::text(imageBytes("PNG"), 200, "image/png"));
    IconCache::Settings s = settings();
    s.fixedFaviconURLs.insert(QStringLiteral("docs.example"), backend.baseURL() + QStringLiteral("/docs.ico"));
    s.fixedFaviconURLs.insert(QStringLiteral("broken.example"), QStringLiteral("http://[oops"));
    IconCache cache(noApps, clock, s);
    EXPECT_TRUE(await(cache, QStringLiteral("www.docs.example")));
    EXPECT_EQ(backend.requestCount(QStringLiteral("/docs.ico")), 1);
    EXPECT_TRUE(await(cache, QStringLiteral("broken.example")));
    EXPECT_EQ(backend.requestCount(QStringLiteral("/favicon")), 1);
    // Without a service nothing is asked.
    IconCache none(noApps, clock, {});
    EXPECT_EQ(none.faviconURL(QStringLiteral("example.com")), std::nullopt);
}

TEST(IconCacheRules, AddressesAndDecoding)
{
    EXPECT_TRUE(IconCache::isAllowedFaviconAddress(QUrl(QStringLiteral("https://x.example/f.ico"))));
    EXPECT_TRUE(IconCache::isAllowedFaviconAddress(QUrl(QStringLiteral("http://127.0.0.1:80/f.ico"))));
    EXPECT_FALSE(IconCache::isAllowedFaviconAddress(QUrl(QStringLiteral("http://x.example/f.ico"))));
    EXPECT_FALSE(IconCache::isAllowedFaviconAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_TRUE(IconCache::decodeIcon(imageBytes("PNG", 512)));
    EXPECT_FALSE(IconCache::decodeIcon(imageBytes("PNG", 513)));
    EXPECT_FALSE(IconCache::decodeIcon("\x89PNG garbage"));
}

TEST(IconCacheApps, IconsFromDesktopFilesCachedByIdentifierMissesNot)
{
    QTemporaryDir data;
    const QDir root(data.path());
    root.mkpath(QStringLiteral("applications"));
    root.mkpath(QStringLiteral("icons/hicolor/48x48/apps"));
    root.mkpath(QStringLiteral("icons/hicolor/scalable/apps"));
    const QString absolute = root.filePath(QStringLiteral("own.png"));
    QImage(32, 32, QImage::Format_ARGB32).save(absolute);
    QImage themed(48, 48, QImage::Format_ARGB32);
    themed.fill(Qt::blue);
    themed.save(root.filePath(QStringLiteral("icons/hicolor/48x48/apps/themed-app.png")));
    QFile index(root.filePath(QStringLiteral("icons/hicolor/index.theme")));
    index.open(QIODevice::WriteOnly);
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,scalable/apps\n\n[48x48/apps]\nSize=48\n"
                "Type=Fixed\n\n[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    QFile svg(root.filePath(QStringLiteral("icons/hicolor/scalable/apps/vector-app.svg")));
    svg.open(QIODevice::WriteOnly);
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' "
              "fill='green'/></svg>");
    svg.close();
    QFile broken(root.filePath(QStringLiteral("broken.svg")));
    broken.open(QIODevice::WriteOnly);
    broken.write("<svg");
    broken.close();
    const auto desktop = [&](const char *id, const QString &icon) {
        QFile file(root.filePath(QStringLiteral("applications/%1.desktop").arg(QString::fromLatin1(id))));
        file.open(QIODevice::WriteOnly);
        QByteArray text = "[Desktop Entry]\nType=Application\nName=" + QByteArray(id) + "\nExec=" + id + "\n";
        if (!icon.isEmpty())
            text += "Icon=" + icon.toUtf8() + "\n";
        file.write(text);
    };
    desktop("own", absolute);
    desktop("themed", QStringLiteral("themed-app"));
    desktop("vector", QStringLiteral("vector-app"));
    desktop("plain", {});
    desktop("brokenicon", root.filePath(QStringLiteral("broken.svg")));
    QIcon::setThemeSearchPaths({ root.filePath(QStringLiteral("icons")) });
    QIcon::setThemeName(QStringLiteral("hicolor"));

    XdgDesktopApplications apps({ data.path() });
    ManualClock clock;
    IconCache cache(apps, clock, {});
    const std::optional<QImage> own = cache.appIcon(QStringLiteral("desktop:own"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->size(), QSize(32, 32));
    EXPECT_TRUE(cache.appIcon(QStringLiteral("desktop:themed")));
    EXPECT_TRUE(cache.appIcon(QStringLiteral("desktop:vector")));
    EXPECT_FALSE(cache.appIcon(QStringLiteral("desktop:plain")));
    EXPECT_FALSE(cache.appIcon(QStringLiteral("desktop:brokenicon")));
    EXPECT_FALSE(cache.appIcon(QStringLiteral("desktop:absent")));
    QFile::remove(absolute); // cached by its exact identifier
    EXPECT_TRUE(cache.appIcon(QStringLiteral("desktop:own")));

    // The program's own window where no theme holds its icon (run from the build): its mark on
    // the accent square, not nothing (the globe).
    const QString desktopFile = QGuiApplication::desktopFileName();
    QGuiApplication::setDesktopFileName(QStringLiteral("pelko"));
    const std::optional<QImage> program = cache.appIcon(QStringLiteral("desktop:pelko"));
    QGuiApplication::setDesktopFileName(desktopFile);
    ASSERT_TRUE(program);
    EXPECT_EQ(program->size(), QSize(64, 64));
    EXPECT_EQ(program->pixelColor(6, 32), QColor(0x00, 0x7a, 0xff));
    EXPECT_EQ(program->pixelColor(1, 1).alpha(), 0);
}

// A favicon past its limit, announced or not, gives none as soon as it passes the limit, says
// why in the log, and the transfer stops.
class IconCacheFloodTest : public IconCacheTest, public ::testing::WithParamInterface<bool> { };

TEST_P(IconCacheFloodTest, AFaviconPastTheLimitStopsTheTransfer)
{
    const bool announced = GetParam();
    const FakeReply flood
        = FakeReply::flood(imageBytes("PNG"), QByteArray(64, '\0'), IconCache::maxFaviconBytes + (64 << 20), announced);
    replies.insert(QStringLiteral("flood.com"), flood);
    RecordingSystemLog log;
    IconCache cache(noApps, clock, settings());
    EXPECT_FALSE(await(cache, QStringLiteral("flood.com")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return flood.tally->ended; }, 5000));
    EXPECT_TRUE(flood.tally->clientLeft) << "the cache stops reading";
    EXPECT_TRUE(log.contains(QStringLiteral("Favicon larger than its limit")));
}

INSTANTIATE_TEST_SUITE_P(Lengths, IconCacheFloodTest, ::testing::Bool(),
    [](const auto &info) { return info.param ? std::string("announced") : std::string("unannounced"); });

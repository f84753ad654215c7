#include "kit/CachedSourceIconItem.h"

#include "kit/IconCache.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/FakeBackend.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHttpServerResponder>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

QByteArray pngBytes(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The item as QML completes it.
struct IconItem : CachedSourceIconItem {
    using CachedSourceIconItem::componentComplete;
};

// A browser installed with a blue icon, and a favicon service that has a red icon for
// example.com and nothing for missing.example.
class CachedSourceIconItemTest : public ::testing::Test {
protected:
    CachedSourceIconItemTest()
    {
        QDir(data.path()).mkpath(QStringLiteral("applications"));
        const QString icon = data.filePath(QStringLiteral("browser.png"));
        QFile png(icon);
        png.open(QIODevice::WriteOnly);
        png.write(pngBytes(Qt::blue));
        png.close();
        QFile desktop(data.filePath(QStringLiteral("applications/browser.desktop")));
        desktop.open(QIODevice::WriteOnly);
        desktop.write("[Desktop Entry]\nType=Application\nName=Browser\nExec=browser\nIcon=" + icon.toUtf8() + "\n");
        desktop.close();
        backend.setHandler(
            QStringLiteral("/favicon"), [](const RecordedRequest &request, QHttpServerResponder &&responder) {
                const bool known
                    = request.query.queryItemValue(QStringLiteral("domain")) == QLatin1String("example.com");
                FakeBackend::respond(
                    known ? FakeReply::text(pngBytes(Qt::red), 200, "image/png") : FakeReply::text("missing", 404),
                    std::move(responder));
            });
        item.setIconCacheObject(&cache);
        item.setAppBundleId(browser);
    }

    static IconCache::Settings settings(const FakeBackend &backend)
    {
        IconCache::Settings s;
        s.faviconServiceURL = backend.baseURL() + QStringLiteral("/favicon");
        return s;
    }
    QColor shown() const { return item.hasImage() ? item.image().pixelColor(0, 0) : QColor(); }
    // Once the service was asked, a moment for its answer to land.
    bool favicons(int count) const
    {
        const bool asked = waitUntil([&] { return backend.requestCount(QStringLiteral("/favicon")) >= count; });
        waitUntil([] { return false; }, 100);
        return asked;
    }

    const QString browser = QStringLiteral("desktop:browser");
    QTemporaryDir data;
    FakeBackend backend;
    ManualClock clock;
    XdgDesktopApplications apps { { data.path() } };
    IconCache cache { apps, clock, settings(backend) };
    IconItem item;
};

} // namespace

TEST_F(CachedSourceIconItemTest, LoadsNothingUntilCompleteAndNothingWithoutASource)
{
    item.setHasSource(true);
    EXPECT_FALSE(item.hasImage());
    item.setHasSource(false);
    item.componentComplete();
    EXPECT_FALSE(item.hasImage());
    item.setHasSource(true);
    EXPECT_EQ(shown(), QColor(Qt::blue));
    item.setHasSource(false);
    EXPECT_FALSE(item.hasImage());
}

TEST_F(CachedSourceIconItemTest, AWebsiteShowsTheBrowserUntilItsFaviconArrives)
{
    item.setHasSource(true);
    item.componentComplete();
    QSignalSpy changed(&item, &CachedSourceIconItem::imageChanged);
    item.setHost(QStringLiteral("example.com"));
    EXPECT_EQ(shown(), QColor(Qt::blue));
    ASSERT_TRUE(waitUntil([&] { return shown() == QColor(Qt::red); }));
    EXPECT_GE(changed.count(), 1);
    // Cached now: the next row with the host shows it at once, without a request.
    IconItem other;
    other.setIconCacheObject(&cache);
    other.setHasSource(true);
    other.setAppBundleId(browser);
    other.setHost(QStringLiteral("example.com"));
    other.componentComplete();
    EXPECT_EQ(other.image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(backend.requestCount(QStringLiteral("/favicon")), 1);
}

TEST_F(CachedSourceIconItemTest, AMissingFaviconKeepsTheBrowserIcon)
{
    item.setHasSource(true);
    item.componentComplete();
    item.setHost(QStringLiteral("missing.example"));
    ASSERT_TRUE(favicons(1));
    EXPECT_EQ(shown(), QColor(Qt::blue));
}

TEST_F(CachedSourceIconItemTest, AFaviconForAnEarlierSourceNeverLands)
{
    item.setHasSource(true);
    item.componentComplete();
    item.setHost(QStringLiteral("example.com"));
    item.setHost(QString()); // the row now shows an application
    ASSERT_TRUE(favicons(1));
    EXPECT_TRUE(cache.cachedFavicon(QStringLiteral("example.com")));
    EXPECT_EQ(shown(), QColor(Qt::blue));
}

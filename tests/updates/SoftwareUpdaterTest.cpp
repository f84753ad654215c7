#include "updates/SoftwareUpdater.h"

#include "app/AppInfo.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "support/FakeBackend.h"
#include "support/ManualClock.h"
#include "support/RecordingUrlOpener.h"
#include "support/UpdateSigningKey.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;
using State = SoftwareUpdateWindowModel::State;

namespace {

constexpr qint64 interval = 3600;

class SoftwareUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(key.isValid());
        bundle = {
            { "CFBundleShortVersionString", "0.1.0" },
            { "CFBundleVersion", "1" },
            { "SUFeedURL", backend.baseURL() + "/appcast.xml" },
            { "SUPublicEDKey", key.publicKeyBase64() },
            { "SUScheduledCheckInterval", double(interval) },
        };
    }

    std::unique_ptr<SoftwareUpdater> makeUpdater()
    {
        info = std::make_unique<AppInfo>(bundle, env);
        return std::make_unique<SoftwareUpdater>(SoftwareUpdater::Services {
            .info = *info,
            .clock = clock,
            .center = center,
            .network = &network,
            .urlOpener = opener,
            .updatesFolder = updatesFolder(),
            .showMainWindow = [this] { events << "main window"; },
            .showWindow = [this] { events << "update window"; },
        });
    }

    QString updatesFolder() const { return dir.filePath("Updates"); }
    QStringList updates() const { return QDir(updatesFolder()).entryList(QDir::Files); }

    // A feed with one newer release, signed or not, served with its archive.
    void serveRelease(bool signedWell, const QString &notes = QStringLiteral("Faster dictation."))
    {
        const QString signature = key.sign(signedWell ? archive : archive + "tampered");
        backend.setReply("/appcast.xml",
            FakeReply::text(
                UpdateFeedText()
                    .item("2", backend.baseURL() + "/Pelko-0.2.0.tar.gz", archive.size(), signature, notes, "0.2.0")
                    .text(),
                200, "application/rss+xml"));
        backend.setReply("/Pelko-0.2.0.tar.gz", FakeReply::text(archive, 200, "application/gzip"));
    }
    void serveNothingNewer()
    {
        backend.setReply("/appcast.xml",
            FakeReply::text(
                UpdateFeedText().item("1", backend.baseURL() + "/Pelko-0.1.0.tar.gz", 3, key.sign("old")).text(), 200));
    }

    // Waits for the check the clock or a call started.
    static bool finished(QSignalSpy &spy, int count)
    {
        return QTest::qWaitFor([&] { return spy.count() >= count; }, 20000);
    }

    UpdateSigningKey key;
    FakeBackend backend;
    QNetworkAccessManager network;
    ManualClock clock;
    NotificationCenter center;
    RecordingUrlOpener opener;
    MapEnv env;
    QTemporaryDir dir;
    QVariantMap bundle;
    std::unique_ptr<AppInfo> info;
    QStringList events;
    const QByteArray archive = QByteArray(64 * 1024, 'r') + "release";
};

} // namespace

TEST_F(SoftwareUpdaterTest, ChecksFiveSecondsAfterStartThenEveryInterval)
{
    serveNothingNewer();
    auto updater = makeUpdater();
    QSignalSpy checks(updater.get(), &SoftwareUpdater::checkFinished);
    clock.advance(4900ms);
    QTest::qWait(50);
    EXPECT_EQ(backend.requestCount("/appcast.xml"), 0);
    clock.advance(100ms);
    ASSERT_TRUE(finished(checks, 1));
    EXPECT_EQ(backend.requestCount("/appcast.xml"), 1);
    EXPECT_FALSE(updater->isUpdateAvailable());
    EXPECT_TRUE(events.isEmpty()); // a background check shows no window

    clock.advance(std::chrono::seconds(interval) - 1s);
    QTest::qWait(50);
    EXPECT_EQ(backend.requestCount("/appcast.xml"), 1);
    clock.advance(1s);
    ASSERT_TRUE(finished(checks, 2));
    EXPECT_EQ(backend.requestCount("/appcast.xml"), 2);
}

TEST_F(SoftwareUpdaterTest, OffersASignedNewerReleaseAndTakesTheOfferBackWhenItIsGone)
{
    serveRelease(true);
    auto updater = makeUpdater();
    QSignalSpy checks(updater.get(), &SoftwareUpdater::checkFinished);
    QSignalSpy availability(updater.get(), &SoftwareUpdateChecking::isUpdateAvailableChanged);
    clock.advance(SoftwareUpdater::firstCheckDelay);
    ASSERT_TRUE(finished(checks, 1));
    EXPECT_TRUE(updater->isUpdateAvailable());
    EXPECT_EQ(availability.count(), 1);
    EXPECT_EQ(updates(), QStringList { "Pelko-0.2.0.tar.gz" });
    EXPECT_EQ(updater->windowModel().state(), State::Available);
    EXPECT_EQ(updater->windowModel().notes(), "Faster dictation.");
    EXPECT_TRUE(updater->windowModel().message().contains("0.2.0"));

    // Show Download opens the folder; nothing is run.
    updater->windowModel().showDownload();
    EXPECT_EQ(opener.opened(), QList<QUrl> { QUrl::fromLocalFile(updatesFolder()) });

    serveNothingNewer();
    clock.advance(std::chrono::seconds(interval));
    ASSERT_TRUE(finished(checks, 2));
    EXPECT_FALSE(updater->isUpdateAvailable());
    EXPECT_EQ(availability.count(), 2);
}

TEST_F(SoftwareUpdaterTest, ABadlySignedReleaseIsDeletedAndNotOffered)
{
    serveRelease(false);
    auto updater = makeUpdater();
    QSignalSpy checks(updater.get(), &SoftwareUpdater::checkFinished);
    clock.advance(SoftwareUpdater::firstCheckDelay);
    ASSERT_TRUE(finished(checks, 1));
    EXPECT_EQ(backend.requestCount("/Pelko-0.2.0.tar.gz"), 1);
    EXPECT_FALSE(updater->isUpdateAvailable());
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(SoftwareUpdaterTest, AUserCheckBringsTheWindowsForwardAndShowsEachOutcome)
{
    auto updater = makeUpdater();
    QSignalSpy checks(updater.get(), &SoftwareUpdater::checkFinished);
    serveNothingNewer();
    updater->checkForUpdates();
    EXPECT_EQ(events, QStringList { "main window" }); // the check itself waits for the next turn
    ASSERT_TRUE(finished(checks, 1));
    EXPECT_EQ(events, (QStringList { "main window", "update window" }));
    EXPECT_EQ(updater->windowModel().state(), State::UpToDate);
    EXPECT_EQ(updater->windowModel().message(), "Pelko 0.1.0 is currently the newest version available.");

    // The recording panel's card asks through the notification, with the same effect.
    serveRelease(true);
    center.post(Notifications::triggerUpdateCheck);
    ASSERT_TRUE(finished(checks, 2));
    EXPECT_EQ(events.count("update window"), 2);
    EXPECT_EQ(events.count("main window"), 2);
    EXPECT_EQ(updater->windowModel().state(), State::Available);

    backend.setReply("/appcast.xml", FakeReply::text("<!DOCTYPE x><rss version=\"2.0\"/>", 200));
    updater->checkForUpdates();
    ASSERT_TRUE(finished(checks, 3));
    EXPECT_EQ(updater->windowModel().state(), State::Error);
    EXPECT_TRUE(updater->windowModel().message().contains("DOCTYPE"));
    EXPECT_TRUE(updater->isUpdateAvailable()); // a feed that fails to load changes no offer
}

TEST_F(SoftwareUpdaterTest, WithoutAFeedItStaysOffAndWithoutAKeyNothingIsOffered)
{
    serveRelease(true);
    const std::pair<const char *, QString> cases[] = { { "SUFeedURL", "not set up" }, { "SUPublicEDKey", "no key" } };
    for (const auto &[missing, message] : cases) {
        bundle[QString::fromLatin1(missing)] = QString();
        auto updater = makeUpdater();
        const bool hasFeed = QString::fromLatin1(missing) != QStringLiteral("SUFeedURL");
        EXPECT_EQ(updater->canCheckForUpdates(), hasFeed) << missing;
        // Without a feed no background check is scheduled, so none fails and logs it.
        EXPECT_EQ(clock.pendingSleeps(), hasFeed ? 1 : 0) << missing;
        QSignalSpy checks(updater.get(), &SoftwareUpdater::checkFinished);
        clock.advance(SoftwareUpdater::firstCheckDelay);
        if (hasFeed) {
            ASSERT_TRUE(finished(checks, 1)) << missing;
        }
        const int before = int(checks.count());
        updater->checkForUpdates();
        ASSERT_TRUE(finished(checks, before + 1)) << missing;
        EXPECT_FALSE(updater->isUpdateAvailable()) << missing;
        EXPECT_EQ(updater->windowModel().state(), State::Error) << missing;
        EXPECT_TRUE(updater->windowModel().message().contains(message)) << missing;
        SetUp();
    }
    EXPECT_EQ(backend.requestCount("/appcast.xml"), 0);
    EXPECT_TRUE(updates().isEmpty());
}

TEST_F(SoftwareUpdaterTest, TheEnvironmentCanPointARunAtAnotherFeedAndKey)
{
    serveRelease(true);
    bundle["SUFeedURL"] = QString();
    bundle["SUPublicEDKey"] = QString();
    env = MapEnv({ { "PELKO_UPDATE_FEED_URL", backend.baseURL() + "/appcast.xml" },
        { "PELKO_UPDATE_PUBLIC_KEY", key.publicKeyBase64() } });
    auto updater = makeUpdater();
    QSignalSpy checks(updater.get(), &SoftwareUpdater::checkFinished);
    clock.advance(SoftwareUpdater::firstCheckDelay);
    ASSERT_TRUE(finished(checks, 1));
    EXPECT_TRUE(updater->isUpdateAvailable());
}

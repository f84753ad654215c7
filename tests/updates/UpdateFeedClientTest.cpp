#include "updates/UpdateFeedClient.h"

#include "platform/Clock.h"
#include "support/FakeBackend.h"
#include "support/TestEnvironment.h"
#include "support/UpdateSigningKey.h"
#include "updates/UpdateError.h"
#include "updates/UpdateSignature.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class UpdateFeedClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(key.isValid());
        ASSERT_NE(backend.port(), 0);
        publicKey = *UpdateSignature::publicKeyFromBase64(key.publicKeyBase64());
        folder = dir.filePath("Updates");
    }

    UpdateFeedItem signedItem(const QByteArray &bytes, const QString &path = QStringLiteral("/Pelko-0.2.0.tar.gz"))
    {
        UpdateFeedItem item;
        item.version = "2";
        item.shortVersion = "0.2.0";
        item.url = QUrl(backend.baseURL() + path);
        item.length = bytes.size();
        item.signature = QByteArray::fromBase64(key.sign(bytes).toLatin1());
        return item;
    }

    // The download's path, or the error's kind.
    std::variant<QString, UpdateError::Kind> download(const UpdateFeedItem &item)
    {
        try {
            return runTask(client.download(item, folder, publicKey));
        } catch (const UpdateError &e) {
            return e.kind();
        }
    }
    QStringList folderEntries() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

    UpdateSigningKey key;
    QByteArray publicKey;
    FakeBackend backend;
    QNetworkAccessManager network;
    UpdateFeedClient client { &network, SystemClock::shared() };
    QTemporaryDir dir;
    QString folder;
    const QByteArray archive = QByteArray(300 * 1024, 'p') + "end of the release";
};

} // namespace

TEST_F(UpdateFeedClientTest, KeepsASignedDownloadOfTheAnnouncedLength)
{
    const UpdateFeedItem item = signedItem(archive);
    backend.setReply("/Pelko-0.2.0.tar.gz", FakeReply::text(archive, 200, "application/gzip"));
    const auto result = download(item);
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    const QString path = std::get<QString>(result);
    EXPECT_EQ(path, QDir(folder).filePath("Pelko-0.2.0.tar.gz"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), archive);
    EXPECT_EQ(folderEntries(), QStringList { "Pelko-0.2.0.tar.gz" });

    // A verified file already there is kept, not fetched again.
    EXPECT_EQ(std::get<QString>(download(item)), path);
    EXPECT_EQ(backend.requestCount("/Pelko-0.2.0.tar.gz"), 1);
}

TEST_F(UpdateFeedClientTest, DeletesEveryDownloadThatDoesNotVerify)
{
    QByteArray tampered = archive;
    tampered[1000] = 'X';
    const struct {
        const char *name;
        FakeReply reply;
        UpdateError::Kind kind;
    } cases[] = {
        { "badly signed", FakeReply::text(tampered, 200), UpdateError::Kind::BadSignature },
        { "cut off", FakeReply::truncated(archive), UpdateError::Kind::DownloadFailed },
        { "shorter", FakeReply::text(archive.left(archive.size() - 1), 200), UpdateError::Kind::DownloadMismatch },
        { "longer", FakeReply::text(archive + "x", 200), UpdateError::Kind::DownloadMismatch },
        { "missing", FakeReply::text("gone", 404), UpdateError::Kind::DownloadFailed },
    };
    for (const auto &c : cases) {
        backend.setReply("/Pelko-0.2.0.tar.gz", c.reply);
        const auto result = download(signedItem(archive));
        ASSERT_TRUE(std::holds_alternative<UpdateError::Kind>(result)) << c.name;
        // A connection closed early may read as an error or as a short body.
        const UpdateError::Kind kind = std::get<UpdateError::Kind>(result);
        EXPECT_TRUE(kind == c.kind
            || (c.kind == UpdateError::Kind::DownloadFailed && kind == UpdateError::Kind::DownloadMismatch))
            << c.name << ": " << int(kind);
        EXPECT_TRUE(folderEntries().isEmpty()) << c.name << ": " << folderEntries().join(", ").toStdString();
    }
}

TEST_F(UpdateFeedClientTest, AFileThatCannotBeWrittenIsAnErrorAndLeavesNothing)
{
    // The updates folder's place is taken by a file.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    backend.setReply("/Pelko-0.2.0.tar.gz", FakeReply::text(archive, 200));
    EXPECT_EQ(std::get<UpdateError::Kind>(download(signedItem(archive))), UpdateError::Kind::WriteFailed);
}

TEST_F(UpdateFeedClientTest, AWriteThatFailsHalfwayAsOnAFullDiskDeletesThePart)
{
    // The kernel refuses writes past a file-size limit as it refuses them on a full disk.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    backend.setReply("/Pelko-0.2.0.tar.gz", FakeReply::text(archive, 200));
    const auto result = download(signedItem(archive));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(std::holds_alternative<UpdateError::Kind>(result));
    EXPECT_EQ(std::get<UpdateError::Kind>(result), UpdateError::Kind::WriteFailed);
    EXPECT_TRUE(folderEntries().isEmpty()) << folderEntries().join(", ").toStdString();
}

TEST_F(UpdateFeedClientTest, UsesHttpsOnlyAndPlainHttpOnlyOnLoopback)
{
    EXPECT_TRUE(UpdateFeedClient::isAllowedAddress(QUrl("https://updates.example.org/feed.xml")));
    EXPECT_TRUE(UpdateFeedClient::isAllowedAddress(QUrl("http://127.0.0.1:8080/feed.xml")));
    EXPECT_TRUE(UpdateFeedClient::isAllowedAddress(QUrl("http://localhost/feed.xml")));
    EXPECT_TRUE(UpdateFeedClient::isAllowedAddress(QUrl("http://[::1]/feed.xml")));
    EXPECT_FALSE(UpdateFeedClient::isAllowedAddress(QUrl("http://updates.example.org/feed.xml")));
    EXPECT_FALSE(UpdateFeedClient::isAllowedAddress(QUrl("http://localhost.example.org/feed.xml")));
    EXPECT_FALSE(UpdateFeedClient::isAllowedAddress(QUrl("file:///tmp/feed.xml")));
    EXPECT_FALSE(UpdateFeedClient::isAllowedAddress(QUrl("ftp://updates.example.org/feed.xml")));

    UpdateFeedItem item = signedItem(archive);
    item.url = QUrl("http://updates.example.org/Pelko-0.2.0.tar.gz");
    EXPECT_EQ(std::get<UpdateError::Kind>(download(item)), UpdateError::Kind::InsecureAddress);

    // A redirect away from loopback to plain http is refused, and nothing is kept.
    backend.setReply("/moved.tar.gz",
        FakeReply::text("", 302).withHeader("Location", "http://updates.example.org/Pelko-0.2.0.tar.gz"));
    EXPECT_EQ(std::get<UpdateError::Kind>(download(signedItem(archive, "/moved.tar.gz"))),
        UpdateError::Kind::InsecureAddress);
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(UpdateFeedClientTest, AFileNameFromTheAddressOnlyWhenItIsAPlainName)
{
    UpdateFeedItem item;
    item.version = "2/../../x";
    const std::pair<const char *, const char *> cases[] = {
        { "https://e.org/d/Pelko-0.2.0.tar.gz", "Pelko-0.2.0.tar.gz" },
        { "https://e.org/d/..%2F..%2Fbashrc", "bashrc" }, // only the last segment counts
        { "https://e.org/d/.hidden", "Pelko-2_.._.._x.update" },
        { "https://e.org/", "Pelko-2_.._.._x.update" },
        { "https://e.org/a.part", "Pelko-2_.._.._x.update" },
    };
    for (const auto &[url, name] : cases) {
        item.url = QUrl(QString::fromLatin1(url));
        EXPECT_EQ(UpdateFeedClient::fileNameFor(item), QString::fromLatin1(name)) << url;
    }
}

TEST_F(UpdateFeedClientTest, FetchesTheFeedWithinItsLimits)
{
    const QByteArray feed = UpdateFeedText().item("2", backend.baseURL() + "/a.tar.gz", 5, key.sign("hello")).text();
    backend.setReply("/feed.xml", FakeReply::text(feed, 200, "application/rss+xml"));
    const QList<UpdateFeedItem> items = runTask(client.fetchFeed(QUrl(backend.baseURL() + "/feed.xml")));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].length, 5);

    const auto kindOf = [&](const QString &url) -> std::optional<UpdateError::Kind> {
        try {
            runTask(client.fetchFeed(QUrl(url)));
            return std::nullopt;
        } catch (const UpdateError &e) {
            return e.kind();
        }
    };
    backend.setReply("/big.xml", FakeReply::text(feed + QByteArray(UpdateFeed::maxFeedBytes, ' '), 200));
    EXPECT_EQ(kindOf(backend.baseURL() + "/big.xml"), UpdateError::Kind::FeedTooLarge);
    backend.setReply("/error.xml", FakeReply::text("no", 500));
    EXPECT_EQ(kindOf(backend.baseURL() + "/error.xml"), UpdateError::Kind::FeedUnreadable);
    backend.setReply("/html.xml", FakeReply::text("<html><body>sign in</body></html>", 200, "text/html"));
    EXPECT_EQ(kindOf(backend.baseURL() + "/html.xml"), UpdateError::Kind::InvalidFeed);
    EXPECT_EQ(kindOf("http://updates.example.org/feed.xml"), UpdateError::Kind::InsecureAddress);
}

// A feed past its limit, announced or not, is refused as too large as soon as it passes the
// limit, and the transfer stops.
class UpdateFeedFloodTest : public UpdateFeedClientTest, public ::testing::WithParamInterface<bool> { };

TEST_P(UpdateFeedFloodTest, AFeedPastTheLimitStopsAsTooLarge)
{
    const bool announced = GetParam();
    const FakeReply flood = FakeReply::flood(
        "<?xml version=\"1.0\"?><rss><channel>", "<!-- padding -->", UpdateFeed::maxFeedBytes + (64 << 20), announced);
    backend.setReply("/flood.xml", flood);
    std::optional<UpdateError::Kind> kind;
    try {
        runTask(client.fetchFeed(QUrl(backend.baseURL() + "/flood.xml")));
    } catch (const UpdateError &e) {
        kind = e.kind();
    }
    EXPECT_EQ(kind, UpdateError::Kind::FeedTooLarge);
    ASSERT_TRUE(waitUntil([&] { return flood.tally->ended; }));
    EXPECT_TRUE(flood.tally->clientLeft) << "the client stops reading";
}

INSTANTIATE_TEST_SUITE_P(Lengths, UpdateFeedFloodTest, ::testing::Bool(),
    [](const auto &info) { return info.param ? std::string("announced") : std::string("unannounced"); });

#include "updates/UpdateFeed.h"

#include "support/UpdateSigningKey.h"
#include "updates/UpdateError.h"
#include "updates/UpdateSignature.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString signature64 = QString::fromLatin1(QByteArray(64, 's').toBase64());

} // namespace

TEST(UpdateFeedTest, ReadsTheItemsOfOurNamespace)
{
    const QByteArray feed = UpdateFeedText()
                                .item("3", "https://example.org/Pelko-0.3.0.tar.gz", 1200, signature64,
                                    "Line one\n<b>not markup</b>", "0.3.0")
                                .item("2", "https://example.org/Pelko-0.2.0.tar.gz", 900, signature64)
                                .text();
    const QList<UpdateFeedItem> items = UpdateFeed::parse(feed);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].version, "3");
    EXPECT_EQ(items[0].shortVersion, "0.3.0");
    EXPECT_EQ(items[0].notes, "Line one\n<b>not markup</b>");
    EXPECT_EQ(items[0].url, QUrl("https://example.org/Pelko-0.3.0.tar.gz"));
    EXPECT_EQ(items[0].length, 1200);
    EXPECT_EQ(items[0].signature, QByteArray(64, 's'));
}

TEST(UpdateFeedTest, LeavesOutItemsThatDoNotParse)
{
    const QString good = QStringLiteral("https://example.org/a.tar.gz");
    const QByteArray feed
        = UpdateFeedText()
              .item("9", good, 0, signature64) // no length
              .item("8", good, 10, QStringLiteral("bm90IDY0IGJ5dGVz")) // a signature that is not 64 bytes
              .item("7", good, 10, QStringLiteral("!!!")) // no base64
              .item("6", QStringLiteral("relative/a.tar.gz"), 10, signature64)
              .item("", good, 10, signature64) // no version
              .raw(QStringLiteral("<item><pelko:version>5</pelko:version></item>")) // no enclosure
              // The signature outside our namespace is not ours.
              .raw(QStringLiteral("<item><pelko:version>4</pelko:version><enclosure url=\"%1\" length=\"10\" "
                                  "edSignature=\"%2\"/></item>")
                       .arg(good, signature64))
              .item("3", good, 10, signature64)
              .text();
    const QList<UpdateFeedItem> items = UpdateFeed::parse(feed);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].version, "3");
}

TEST(UpdateFeedTest, RefusesWhatIsNoPlainRssFeed)
{
    const QByteArray good = UpdateFeedText().item("2", "https://example.org/a", 1, signature64).text();
    QByteArray withDoctype = good;
    withDoctype.replace("<rss", "<!DOCTYPE rss [<!ENTITY a \"aaaa\">]>\n<rss");
    const std::pair<const char *, QByteArray> cases[] = {
        { "doctype", withDoctype },
        { "not rss", "<feed xmlns=\"http://www.w3.org/2005/Atom\"></feed>" },
        { "rss 0.91", "<rss version=\"0.91\"><channel/></rss>" },
        { "cut off", good.left(good.size() / 2) },
        { "empty", "" },
        { "too large", good + QByteArray(UpdateFeed::maxFeedBytes, ' ') },
    };
    for (const auto &[name, text] : cases)
        EXPECT_THROW(UpdateFeed::parse(text), UpdateError) << name;
}

TEST(UpdateFeedTest, TheUpdateIsTheNewestItemAboveTheBundleVersion)
{
    const auto item = [](const char *version) {
        UpdateFeedItem i;
        i.version = QString::fromLatin1(version);
        return i;
    };
    const QList<UpdateFeedItem> items { item("1.9"), item("1.10"), item("1.2"), item("1.10.0") };
    EXPECT_EQ(UpdateFeed::newestUpdate(items, "1.2")->version, "1.10");
    EXPECT_EQ(UpdateFeed::newestUpdate(items, "1.9.5")->version, "1.10");
    EXPECT_FALSE(UpdateFeed::newestUpdate(items, "1.10"));
    EXPECT_FALSE(UpdateFeed::newestUpdate(items, "2"));
    EXPECT_FALSE(UpdateFeed::newestUpdate({}, "1"));
}

TEST(UpdateSignatureTest, VerifiesWhatOpensslSignedAndNothingElse)
{
    const UpdateSigningKey key;
    ASSERT_TRUE(key.isValid());
    const UpdateSigningKey otherKey;
    const QByteArray publicKey = *UpdateSignature::publicKeyFromBase64(key.publicKeyBase64());
    const QByteArray message("the release archive");
    const QByteArray signature = QByteArray::fromBase64(key.sign(message).toLatin1());
    EXPECT_TRUE(UpdateSignature::verify(message, signature, publicKey));
    EXPECT_FALSE(UpdateSignature::verify(message + "!", signature, publicKey));
    EXPECT_FALSE(
        UpdateSignature::verify(message, signature, *UpdateSignature::publicKeyFromBase64(otherKey.publicKeyBase64())));
    QByteArray flipped = signature;
    flipped[10] = char(flipped[10] ^ 1);
    EXPECT_FALSE(UpdateSignature::verify(message, flipped, publicKey));
    EXPECT_FALSE(UpdateSignature::verify(message, signature.left(63), publicKey));

    QTemporaryDir dir;
    const QString path = dir.filePath("update.tar.gz");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(message);
    file.close();
    EXPECT_TRUE(UpdateSignature::verifyFile(path, signature, publicKey));
    EXPECT_FALSE(UpdateSignature::verifyFile(dir.filePath("missing"), signature, publicKey));
}

TEST(UpdateSignatureTest, AKeyIs32BytesOfBase64)
{
    EXPECT_FALSE(UpdateSignature::publicKeyFromBase64(""));
    EXPECT_FALSE(UpdateSignature::publicKeyFromBase64(QString::fromLatin1(QByteArray(31, 'k').toBase64())));
    EXPECT_FALSE(UpdateSignature::publicKeyFromBase64("not base64 at all!"));
    EXPECT_EQ(
        UpdateSignature::publicKeyFromBase64(QString::fromLatin1(QByteArray(32, 'k').toBase64())), QByteArray(32, 'k'));
}

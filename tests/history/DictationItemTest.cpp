#include "history/DictationItem.h"

#include "HistoryTestSupport.h"
#include "history/DictationItemCodingError.h"
#include "history/WebsiteDisplayName.h"
#include "platform/ReferenceDate.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

const QDateTime decodingMoment(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

DictationItem decode(const char *json)
{
    return DictationItem::fromJson(QJsonDocument::fromJson(QByteArray(json)).object(), decodingMoment);
}

DictationItem fullItem()
{
    return test::itemWithEveryField();
}

} // namespace

TEST(DictationItemTest, EncodingWritesTheKeysAndForms)
{
    const QJsonObject json = fullItem().toJson();
    EXPECT_EQ(json.value("id").toString(), QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_DOUBLE_EQ(json.value("timestamp").toDouble(), 789'123'456.789);
    EXPECT_EQ(json.value("audioFileURL").toString(), QStringLiteral("file:///recording_1.5.opus"));
    EXPECT_EQ(json.value("processingStatus").toString(), QStringLiteral("failed"));
    EXPECT_DOUBLE_EQ(json.value("duration").toDouble(), 12.25);
    EXPECT_FALSE(json.contains("text"));
    EXPECT_EQ(json.size(), 14);
}

TEST(DictationItemTest, AbsentOptionalFieldsAreLeftOutNotNull)
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.timestamp = decodingMoment;
    const QJsonObject json = item.toJson();
    EXPECT_EQ(json.keys(), (QStringList { "enhancedText", "id", "originalText", "processingStatus", "timestamp" }));
}

TEST(DictationItemTest, RoundTripKeepsEveryFieldButOnlyTheRecordingsName)
{
    const DictationItem item = fullItem();
    const DictationItem back = DictationItem::fromJson(item.toJson(), decodingMoment);
    DictationItem expected = item;
    expected.audioFileURL = QUrl(QStringLiteral("file:///recording_1.5.opus"));
    EXPECT_EQ(back, expected);
    EXPECT_EQ(qHash(back), qHash(expected));
    EXPECT_EQ(back.audioFileURL->fileName(), QStringLiteral("recording_1.5.opus"));
}

TEST(DictationItemTest, MissingAndNullKeysGetTheirDefaults)
{
    const DictationItem item = decode(R"({"originalText": null, "precedingContext": null, "duration": null})");
    EXPECT_FALSE(item.id.isNull());
    EXPECT_EQ(item.timestamp, decodingMoment);
    EXPECT_EQ(item.processingStatus, DictationProcessingStatus::Completed);
    EXPECT_EQ(item.originalText, QString());
    EXPECT_EQ(item.enhancedText, QString());
    EXPECT_FALSE(item.precedingContext);
    EXPECT_FALSE(item.duration);
    EXPECT_FALSE(item.audioFileURL);
    // A record without an identifier gets a new one each time it is read.
    EXPECT_NE(decode("{}").id, decode("{}").id);
}

TEST(DictationItemTest, TextRuleOnReading)
{
    struct Case {
        const char *json;
        const char *original;
        const char *enhanced;
    };
    const Case cases[] = {
        { R"({"originalText": "a", "enhancedText": "b", "text": "t"})", "a", "b" },
        { R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e", "text": "legacy", "timestamp": 1})", "legacy", "legacy" },
        { R"({"originalText": "a", "text": "t"})", "t", "t" },
        { R"({"enhancedText": "b"})", "", "" },
        { R"({"originalText": "a"})", "", "" },
        { R"({"originalText": "a", "enhancedText": null, "text": null})", "", "" },
    };
    for (const Case &c : cases) {
        const DictationItem item = decode(c.json);
        EXPECT_EQ(item.originalText, QString::fromUtf8(c.original)) << c.json;
        EXPECT_EQ(item.enhancedText, QString::fromUtf8(c.enhanced)) << c.json;
    }
}

TEST(DictationItemTest, ReadsIdentifierInEitherCase)
{
    const QUuid expected = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_EQ(decode(R"({"id": "0F8FAD5B-D9CB-469F-A165-70867728950E"})").id, expected);
    EXPECT_EQ(decode(R"({"id": "0f8fad5b-d9cb-469f-a165-70867728950e"})").id, expected);
}

TEST(DictationItemTest, MalformedValuesFailTheRecord)
{
    using Kind = DictationItemCodingError::Kind;
    struct Case {
        const char *json;
        Kind kind;
    };
    const Case cases[] = {
        { R"({"id": 5})", Kind::WrongType },
        { R"({"id": "not-a-uuid"})", Kind::InvalidIdentifier },
        { R"({"id": "{0f8fad5b-d9cb-469f-a165-70867728950e}"})", Kind::InvalidIdentifier },
        { R"({"originalText": 1, "enhancedText": "b"})", Kind::WrongType },
        { R"({"text": []})", Kind::WrongType },
        { R"({"timestamp": "2020-01-01"})", Kind::WrongType },
        { R"({"duration": "3"})", Kind::WrongType },
        { R"({"sourceURL": 3})", Kind::WrongType },
        { R"({"audioFileURL": ""})", Kind::InvalidAudioFileURL },
        { R"({"audioFileURL": "file:///a b%zz"})", Kind::InvalidAudioFileURL },
        { R"({"processingStatus": "done"})", Kind::InvalidProcessingStatus },
        { R"({"processingStatus": 1})", Kind::WrongType },
        { R"({"connectedSeamText": false})", Kind::WrongType },
    };
    for (const Case &c : cases) {
        try {
            decode(c.json);
            ADD_FAILURE() << "decoded " << c.json;
        } catch (const DictationItemCodingError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.json;
        }
    }
    EXPECT_THROW(DictationItem::fromJson(QJsonValue(3), decodingMoment), DictationItemCodingError);
}

TEST(DictationItemTest, NonFiniteDurationCannotBeEncoded)
{
    DictationItem item = fullItem();
    item.duration = std::numeric_limits<double>::infinity();
    EXPECT_THROW(item.toJson(), DictationItemCodingError);
}

TEST(DictationItemTest, EffectivePrecedingContext)
{
    DictationItem item;
    item.precedingContext = QStringLiteral("typed before");
    EXPECT_EQ(item.effectivePrecedingContext(), QStringLiteral("typed before"));

    item.precedingContext = QString(); // present but empty: the connected texts count
    item.connectedPrecedingText = QStringLiteral("\u2026 first");
    item.connectedDeletedText = QStringLiteral("-gone-");
    item.connectedFollowingText = QStringLiteral("second \u2026");
    EXPECT_EQ(item.effectivePrecedingContext(), QStringLiteral("first-gone-second"));

    DictationItem seamOnly;
    seamOnly.connectedSeamText = QStringLiteral(", ");
    EXPECT_FALSE(seamOnly.hasConnectedContext());
    EXPECT_EQ(seamOnly.effectivePrecedingContext(), std::nullopt);
    EXPECT_EQ(DictationItem().effectivePrecedingContext(), std::nullopt);
}

TEST(DictationItemTest, CompletedWithEmptyTextAndCopies)
{
    DictationItem item;
    item.enhancedText = QStringLiteral(" \n\u2028\t");
    EXPECT_TRUE(item.isCompletedWithEmptyText());
    EXPECT_FALSE(item.withStatus(DictationProcessingStatus::Failed).isCompletedWithEmptyText());
    const DictationItem original = fullItem();
    const DictationItem copy = original.withOriginalText(QStringLiteral("verbatim"));
    EXPECT_EQ(copy.originalText, QStringLiteral("verbatim"));
    EXPECT_EQ(copy.withOriginalText(original.originalText), original);
}

TEST(DictationItemTest, CanTranscribeOriginalOnlyWithTheRecordingInItsFolder)
{
    QTemporaryDir recordings;
    test::writeFile(recordings.filePath(QStringLiteral("recording_1.opus")), "OggS");
    DictationItem base;
    base.enhancedText = QStringLiteral("Formatted.");
    base.audioFileURL = QUrl(QStringLiteral("file:///recording_1.opus"));

    struct Case {
        const char *name;
        std::function<void(DictationItem &)> change;
        bool expected;
    };
    const Case cases[] = {
        { "completed, blank original, file present", [](DictationItem &) {}, true },
        { "failed", [](DictationItem &i) { i.processingStatus = DictationProcessingStatus::Failed; }, false },
        { "processing", [](DictationItem &i) { i.processingStatus = DictationProcessingStatus::Processing; }, false },
        { "blank formatted text", [](DictationItem &i) { i.enhancedText = QStringLiteral("  "); }, false },
        { "has an original", [](DictationItem &i) { i.originalText = QStringLiteral("x"); }, false },
        { "file removed", [](DictationItem &i) { i.audioFileURL = QUrl(QStringLiteral("file:///recording_2.opus")); },
            false },
        { "no recording", [](DictationItem &i) { i.audioFileURL.reset(); }, false },
        { "full path elsewhere, same name",
            [](DictationItem &i) {
                i.audioFileURL = QUrl::fromLocalFile(QStringLiteral("/old/place/recording_1.opus"));
            },
            true },
        { "parent folder name", [](DictationItem &i) { i.audioFileURL = QUrl(QStringLiteral("file:///a/..")); },
            false },
    };
    for (const Case &c : cases) {
        DictationItem item = base;
        c.change(item);
        EXPECT_EQ(item.canTranscribeOriginal(recordings.path()), c.expected) << c.name;
    }
}

// The recording's URL is kept as text: whatever characters its name has, the name and the URL
// read back are the ones that were set, also after a round trip through the record.
TEST(DictationItemTest, RecordingNamesSurviveBeingKeptAsText)
{
    for (const QString &name : { QStringLiteral("recording_1.5.opus"), QStringLiteral("my recording #2.opus"),
             QStringLiteral("100% sure?.opus"), QStringLiteral("z\u00fcrich \u65e5\u672c.opus") }) {
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/home/u/Recordings/") + name);
        DictationItem item;
        item.timestamp = QDateTime::currentDateTimeUtc();
        item.audioFileURL = url;
        EXPECT_EQ(item.audioFileURL, url) << name.toStdString();
        EXPECT_EQ(item.audioFileURL->fileName(), name);
        const DictationItem back = DictationItem::fromJson(item.toJson(), QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(back.audioFileURL) << name.toStdString();
        EXPECT_EQ(back.audioFileURL->fileName(), name);
        EXPECT_EQ(back.audioFileURL, QUrl::fromLocalFile(QLatin1Char('/') + name));
    }
}

TEST(DictationItemTest, BareNameNeverResolvesAgainstTheCurrentFolder)
{
    QTemporaryDir current;
    QTemporaryDir recordings;
    test::writeFile(current.filePath(QStringLiteral("recording_9.opus")), "OggS");
    const QString previous = QDir::currentPath();
    QDir::setCurrent(current.path());
    DictationItem item;
    item.audioFileURL = QUrl(QStringLiteral("recording_9.opus"));
    EXPECT_EQ(item.resolvedAudioFilePath(recordings.path()), std::nullopt);
    test::writeFile(recordings.filePath(QStringLiteral("recording_9.opus")), "OggS");
    EXPECT_EQ(item.resolvedAudioFilePath(recordings.path()), recordings.filePath(QStringLiteral("recording_9.opus")));
    QDir::setCurrent(previous);
}

TEST(DictationItemTest, WebsiteDisplayName)
{
    struct Case {
        const char *host;
        const char *expected;
    };
    const Case cases[] = {
        { "github.com", "GitHub" },
        { "  WWW.GitHub.COM.  ", "GitHub" },
        { "docs.google.com", "Google Docs" },
        { "twitter.com", "X" },
        { "x.com", "X" },
        { "notion.so", "Notion" },
        { "gist.github.com", "gist.github.com" },
        { "Example.ORG", "Example.ORG" },
        { "www.", "www." },
        { "", "" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(websiteDisplayName(QString::fromUtf8(c.host)), QString::fromUtf8(c.expected)) << c.host;
}

#include "history/StoredDictationDecoder.h"

#include "StoreFixture.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "history/DictationHistoryStore.h"
#include "history/DictationItemCodingError.h"
#include "platform/ReferenceDate.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QDateTime decodingMoment(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

// What the full reader makes of one stored entry: the item, or the fault the load names.
struct Outcome {
    std::optional<DictationItem> item;
    QString error;
};

Outcome fullRead(const QByteArray &json)
{
    QJsonParseError parseError {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return { std::nullopt, QStringLiteral("The data is not JSON: ") + parseError.errorString() };
    if (!document.isObject())
        return { std::nullopt, QStringLiteral("The entry is not a JSON object.") };
    try {
        return { DictationItem::fromJson(document.object(), decodingMoment), {} };
    } catch (const DictationItemCodingError &error) {
        return { std::nullopt, error.message() };
    }
}

// A record without an identifier gets a new one at each reading: equal but for that.
bool sameItem(DictationItem a, const DictationItem &b, bool recordHasId)
{
    if (!recordHasId)
        a.id = b.id;
    return a == b;
}

enum class Path { Quick, Full };

struct RecordCase {
    const char *name;
    QByteArray json;
    Path path; // whether the quick reader takes the record or leaves it to the full one
};

void PrintTo(const RecordCase &c, std::ostream *out)
{
    *out << c.name;
}

const QByteArray uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";

// As it reads back: only the recording's name is stored.
DictationItem everyField()
{
    DictationItem item = itemWithEveryField();
    item.audioFileURL = QUrl(QStringLiteral("file:///recording_1.5.opus"));
    return item;
}

DictationItem requiredFieldsOnly()
{
    DictationItem item;
    item.id = QUuid::fromString(QString::fromLatin1(uuid));
    item.timestamp = decodingMoment;
    return item;
}

QByteArray withId(const QByteArray &members)
{
    return "{\"id\":\"" + uuid + "\"," + members + "}";
}

const RecordCase recordCases[] = {
    { "written_with_every_field", DictationHistoryStore::encodeItem(everyField()), Path::Quick },
    { "written_with_the_required_fields", DictationHistoryStore::encodeItem(requiredFieldsOnly()), Path::Quick },
    { "white_space_between_tokens",
        " {\n\t\"id\" : \"" + uuid + "\" ,\r\n \"originalText\" :\"a\", \"enhancedText\":\"b\" } \n", Path::Quick },
    { "lower_and_mixed_case_identifier", R"({"id":"0F8FAD5B-d9cb-469f-A165-70867728950e"})", Path::Quick },
    { "empty_object", "{}", Path::Quick },
    { "nulls_for_optional_keys",
        R"({"originalText":null,"precedingContext":null,"duration":null,"timestamp":null,"audioFileURL":null,"processingStatus":null,"id":null})",
        Path::Quick },
    { "earliest_single_text", withId(R"("text":"legacy","timestamp":1)"), Path::Quick },
    { "both_texts_win_over_the_single_one", withId(R"("originalText":"a","enhancedText":"b","text":"t")"),
        Path::Quick },
    { "one_text_alone_is_not_enough", withId(R"("originalText":"a")"), Path::Quick },
    { "escapes_the_writer_uses",
        withId(
            R"("originalText":"a\nb\t\"q\" \\ \/ \b\f\r \u0001\u001f \u00e9\u2026","enhancedText":"x","precedingContext":"\u00e9\"")"),
        Path::Quick },
    { "lone_surrogates_as_escapes",
        withId(
            R"("originalText":"\ud800x","enhancedText":"y\udc00","precedingContext":"\udbff","connectedSeamText":"\ud83d\ude00")"),
        Path::Quick },
    { "non_ascii_as_utf8",
        withId(
            "\"originalText\":\"Caf\xc3\xa9 \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80\",\"enhancedText\":"
            "\"\xef\xbf\xbe\xf4\x8f\xbf\xbf\",\"sourceURL\":\"https://b\xc3\xbc"
            "cher.de\""),
        Path::Quick },
    { "raw_control_character", withId("\"originalText\":\"a\x01z\",\"enhancedText\":\"\x7f\""), Path::Quick },
    { "number_forms", withId(R"("timestamp":788918400.123456,"duration":1E+2)"), Path::Quick },
    { "integral_and_negative_numbers", withId(R"("timestamp":-5,"duration":0.0)"), Path::Quick },
    { "integer_beyond_64_bits", withId(R"("timestamp":1,"duration":12345678901234567890)"), Path::Quick },
    { "exponent_forms", withId(R"("timestamp":7.5e8,"duration":25e-1)"), Path::Quick },
    { "unknown_keys_of_plain_values",
        withId("\"extra\":\"x\\n\",\"more\":5,\"flag\":true,\"none\":null,\"k\xc3\xa9y\":false"), Path::Quick },
    { "recording_address_read_by_qurl", withId(R"("audioFileURL":"file:///home/u/rec%20one.opus")"), Path::Quick },
    { "recording_address_of_dots", withId(R"("audioFileURL":"file:///..")"), Path::Quick },
    { "each_status", withId(R"("processingStatus":"processing")"), Path::Quick },
    { "completed_status", withId(R"("processingStatus":"completed")"), Path::Quick },

    // Left to the full reader, which reads them or names their fault as it always did.
    { "not_json", "{\"id\": ", Path::Full },
    { "garbage", "garbage", Path::Full },
    { "an_array", "[{}]", Path::Full },
    { "garbage_after_the_object", "{} x", Path::Full },
    { "comma_before_the_end", R"({"id":"x",})", Path::Full },
    { "repeated_key", withId(R"("originalText":"a","originalText":"b","enhancedText":"c")"), Path::Full },
    { "nested_unknown_value", withId(R"("extra":{"a":[1,2]})"), Path::Full },
    { "identifier_of_the_wrong_type", R"({"id":5})", Path::Full },
    { "identifier_not_a_uuid", R"({"id":"not-a-uuid"})", Path::Full },
    { "identifier_in_braces", R"({"id":"{0f8fad5b-d9cb-469f-a165-70867728950e}"})", Path::Full },
    { "identifier_escaped", R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950\u0065"})", Path::Full },
    { "text_of_the_wrong_type", withId(R"("originalText":1,"enhancedText":"b")"), Path::Full },
    { "single_text_of_the_wrong_type", withId(R"("text":[])"), Path::Full },
    { "timestamp_as_text", withId(R"("timestamp":"2020-01-01")"), Path::Full },
    { "duration_as_text", withId(R"("duration":"3")"), Path::Full },
    { "address_as_number", withId(R"("sourceURL":3)"), Path::Full },
    { "seam_as_boolean", withId(R"("connectedSeamText":false)"), Path::Full },
    { "empty_recording_address", withId(R"("audioFileURL":"")"), Path::Full },
    { "malformed_recording_address", withId(R"("audioFileURL":"file:///a b%zz")"), Path::Full },
    { "unknown_status", withId(R"("processingStatus":"done")"), Path::Full },
    { "status_as_number", withId(R"("processingStatus":1)"), Path::Full },
    { "negative_zero", withId(R"("duration":-0)"), Path::Full },
    { "number_with_a_bare_point", withId(R"("duration":1.)"), Path::Full },
    { "number_with_a_leading_zero", withId(R"("duration":01)"), Path::Full },
    { "number_too_large", withId(R"("duration":1e400)"), Path::Full },
    { "number_too_small", withId(R"("duration":1e-400)"), Path::Full },
    { "number_below_the_normal_doubles", withId(R"("duration":4.9e-324)"), Path::Full },
    { "escape_the_writer_never_uses", withId(R"("originalText":"\q","enhancedText":"b")"), Path::Full },
    { "short_unicode_escape", withId(R"("originalText":"\u12","enhancedText":"b")"), Path::Full },
    { "overlong_utf8", withId("\"originalText\":\"\xc0\x80\""), Path::Full },
    { "utf8_of_a_surrogate", withId("\"originalText\":\"\xed\xa0\x80\""), Path::Full },
    { "utf8_past_the_last_code_point", withId("\"originalText\":\"\xf4\x90\x80\x80\""), Path::Full },
    { "cut_utf8", withId("\"originalText\":\"\xe2\x80\""), Path::Full },
    { "invalid_utf8_in_an_unknown_key", withId("\"\xff\":1"), Path::Full },
    { "byte_order_mark", "\xef\xbb\xbf{}", Path::Full },
    { "escaped_key", R"({"\u0069d":"0f8fad5b-d9cb-469f-a165-70867728950e"})", Path::Full },
    { "unterminated_string", R"({"id":"0f8fad5b)", Path::Full },
};

class StoredRecordTest : public ::testing::TestWithParam<RecordCase> { };

TEST_P(StoredRecordTest, QuickReaderGivesWhatTheFullReaderGivesOrLeavesTheRecord)
{
    const RecordCase &c = GetParam();
    const Outcome full = fullRead(c.json);
    const bool hasId = c.json.contains("\"id\":\"") || c.json.contains("\"id\" : \"");
    const std::optional<DictationItem> quick = StoredDictationDecoder::decode(c.json, decodingMoment);
    EXPECT_EQ(quick.has_value(), c.path == Path::Quick);
    if (quick) {
        ASSERT_TRUE(full.item.has_value()) << full.error.toStdString();
        EXPECT_TRUE(sameItem(*quick, *full.item, hasId));
    }

    // The load reads the entry, or names the fault, as the full reader alone would.
    const DictationHistoryStore::DecodedItems loaded = DictationHistoryStore::decodeEntries({ c.json }, decodingMoment);
    if (full.item) {
        ASSERT_EQ(loaded.items.size(), 1) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.complete);
        EXPECT_TRUE(sameItem(loaded.items.first(), *full.item, hasId));
    } else {
        EXPECT_TRUE(loaded.items.isEmpty());
        EXPECT_FALSE(loaded.complete);
        EXPECT_EQ(loaded.error, QStringLiteral("1 of 1 entries could not be read. Entry 0: ") + full.error);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, StoredRecordTest, ::testing::ValuesIn(recordCases),
    [](const ::testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

TEST(StoredDictationDecoderTest, ReadsTheErrorKindsOfTheFullReaderWithTheRestOfTheList)
{
    // A list with bad records: each costs only itself, and the first is named by its kind.
    const QList<QByteArray> entries { DictationHistoryStore::encodeItem(everyField()), withId(R"("duration":"3")"),
        R"({"processingStatus":"done"})", "not json" };
    const DictationHistoryStore::DecodedItems loaded = DictationHistoryStore::decodeEntries(entries, decodingMoment);
    ASSERT_EQ(loaded.items.size(), 1);
    EXPECT_EQ(loaded.items.first(), everyField());
    EXPECT_EQ(loaded.error,
        QStringLiteral("3 of 4 entries could not be read. Entry 1: ")
            + DictationItemCodingError(DictationItemCodingError::Kind::WrongType, QStringLiteral("duration"))
                  .message());
}

// Texts made of the characters that test a reader: quotes, escapes, controls, every length of
// UTF-8, a surrogate pair and lone surrogates of both kinds, and a noncharacter.
QString randomText(std::mt19937 &random, int maxLength)
{
    static const char16_t alphabet[] = { u'a', u'Z', u'0', u' ', u'"', u'\\', u'/', u'\n', u'\t', u'\r', 0x01, 0x1f,
        0x7f, 0xe9, 0x2026, 0x65e5, 0xfffe, 0xd83d, 0xde00, 0xd800, 0xdfff };
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1);
    QString text;
    for (int i = length(random); i > 0; --i)
        text.append(QChar(alphabet[pick(random)]));
    return text;
}

TEST(StoredDictationDecoderTest, TakesEveryRecordTheProgramWritesAndReadsItAsTheFullReader)
{
    std::mt19937 random(67);
    std::bernoulli_distribution present(0.5);
    std::uniform_int_distribution<qint64> milliseconds(-4'000'000'000'000, 4'000'000'000'000);
    std::uniform_real_distribution<double> seconds(0, 400);
    std::uniform_int_distribution<int> status(0, 2);
    const auto maybeText = [&](int length) {
        return present(random) ? std::optional<QString>(randomText(random, length)) : std::nullopt;
    };
    const QStringList names { QStringLiteral("recording_1700000000.123.opus"), QStringLiteral("rec one.opus"),
        QStringLiteral("r\u00e9c.ogg"), QStringLiteral("a~b-c_d.opus") };
    for (int n = 0; n < 3000; ++n) {
        DictationItem item;
        item.id = QUuid::createUuid();
        item.originalText = randomText(random, 40);
        item.enhancedText = randomText(random, 40);
        item.precedingContext = maybeText(10);
        item.connectedPrecedingText = maybeText(10);
        item.connectedDeletedText = maybeText(5);
        item.connectedSeamText = maybeText(3);
        item.connectedFollowingText = maybeText(10);
        item.timestamp = ReferenceDate::value().addMSecs(milliseconds(random));
        item.sourceAppBundleId = maybeText(8);
        item.sourceURL = maybeText(12);
        if (present(random))
            item.audioFileURL = QUrl::fromLocalFile(QLatin1Char('/') + names[n % names.size()]);
        if (present(random))
            item.duration = n % 7 == 0 ? 0.0 : seconds(random);
        item.processingStatus = DictationProcessingStatus(status(random));

        const QByteArray json = DictationHistoryStore::encodeItem(item);
        const std::optional<DictationItem> quick = StoredDictationDecoder::decode(json, decodingMoment);
        ASSERT_TRUE(quick.has_value()) << json.toStdString();
        const Outcome full = fullRead(json);
        ASSERT_TRUE(full.item.has_value()) << full.error.toStdString();
        ASSERT_EQ(*quick, *full.item) << json.toStdString();
    }
}

// A history as the current version writes it, read back by a store: every field of every
// entry, optional ones absent and present, with texts of every kind.
class WrittenHistoryTest : public StoreFixture { };

TEST_F(WrittenHistoryTest, StoreReadsBackEveryFieldOfEveryEntryWrittenByTheCurrentVersion)
{
    std::mt19937 random(1001);
    DictationItemList written;
    for (int n = 0; n < 1200; ++n) {
        DictationItem item = n % 2 == 0 ? everyField() : requiredFieldsOnly();
        item.id = QUuid::createUuid();
        item.timestamp = at(n);
        item.processingStatus = n % 3 == 0 ? DictationProcessingStatus::Failed : DictationProcessingStatus::Completed;
        if (n % 5 == 0) {
            item.originalText = randomText(random, 30);
            item.enhancedText = QStringLiteral("Caf\u00e9 \u65e5\u672c \U0001F600 ") + randomText(random, 30);
            item.precedingContext = randomText(random, 10);
            item.sourceURL = QString(QChar(0xd800)) + QStringLiteral("lone");
        }
        if (n % 7 == 0)
            item.audioFileURL = QUrl::fromLocalFile(QStringLiteral("/r\u00e9c %1.opus").arg(n));
        written.append(item);
    }
    QList<DictationHistoryStorage::Entry> entries;
    for (const DictationItem &item : written)
        entries.append({ item.id, DictationHistoryStore::encodeItem(item) });
    ASSERT_TRUE(storage.inner().write(DictationHistoryStore::historyKey(accountA), entries, nullptr));

    DictationHistoryDatabaseStorage reopened(storage.inner().folder());
    DictationHistoryStore store({ defaults, nullptr, reopened, clock, names });
    const DictationHistoryProjection loaded = QCoro::waitFor(store.setUser(accountA, false));
    ASSERT_EQ(loaded.items.size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i)
        ASSERT_EQ(loaded.items[i], written[i]) << "entry " << i;
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace

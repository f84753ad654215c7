#include "history/CompactDictationRecord.h"

#include "HistoryTestSupport.h"
#include "history/DictationHistoryStore.h"
#include "history/DictationItemCodingError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QDateTime readingMoment(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);

// What the JSON object of earlier versions reads back as.
DictationItem throughJson(const DictationItem &item)
{
    return DictationItem::fromJson(
        QJsonDocument::fromJson(DictationHistoryStore::encodeItem(item)).object(), readingMoment);
}

struct ItemCase {
    const char *name;
    DictationItem item;
};

void PrintTo(const ItemCase &c, std::ostream *out)
{
    *out << c.name;
}

DictationItem with(void (*change)(DictationItem &))
{
    DictationItem item = itemWithEveryField();
    change(item);
    return item;
}

const ItemCase itemCases[] = {
    { "every_field", itemWithEveryField() },
    { "required_fields_only", makeItem(QString(), readingMoment) },
    { "processing_and_completed", with([](DictationItem &i) {
         i.processingStatus = DictationProcessingStatus::Processing;
         i.duration.reset();
     }) },
    { "empty_texts_kept_apart_from_absent_ones", with([](DictationItem &i) {
         i.precedingContext = QString();
         i.connectedSeamText = QString();
         i.connectedFollowingText.reset();
         i.sourceURL.reset();
         i.processingStatus = DictationProcessingStatus::Completed;
     }) },
    { "texts_beyond_latin1", with([](DictationItem &i) {
         i.originalText = QStringLiteral("päivää \u65e5\u672c\u8a9e \U0001F600");
         i.enhancedText = QStringLiteral("P\u00e4iv\u00e4\u00e4, \u043c\u0438\u0440!");
         i.precedingContext = QStringLiteral("\u65e5\u672c\u8a9e \U0001F600");
         i.sourceAppBundleId = QStringLiteral("org.example.caf\u00e9");
     }) },
    { "a_recording_in_a_folder_keeps_its_name_alone",
        with([](DictationItem &i) { i.audioFileURL = QUrl(QStringLiteral("file:///tmp/a%20b/take%201.opus")); }) },
    { "a_recording_url_that_names_no_file",
        with([](DictationItem &i) { i.audioFileURL = QUrl(QStringLiteral("https://example.org/")); }) },
    { "a_date_before_the_reference_and_a_zero_duration", with([](DictationItem &i) {
         i.timestamp = ReferenceDate::value().addMSecs(-123'456'789);
         i.duration = 0.0;
     }) },
    { "a_long_text",
        with([](DictationItem &i) { i.enhancedText = QString(70'000, QLatin1Char('x')) + QStringLiteral("\u2026"); }) },
};

class CompactDictationRecordTest : public ::testing::TestWithParam<ItemCase> { };

// The record reads back as the JSON object of earlier versions does, field by field.
TEST_P(CompactDictationRecordTest, ReadsBackAsTheJsonObjectDoes)
{
    const DictationItem &item = GetParam().item;
    const QByteArray record = CompactDictationRecord::encode(item);
    ASSERT_TRUE(CompactDictationRecord::isCompact(record));
    const std::optional<DictationItem> read = CompactDictationRecord::decode(record);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, throughJson(item));
    // And again, unchanged.
    EXPECT_EQ(CompactDictationRecord::encode(*read), record);
}

// Every shorter piece of a record, and a record with more after it, is refused.
TEST_P(CompactDictationRecordTest, ARecordCutShortOrWithMoreAfterItIsRefused)
{
    const QByteArray record = CompactDictationRecord::encode(GetParam().item);
    for (qsizetype size = 0; size < record.size(); ++size)
        ASSERT_FALSE(CompactDictationRecord::decode(record.first(size))) << size;
    EXPECT_FALSE(CompactDictationRecord::decode(record + '\0'));
}

INSTANTIATE_TEST_SUITE_P(Items, CompactDictationRecordTest, ::testing::ValuesIn(itemCases),
    [](const auto &info) { return std::string(info.param.name); });

// A text that is not valid UTF-16 (a lone surrogate), which JSON cannot hold, is kept exactly.
TEST(CompactDictationRecordKeepsTest, TextsThatAreNotValidUtf16)
{
    DictationItem item = itemWithEveryField();
    item.enhancedText = QString(QChar(0xd800)) + QStringLiteral("x");
    item.connectedDeletedText = QStringLiteral("y") + QChar(0xdc00);
    item.audioFileURL = QUrl(QStringLiteral("file:///recording_1.5.opus")); // as it reads back
    EXPECT_EQ(CompactDictationRecord::decode(CompactDictationRecord::encode(item)), item);
}

TEST(CompactDictationRecordKeepsTest, NoNumberThatIsNotFinite)
{
    DictationItem item = itemWithEveryField();
    item.duration = std::numeric_limits<double>::infinity();
    EXPECT_THROW(CompactDictationRecord::encode(item), DictationItemCodingError);
    item.duration.reset();
    item.timestamp = QDateTime();
    EXPECT_THROW(CompactDictationRecord::encode(item), DictationItemCodingError);
}

// Bytes that no encoder writes: each a record with one byte changed.
TEST(CompactDictationRecordRefusesTest, ValuesOutOfRange)
{
    const DictationItem item = makeItem(QStringLiteral("ab"), readingMoment);
    const QByteArray record = CompactDictationRecord::encode(item);
    // mark, id (16), timestamp (8), status, duration flag, then the original text's header.
    const qsizetype status = 1 + 16 + 8;
    const qsizetype durationFlag = status + 1;
    const qsizetype originalText = durationFlag + 1;
    ASSERT_EQ(record[originalText], char(2 << 2 | 3)); // two bytes of UTF-8
    auto changed = [&record](qsizetype at, char value) {
        QByteArray bytes = record;
        bytes[at] = value;
        return bytes;
    };
    EXPECT_TRUE(CompactDictationRecord::decode(changed(status, 2)));
    EXPECT_FALSE(CompactDictationRecord::decode(changed(status, 3)));
    EXPECT_FALSE(CompactDictationRecord::decode(changed(durationFlag, 2)));
    EXPECT_FALSE(CompactDictationRecord::decode(changed(originalText + 1, '\xff'))); // not UTF-8
    EXPECT_FALSE(CompactDictationRecord::decode(changed(originalText + 1, '\xc0'))); // an overlong form
    EXPECT_FALSE(CompactDictationRecord::decode(changed(originalText, char(2 << 2 | 0)))); // absent with a length
    // A timestamp that is not a number.
    QByteArray notANumber = record;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(notANumber.data() + 1 + 16, &nan, sizeof nan);
    EXPECT_FALSE(CompactDictationRecord::decode(notANumber));
}

// A load reads records and the JSON objects of earlier versions side by side, and names the
// record it cannot read.
TEST(CompactDictationRecordLoadTest, RecordsAndJsonObjectsReadSideBySide)
{
    const DictationItem first = itemWithEveryField();
    const DictationItem second = makeItem(QStringLiteral("second"), readingMoment);
    const QByteArray broken = CompactDictationRecord::encode(second).chopped(1);
    const DictationHistoryStore::DecodedItems read = DictationHistoryStore::decodeEntries(
        { CompactDictationRecord::encode(first), DictationHistoryStore::encodeItem(second), broken }, readingMoment);
    EXPECT_EQ(read.items, (DictationItemList { throughJson(first), throughJson(second) }));
    EXPECT_EQ(read.earlierForms, 1);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(
        read.error, QStringLiteral("1 of 3 entries could not be read. Entry 2: The entry is not a complete record."));
}

} // namespace

#include "platform/JSONReader.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace lirwen {
namespace {

std::optional<JSONDecodingError> failure(const std::function<void()> &read)
{
    try {
        read();
    } catch (const JSONDecodingError &error) {
        return error;
    }
    return std::nullopt;
}

TEST(JSONReader, RefusesBodiesThatAreNotStrictJSON)
{
    // Qt alone would read the broken UTF-8 with a replacement character.
    for (const QByteArray &body : { QByteArray("{\"a\":\"\xC3\"}"), QByteArray("{\"a\":\"\xED\xA0\x80\"}"),
             QByteArray("{\"a\":1"), QByteArray("not json"), QByteArray() }) {
        const auto error = failure([&] { JSONReader::parse(body); });
        ASSERT_TRUE(error) << body.toHex().constData();
        EXPECT_EQ(error->kind(), JSONDecodingError::Kind::DataCorrupted);
    }
    EXPECT_EQ(JSONReader::parse("{\"a\":\"\xC3\xA9\"}").toObject().value("a").toString(), QStringLiteral("\u00e9"));
}

TEST(JSONReader, NamesTheFailingMember)
{
    const QJsonValue body = JSONReader::parse(R"({"outer":{"count":2.5,"name":null,"flag":"yes"}})");
    const JSONReader outer = JSONReader(body).object("outer");
    struct Case {
        std::function<void()> read;
        JSONDecodingError::Kind kind;
        const char *keyPath;
    };
    const Case cases[] = {
        { [&] { outer.optionalInteger("count"); }, JSONDecodingError::Kind::DataCorrupted, "outer.count" },
        { [&] { outer.string("name"); }, JSONDecodingError::Kind::ValueNotFound, "outer.name" },
        { [&] { outer.string("missing"); }, JSONDecodingError::Kind::KeyNotFound, "outer.missing" },
        { [&] { outer.optionalBoolean("flag"); }, JSONDecodingError::Kind::TypeMismatch, "outer.flag" },
        { [&] { JSONReader(QJsonValue(3)); }, JSONDecodingError::Kind::TypeMismatch, "" },
    };
    for (const Case &c : cases) {
        const auto error = failure(c.read);
        ASSERT_TRUE(error) << c.keyPath;
        EXPECT_EQ(error->kind(), c.kind) << c.keyPath;
        EXPECT_EQ(error->keyPath(), QLatin1String(c.keyPath));
    }
    EXPECT_EQ(outer.optionalString("name"), std::nullopt);
}

QString nameOf(const QJsonValue &value)
{
    return JSONReader(value).string(QStringLiteral("name"));
}

TEST(JSONReaderArray, NamesWhyABodyIsNotAnArrayOfRecords)
{
    struct Case {
        QByteArray body;
        std::optional<JSONArrayFault::Kind> fault;
    };
    const Case cases[] = {
        { "not json", JSONArrayFault::Kind::NotJSON },
        { "", JSONArrayFault::Kind::NotJSON },
        { "[{\"name\":\"a\"}", JSONArrayFault::Kind::NotJSON },
        { "{\"name\":\"a\"}", JSONArrayFault::Kind::NotAnArray },
        { "[]", std::nullopt },
    };
    for (const Case &c : cases) {
        const JSONRecords<QString> read = JSONReader::parseArray(c.body, nameOf);
        ASSERT_EQ(read.fault.has_value(), c.fault.has_value()) << c.body.constData();
        EXPECT_TRUE(read.records.isEmpty());
        if (!c.fault)
            continue;
        EXPECT_EQ(read.fault->kind, *c.fault) << c.body.constData();
        // The parser's message goes into the caller's error.
        EXPECT_EQ(read.fault->parserMessage.isEmpty(), *c.fault == JSONArrayFault::Kind::NotAnArray);
    }
    // A member of a stored object that is not an array.
    const JSONRecords<QString> member = JSONReader::parseArray(QJsonValue(QStringLiteral("a")), nameOf);
    ASSERT_TRUE(member.fault);
    EXPECT_EQ(member.fault->kind, JSONArrayFault::Kind::NotAnArray);
}

TEST(JSONReaderArray, OneBadRecordFailsTheListUnlessItsErrorIsSkipped)
{
    const QByteArray body = R"([{"name":"a"},{"name":3},{"name":"b"},{},{"name":"c"}])";
    // A decoder's error reaches the caller: the list is not read.
    EXPECT_THROW(JSONReader::parseArray(body, nameOf), JSONDecodingError);

    const JSONRecords<QString> read = JSONReader::parseArray<JSONDecodingError>(body, nameOf);
    EXPECT_FALSE(read.fault);
    EXPECT_EQ(read.records, (QList<QString> { "a", "b", "c" }));
    EXPECT_EQ(read.elementCount, 5);
    EXPECT_EQ(read.skippedCount, 2);
    EXPECT_EQ(read.firstSkippedIndex, 1);
    EXPECT_EQ(read.firstSkippedMessage, JSONDecodingError(JSONDecodingError::Kind::TypeMismatch, {}).message());

    // An error of another type than the skipped one still fails the list.
    const auto refuses = [](const QJsonValue &value) {
        if (value.toObject().isEmpty())
            throw std::runtime_error("empty record");
        return nameOf(value);
    };
    EXPECT_THROW(JSONReader::parseArray<JSONDecodingError>(body, refuses), std::runtime_error);
}

} // namespace
} // namespace lirwen

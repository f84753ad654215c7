#include "platform/JSONReader.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace lirwen

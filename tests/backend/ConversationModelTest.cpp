#include "backend/AIModelMessage.h"
#include "backend/JSONValue.h"
#include "backend/ToolApproval.h"

#include <gtest/gtest.h>
#include <limits>

using namespace lirwen;

namespace {

JSONValue parsed(const char *json)
{
    auto v = JSONValue::parse(QByteArray(json));
    EXPECT_TRUE(v) << json;
    return v.value_or(JSONValue());
}

} // namespace

TEST(JSONValueTest, ReadsEachKind)
{
    EXPECT_EQ(parsed("1").kind(), JSONValue::Kind::Number);
    EXPECT_EQ(parsed("1").toNumber(), 1.0);
    EXPECT_EQ(parsed("2.5").toNumber(), 2.5);
    EXPECT_EQ(parsed("true").kind(), JSONValue::Kind::Bool);
    EXPECT_EQ(parsed("\"1\"").kind(), JSONValue::Kind::String);
    EXPECT_TRUE(parsed("null").isNull());
    const JSONValue array = parsed("[1,\"a\",null]");
    ASSERT_EQ(array.toArray().size(), 3);
    EXPECT_EQ(array.toArray()[0].kind(), JSONValue::Kind::Number);
    EXPECT_EQ(array.toArray()[1].toString(), QStringLiteral("a"));
    EXPECT_TRUE(array.toArray()[2].isNull());
    const JSONValue nested = parsed("{\"a\":{\"b\":[]}}");
    EXPECT_EQ(nested.member(QStringLiteral("a"))->member(QStringLiteral("b"))->kind(), JSONValue::Kind::Array);
    EXPECT_FALSE(JSONValue::parse("{nope"));
}

TEST(JSONValueTest, LargeIntegersStayExact)
{
    const JSONValue big = parsed("{\"id\":9007199254740993}");
    EXPECT_EQ(big.member(QStringLiteral("id"))->exactInteger(), 9007199254740993LL);
    EXPECT_EQ(big.jsonString(), QStringLiteral("{\"id\":9007199254740993}"));
}

TEST(JSONValueTest, JsonStringIsCompact)
{
    EXPECT_EQ(JSONValue::string(QStringLiteral("hi")).jsonString(), QStringLiteral("\"hi\""));
    EXPECT_EQ(JSONValue().jsonString(), QStringLiteral("null"));
    EXPECT_EQ(JSONValue::object({}).jsonString(), QStringLiteral("{}"));
    EXPECT_EQ(parsed("{ \"a\" : [ 1 , true ] }").jsonString(), QStringLiteral("{\"a\":[1,true]}"));
    const JSONValue infinite = JSONValue::array({ JSONValue::number(std::numeric_limits<double>::infinity()) });
    EXPECT_EQ(infinite.jsonString(), QStringLiteral("{}"));
}

TEST(JSONValueTest, ReplacingToolCallInputChangesOnlyMatchingCalls)
{
    const JSONValue content = parsed(R"([
        {"type":"tool-call","toolCallId":"c1","input":{"to":"a"}},
        {"type":"tool-call","toolCallId":"c2","input":{"to":"b"}},
        {"type":"text","text":"x"},
        {"wrapper":{"type":"tool-call","toolCallId":"c1"}},
        {"type":"tool-call","toolCallId":1,"input":0}
    ])");
    const JSONValue input = parsed("{\"to\":\"z\"}");
    const JSONValue out = content.replacingToolCallInput(QStringLiteral("c1"), input);
    const auto &parts = out.toArray();
    EXPECT_EQ(*parts[0].member(QStringLiteral("input")), input);
    EXPECT_EQ(parts[1], content.toArray()[1]);
    EXPECT_EQ(parts[2], content.toArray()[2]);
    EXPECT_EQ(*parts[3].member(QStringLiteral("wrapper"))->member(QStringLiteral("input")), input);
    EXPECT_EQ(parts[4], content.toArray()[4]);
    EXPECT_EQ(content.replacingToolCallInput(QStringLiteral("1"), input).toArray()[4], content.toArray()[4]);
}

TEST(AIModelMessageTest, ReadsRoleAndContent)
{
    EXPECT_FALSE(AIModelMessage::fromJson(parsed("{\"role\":\"tool\"}")));
    EXPECT_FALSE(AIModelMessage::fromJson(parsed("{\"role\":1,\"content\":\"x\"}")));
    const auto message = AIModelMessage::fromJson(parsed("{\"role\":\"assistant\",\"content\":null,\"extra\":1}"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->role, QStringLiteral("assistant"));
    EXPECT_TRUE(message->content.isNull());
    EXPECT_EQ(AIModelMessage::fromJson(message->toJson()), message);
}

TEST(ToolApprovalTest, ReadsOnlyCompleteApprovalsWithKnownStatus)
{
    const char *complete
        = R"({"approvalId":"a","toolCallId":"c","toolName":"send_email","inputJSONString":"{}","status":"pending"})";
    const auto approval = ToolApproval::fromJson(parsed(complete));
    ASSERT_TRUE(approval);
    EXPECT_EQ(approval->status, ToolApprovalStatus::Pending);
    EXPECT_EQ(ToolApproval::fromJson(approval->toJson()), approval);
    EXPECT_FALSE(
        ToolApproval::fromJson(parsed(R"({"approvalId":"a","toolCallId":"c","toolName":"t","inputJSONString":"{}"})")));
    EXPECT_FALSE(ToolApproval::fromJson(
        parsed(R"({"approvalId":"a","toolCallId":"c","toolName":"t","inputJSONString":"{}","status":"APPROVED"})")));

    ToolApproval other = *approval;
    other.inputJSONString = QStringLiteral("{\"x\":1}");
    EXPECT_NE(other, *approval);
    EXPECT_NE(qHash(other), qHash(*approval));
}

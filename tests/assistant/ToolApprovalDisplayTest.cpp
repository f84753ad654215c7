#include "assistant/ToolApprovalDisplay.h"

#include "support/ToolRun.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

ToolApproval approval(const QString &toolName, const QString &input)
{
    return { QStringLiteral("ap-1"), QStringLiteral("call-1"), toolName, input, ToolApprovalStatus::Pending };
}

struct DisplayCase {
    const char *name;
    const char *toolName;
    const char *input;
    const char *title;
    const char *subtitle;
    const char *systemImage;
    bool isEmailSend;
};

class ToolApprovalDisplayTitles : public ::testing::TestWithParam<DisplayCase> { };

TEST_P(ToolApprovalDisplayTitles, TitleSymbolAndEmailSend)
{
    const DisplayCase &c = GetParam();
    const ToolApprovalDisplay display
        = ToolApprovalDisplay::fromApproval(approval(QString::fromUtf8(c.toolName), QString::fromUtf8(c.input)));
    EXPECT_EQ(display.title, QString::fromUtf8(c.title));
    EXPECT_EQ(display.subtitle, QString::fromUtf8(c.subtitle));
    EXPECT_EQ(display.systemImage, QString::fromUtf8(c.systemImage));
    EXPECT_EQ(display.isEmailSend, c.isEmailSend);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolApprovalDisplayTitles,
    ::testing::Values(DisplayCase { "Outlook", "OUTLOOK_SEND_EMAIL", "{}", "Send email", "OUTLOOK_SEND_EMAIL",
                          "envelope.fill", true },
        DisplayCase { "Gmail", "GMAIL_SEND_EMAIL", "{}", "Send email", "GMAIL_SEND_EMAIL", "envelope.fill", true },
        DisplayCase { "CalendarDelete", "GOOGLECALENDAR_DELETE_EVENT", "{}", "Delete calendar event",
            "GOOGLECALENDAR_DELETE_EVENT", "calendar.badge.plus", false },
        DisplayCase { "CalendarCreate", "GOOGLECALENDAR_CREATE_EVENT", "{}", "Create calendar event",
            "GOOGLECALENDAR_CREATE_EVENT", "calendar.badge.plus", false },
        DisplayCase { "CalendarUpdate", "GOOGLECALENDAR_UPDATE_EVENT", "{}", "Update calendar event",
            "GOOGLECALENDAR_UPDATE_EVENT", "calendar.badge.plus", false },
        DisplayCase { "Generic", "DOCS_CREATE_PAGE", "{}", "Docs Create Page", "DOCS_CREATE_PAGE",
            "checkmark.shield.fill", false },
        DisplayCase { "EmptyPiecesDropped", "__OUTLOOK__LIST_", "{}", "Outlook List", "__OUTLOOK__LIST_",
            "envelope.fill", false },
        DisplayCase { "LowerCaseMatchesNothing", "gmail_send_email", "{}", "Gmail Send Email", "gmail_send_email",
            "checkmark.shield.fill", false },
        DisplayCase { "WrappedSlugWins", "COMPOSIO_MULTI_EXECUTE",
            R"({"tools":[{"tool_slug":"GMAIL_SEND_EMAIL","arguments":{}}]})", "Send email", "GMAIL_SEND_EMAIL",
            "envelope.fill", true },
        DisplayCase { "WrappedWithoutSlugUsesToolName", "COMPOSIO_MULTI_EXECUTE",
            R"({"tools":[{"arguments":{"to":"a@b.c"}}]})", "Composio Multi Execute", "COMPOSIO_MULTI_EXECUTE",
            "checkmark.shield.fill", false },
        DisplayCase {
            "NotJson", "GMAIL_SEND_EMAIL", "not json", "Send email", "GMAIL_SEND_EMAIL", "envelope.fill", true }),
    [](const auto &info) { return std::string(info.param.name); });

struct Row {
    QString label;
    QString value;
    friend bool operator==(const Row &, const Row &) = default;
    friend void PrintTo(const Row &row, std::ostream *os)
    {
        *os << row.label.toStdString() << "=" << row.value.toStdString();
    }
};

std::vector<Row> rows(const char *input, const char *toolName = "SOME_TOOL")
{
    std::vector<Row> result;
    const ToolApprovalDisplay display
        = ToolApprovalDisplay::fromApproval(approval(QString::fromUtf8(toolName), QString::fromUtf8(input)));
    for (const ToolApprovalArgument &argument : display.arguments)
        result.push_back({ argument.label, argument.value });
    return result;
}

TEST(ToolApprovalDisplay, PreferredKeysFirstThenTheRestInCodePointOrder)
{
    EXPECT_EQ(rows(R"({"zeta":"z","subject":"S","Alpha":"A","to":"t@x","summary":"Sum"})"),
        (std::vector<Row> {
            { "Summary", "Sum" }, { "To", "t@x" }, { "Subject", "S" }, { "Alpha", "A" }, { "Zeta", "z" } }));
}

TEST(ToolApprovalDisplay, LabelsAndValues)
{
    EXPECT_EQ(rows(R"({"start_datetime":"2026-01-02T10:00","end_datetime":"x","event_duration_minutes":30,
        "recipient_email":"r@x","extra_recipients":["a","b"],"all_day":true,"busy":false,"ratio":1.5,
        "nested":{"b":1,"a":[null]},"missing":null,"big":12345678901,"count":1000000,"when":1715000000,
        "tiny":0.0001})"),
        (std::vector<Row> {
            { "Start", "2026-01-02T10:00" },
            { "End", "x" },
            { "Duration", "30" },
            { "Recipient", "r@x" },
            { "All Day", "1" },
            { "Big", "12345678901" },
            { "Busy", "0" },
            { "Count", "1000000" },
            { "Extra Recipients", R"(["a","b"])" },
            { "Missing", "<null>" },
            { "Nested", R"({"a":[null],"b":1})" },
            { "Ratio", "1.5" },
            { "Tiny", "0.0001" },
            { "When", "1715000000" },
        }));
}

TEST(ToolApprovalDisplay, AMalformedToolsMemberIsAnOrdinaryArgument)
{
    EXPECT_EQ(rows(R"({"tools":[1,2]})"), (std::vector<Row> { { "Tools", "[1,2]" } }));
    EXPECT_EQ(rows(R"({"tools":[]})"), (std::vector<Row> { { "Tools", "[]" } }));
    EXPECT_TRUE(rows("[1,2]").empty());
    EXPECT_TRUE(rows("").empty());
}

TEST(ToolApprovalDisplay, ParseAndUnwrap)
{
    EXPECT_TRUE(parseToolInput(QStringLiteral("\"text\"")).isEmpty());
    EXPECT_TRUE(parseToolInput(QStringLiteral("{broken")).isEmpty());
    EXPECT_FALSE(unwrapToolInput(parseToolInput(QStringLiteral(R"({"tools":[{"tool_slug":1}]})"))));
    EXPECT_FALSE(unwrapToolInput(parseToolInput(QStringLiteral(R"({"tools":{"tool_slug":"A"}})"))));
    const auto unwrapped
        = unwrapToolInput(parseToolInput(QStringLiteral(R"({"tools":[{"tool_slug":"A","arguments":[1]},{}]})")));
    ASSERT_TRUE(unwrapped);
    EXPECT_EQ(unwrapped->toolSlug, QStringLiteral("A"));
    EXPECT_TRUE(unwrapped->arguments.isEmpty());
}

// The expected text is normalised by jq, the reference for compact output with sorted keys.
QByteArray jqCanonical(const QByteArray &json)
{
    QProcess jq;
    jq.start(QStringLiteral("jq"), { QStringLiteral("-S"), QStringLiteral("-c"), QStringLiteral(".") });
    jq.write(json);
    jq.closeWriteChannel();
    const bool ended = jq.waitForFinished(30'000);
    EXPECT_TRUE(ended && jq.exitCode() == 0) << json.toStdString();
    return jq.readAllStandardOutput().trimmed();
}

struct EditCase {
    const char *name;
    const char *input;
    const char *recipients;
    const char *expected;
};

class EditedEmailInput : public ::testing::TestWithParam<EditCase> { };

TEST_P(EditedEmailInput, MatchesTheFixture)
{
    const EditCase &c = GetParam();
    const QString edited = editedEmailInputJSON(QString::fromUtf8(c.input), QString::fromUtf8(c.recipients),
        QStringLiteral("New subject"), QStringLiteral("Line 1\nLine \"2\" / ü"));
    EXPECT_EQ(edited.toUtf8(), jqCanonical(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Inputs, EditedEmailInput,
    ::testing::Values(
        EditCase { "WrappedGmail",
            R"({"tools":[{"tool_slug":"GMAIL_SEND_EMAIL","arguments":{"recipient_email":"old@x","is_html":false}},{"tool_slug":"B"}],"sync":true})",
            "one@x, ,two@x",
            R"({"sync":true,"tools":[{"tool_slug":"GMAIL_SEND_EMAIL","arguments":{"recipient_email":"one@x","extra_recipients":["two@x"],"is_html":false,"subject":"New subject","body":"Line 1\nLine \"2\" / ü"}},{"tool_slug":"B"}]})" },
        EditCase { "FlatTo", R"({"to":"old@x","cc":"c@x"})", " one@x ,two@x,",
            R"({"to":"one@x,two@x","cc":"c@x","subject":"New subject","body":"Line 1\nLine \"2\" / ü"})" },
        EditCase { "FlatGmailWithoutRecipientWritesTo", R"({"subject":"old"})", "one@x",
            R"({"to":"one@x","subject":"New subject","body":"Line 1\nLine \"2\" / ü"})" },
        EditCase { "FlatWithRecipientEmail", R"({"recipient_email":"old@x"})", "",
            R"({"recipient_email":"","extra_recipients":[],"subject":"New subject","body":"Line 1\nLine \"2\" / ü"})" },
        EditCase { "EmptyToOutlook", R"({"tools":[{"tool_slug":"OUTLOOK_SEND_EMAIL"}]})", "",
            R"({"tools":[{"tool_slug":"OUTLOOK_SEND_EMAIL","arguments":{"to":"","subject":"New subject","body":"Line 1\nLine \"2\" / ü"}}]})" },
        EditCase { "WrappedWithoutSlug", R"({"tools":[{"arguments":"bad"}]})", "a@x",
            R"({"tools":[{"arguments":{"to":"a@x","subject":"New subject","body":"Line 1\nLine \"2\" / ü"}}]})" },
        EditCase {
            "NotJson", "not json", "a@x", R"({"to":"a@x","subject":"New subject","body":"Line 1\nLine \"2\" / ü"})" }),
    [](const auto &info) { return std::string(info.param.name); });

struct FieldsCase {
    const char *name;
    const char *toolName;
    const char *input;
    const char *recipients; // null: no e-mail fields
    const char *subject;
    const char *body;
};

class EmailFieldsOfApproval : public ::testing::TestWithParam<FieldsCase> { };

TEST_P(EmailFieldsOfApproval, Fields)
{
    const FieldsCase &c = GetParam();
    const auto fields = emailFields(approval(QString::fromUtf8(c.toolName), QString::fromUtf8(c.input)));
    if (!c.recipients) {
        EXPECT_FALSE(fields);
        return;
    }
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->recipients, QString::fromUtf8(c.recipients));
    EXPECT_EQ(fields->subject, QString::fromUtf8(c.subject));
    EXPECT_EQ(fields->body, QString::fromUtf8(c.body));
}

INSTANTIATE_TEST_SUITE_P(Recipients, EmailFieldsOfApproval,
    ::testing::Values(
        FieldsCase { "ToWinsOverExtra", "GMAIL_SEND_EMAIL",
            R"({"to":"a@x, ,b@x","extra_recipients":["c@x"],"subject":"S","body":"B"})", "a@x, b@x", "S", "B" },
        FieldsCase { "BlankRecipientEmail", "GMAIL_SEND_EMAIL",
            R"({"recipient_email":"   ","extra_recipients":["c@x","d@x"]})", "c@x, d@x", "", "" },
        FieldsCase {
            "RecipientEmailKeepsItsSpaces", "GMAIL_SEND_EMAIL", R"({"recipient_email":" r@x "})", " r@x ", "", "" },
        FieldsCase { "ToNotAStringIsIgnored", "GMAIL_SEND_EMAIL",
            R"({"to":["a@x"],"recipient_email":"r@x","subject":5,"body":null})", "r@x", "", "" },
        FieldsCase { "WrappedOutlookOverridesToolName", "OTHER",
            R"({"tools":[{"tool_slug":"OUTLOOK_SEND_EMAIL","arguments":{"to":"o@x","subject":"Hi"}}]})", "o@x", "Hi",
            "" },
        FieldsCase { "EntryWithoutSlugUsesTopLevel", "GMAIL_SEND_EMAIL",
            R"({"tools":[{"arguments":{"to":"x@x"}}],"to":"top@x"})", "top@x", "", "" },
        FieldsCase { "NotJsonGivesEmptyFields", "OUTLOOK_SEND_EMAIL", "oops", "", "", "" },
        FieldsCase { "OtherTool", "GOOGLECALENDAR_CREATE_EVENT", R"({"to":"a@x"})", nullptr, nullptr, nullptr }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace lirwen

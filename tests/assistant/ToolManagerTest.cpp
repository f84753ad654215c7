#include "assistant/ToolManager.h"

#include "assistant/ConversationStore.h"
#include "assistant/TodoStore.h"
#include "insertion/PasteEngine.h"
#include "platform/UserDefaults.h"
#include "support/FakeConversationPanel.h"
#include "support/FakeKeyEventPoster.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
#include "support/RecordingCrashReporter.h"
#include "support/RecordingSystemLog.h"
#include "support/TestCase.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

AIModelMessage userText(const char *text)
{
    return AIModelMessage::userMessage(QString::fromUtf8(text), std::nullopt);
}

AIModelMessage answer(int number)
{
    return { QStringLiteral("assistant"), JSONValue::string(QStringLiteral("answer %1").arg(number)) };
}

class ToolManagerTest : public ::testing::Test {
protected:
    ToolManagerTest()
    {
        panel.setConversation(conversations.createConversation());
        clock.advance(1s);
    }

    // Lets queued resumptions run until the condition holds.
    static bool settle(const std::function<bool()> &condition) { return test::waitUntil(condition, 5000); }

    test::ManualClock clock;
    UserDefaults defaults;
    TodoStore todos { defaults };
    ConversationStore conversations { clock };
    test::FakeConversationPanel panel;
    test::InMemoryPasteboard pasteboard;
    test::FakeKeyEventPoster poster { clock };
    PasteEngine pasteEngine { pasteboard, poster, clock };
    ToolManager manager { todos, conversations, panel, pasteEngine, clock };
    test::RecordingCrashReporter crashReporter;
    test::RecordingSystemLog systemLog;
};

TEST_F(ToolManagerTest, ABlankRequestChangesNothing)
{
    Conversation *first = panel.conversation();
    manager.sendAssistantRequest(QStringLiteral(" \n\t "), QStringLiteral("selection"), false);
    EXPECT_EQ(conversations.conversations().size(), 1);
    EXPECT_EQ(panel.conversation(), first);
    EXPECT_TRUE(first->messages().isEmpty());
    EXPECT_EQ(panel.shows, 0);
    EXPECT_TRUE(panel.sentHistories.isEmpty());
}

TEST_F(ToolManagerTest, AHiddenPanelGetsANewConversationAndReturnsBeforeTheAnswer)
{
    Conversation *first = panel.conversation();
    panel.holdResponses = true;
    manager.sendAssistantRequest(QStringLiteral("hello"), std::nullopt, true);
    Conversation *conversation = panel.conversation();
    ASSERT_NE(conversation, first);
    EXPECT_EQ(conversations.conversations(), (QList<Conversation *> { conversation, first }));
    EXPECT_EQ(panel.shows, 1);
    ASSERT_EQ(panel.sentHistories.size(), 1);
    EXPECT_EQ(panel.sentHistories[0], (QList<AIModelMessage> { userText("hello") }));
    EXPECT_TRUE(panel.isLoading());
    EXPECT_EQ(conversation->updatedAt(), clock.now());
    ASSERT_EQ(conversation->messages().size(), 1);
    const Message &message = conversation->messages()[0];
    EXPECT_EQ(message.content, QStringLiteral("hello"));
    EXPECT_EQ(message.role, Role::User);
    EXPECT_EQ(message.createdAt, clock.now());
    EXPECT_FALSE(message.toolApproval);

    panel.finishResponse();
    EXPECT_TRUE(settle([&] { return conversation->sdkMessages().size() == 2; }));
    EXPECT_EQ(conversation->sdkMessages()[1], answer(1));
}

struct ChoiceCase {
    const char *name;
    bool visible;
    bool continueIfPanelVisible;
    bool joinsCurrent;
};

class ConversationChoiceTest : public ToolManagerTest, public ::testing::WithParamInterface<ChoiceCase> { };

TEST_P(ConversationChoiceTest, JoinsTheVisibleConversationOnlyWhenAsked)
{
    panel.visible = GetParam().visible;
    Conversation *current = panel.conversation();
    manager.sendAssistantRequest(QStringLiteral("next"), std::nullopt, GetParam().continueIfPanelVisible);
    EXPECT_EQ(panel.conversation() == current, GetParam().joinsCurrent);
    EXPECT_EQ(conversations.conversations().size(), GetParam().joinsCurrent ? 1 : 2);
    EXPECT_EQ(panel.conversation()->messages().size(), 1);
    EXPECT_EQ(panel.shows, 1);
}

INSTANTIATE_TEST_SUITE_P(ToolManager, ConversationChoiceTest,
    ::testing::Values(ChoiceCase { "visibleContinues", true, true, true },
        ChoiceCase { "visibleNewWhenNotAsked", true, false, false },
        ChoiceCase { "hiddenContinueGetsNew", false, true, false }, ChoiceCase { "hiddenNew", false, false, false }),
    test::CaseName());

struct SelectionCase {
    const char *name;
    std::optional<QString> selection;
    std::optional<QString> contextText;
};

class SelectionTest : public ToolManagerTest, public ::testing::WithParamInterface<SelectionCase> { };

TEST_P(SelectionTest, TheTrimmedSelectionGoesIntoBothHistories)
{
    manager.sendAssistantRequest(QStringLiteral("  book it "), GetParam().selection, false);
    Conversation *conversation = panel.conversation();
    ASSERT_EQ(conversation->messages().size(), 1);
    EXPECT_EQ(conversation->messages()[0].content, QStringLiteral("book it"));
    EXPECT_EQ(conversation->messages()[0].contextText, GetParam().contextText);
    EXPECT_EQ(conversation->sdkMessages()[0], AIModelMessage::userMessage("book it", GetParam().contextText));
}

INSTANTIATE_TEST_SUITE_P(ToolManager, SelectionTest,
    ::testing::Values(SelectionCase { "selection", QStringLiteral(" Flight 12 "), QStringLiteral("Flight 12") },
        SelectionCase { "blankSelection", QStringLiteral("  \n "), std::nullopt },
        SelectionCase { "none", std::nullopt, std::nullopt }),
    test::CaseName());

TEST_F(ToolManagerTest, ANewConversationStopsTheOldAnswerAndGetsItsOwn)
{
    panel.visible = true;
    panel.holdResponses = true;
    manager.sendAssistantRequest(QStringLiteral("first"), std::nullopt, true);
    Conversation *old = panel.conversation();
    ASSERT_TRUE(panel.isLoading());

    panel.holdResponses = false;
    manager.sendAssistantRequest(QStringLiteral("second"), std::nullopt, false);
    Conversation *fresh = panel.conversation();
    ASSERT_NE(fresh, old);
    EXPECT_EQ(panel.stops, 1);
    EXPECT_TRUE(settle([&] { return fresh->sdkMessages().size() == 2; }));
    EXPECT_EQ(fresh->sdkMessages(), (QList<AIModelMessage> { userText("second"), answer(2) }));
    // The stopped stream wrote nothing, into neither conversation.
    EXPECT_EQ(old->sdkMessages(), (QList<AIModelMessage> { userText("first") }));
}

TEST_F(ToolManagerTest, RequestsJoiningAStreamingAnswerWaitForItInOrder)
{
    panel.visible = true;
    panel.holdResponses = true;
    manager.sendAssistantRequest(QStringLiteral("one"), std::nullopt, true);
    Conversation *conversation = panel.conversation();
    manager.sendAssistantRequest(QStringLiteral("two"), std::nullopt, true);
    manager.sendAssistantRequest(QStringLiteral("three"), std::nullopt, true);
    // Both calls returned at once; nothing joined the streaming conversation yet.
    EXPECT_EQ(conversation->messages().size(), 1);
    EXPECT_EQ(panel.sentHistories.size(), 1);

    for (int answered = 1; answered <= 3; ++answered) {
        ASSERT_TRUE(settle([&] { return panel.isLoading() && panel.sentHistories.size() == answered; })) << answered;
        panel.finishResponse();
    }
    EXPECT_TRUE(settle([&] { return conversation->sdkMessages().size() == 6; }));
    EXPECT_EQ(conversation->sdkMessages(),
        (QList<AIModelMessage> {
            userText("one"), answer(1), userText("two"), answer(2), userText("three"), answer(3) }));
    EXPECT_EQ(conversation->messages().size(), 3);
    EXPECT_EQ(conversation->messages()[2].content, QStringLiteral("three"));
    EXPECT_EQ(panel.stops, 0);
}

TEST_F(ToolManagerTest, CreateTodoAddsTheTrimmedTitleAtTheFront)
{
    todos.addTodos({ QStringLiteral("older") });
    EXPECT_FALSE(test::runTask(
        manager.executeTool(QStringLiteral("create_todo"), QStringLiteral("  call the bank "), std::nullopt)));
    ASSERT_EQ(todos.todos().size(), 2);
    EXPECT_EQ(todos.todos()[0].title, QStringLiteral("call the bank"));
    for (const std::optional<QString> &nothing :
        { std::optional<QString>(QStringLiteral("  ")), std::optional<QString>() })
        test::runTask(manager.executeTool(QStringLiteral("create_todo"), nothing, std::nullopt));
    EXPECT_EQ(todos.todos().size(), 2);
    EXPECT_TRUE(crashReporter.events().isEmpty());
}

TEST_F(ToolManagerTest, TypeWithoutAnArgumentPastesNothing)
{
    const qint64 changes = pasteboard.changeCount();
    EXPECT_FALSE(test::runTask(manager.executeTool(QStringLiteral("type"), std::nullopt, std::nullopt)));
    EXPECT_TRUE(poster.events().isEmpty());
    EXPECT_EQ(pasteboard.changeCount(), changes);
}

TEST_F(ToolManagerTest, TheHandOffSeesThePanel)
{
    AssistantHandoff &handoff = manager;
    EXPECT_FALSE(handoff.isConversationPanelVisible());
    panel.visible = true;
    EXPECT_TRUE(handoff.isConversationPanelVisible());
    handoff.sendAssistantRequest(QStringLiteral("hi"), std::nullopt, true);
    EXPECT_EQ(panel.conversation()->messages().size(), 1);
}

class UnknownToolTest : public ToolManagerTest, public ::testing::WithParamInterface<const char *> { };

TEST_P(UnknownToolTest, IsReportedAndLoggedNeverThrown)
{
    const QString name = QString::fromUtf8(GetParam());
    EXPECT_FALSE(test::runTask(manager.executeTool(name, QStringLiteral("argument"), std::nullopt)));
    EXPECT_TRUE(poster.events().isEmpty());
    ASSERT_EQ(crashReporter.events().size(), 1);
    const PlatformError error = crashReporter.events()[0].error;
    EXPECT_EQ(error.domain, QStringLiteral("ToolManager"));
    EXPECT_EQ(error.code, -1);
    EXPECT_EQ(error.localizedDescription, QStringLiteral("Unknown tool ") + name);
    EXPECT_TRUE(crashReporter.events()[0].scope.extras.isEmpty());
    ASSERT_EQ(systemLog.lines().size(), 1);
    const QString line = systemLog.lines()[0].text;
    EXPECT_TRUE(
        line.startsWith(QStringLiteral("[ToolManager] [handleToolError(toolName:error:)] Tool execution error")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("Tool '") + name + QStringLiteral("' failed: Unknown tool ") + name))
        << line.toStdString();
    EXPECT_EQ(systemLog.lines()[0].category, QStringLiteral("system"));
    EXPECT_TRUE(todos.todos().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ToolManager, UnknownToolTest, ::testing::Values("Type", "create-todo", "x", ""));

} // namespace
} // namespace lirwen

#include "support/ConversationPanelRig.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

// The panel's message list follows the conversation: it scrolls to the newest message when
// the conversation changes, not when the panel first shows.
class ConversationPanelAutoScrollTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The view goes first, and what it let go of with it, while the application is there.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void open()
    {
        view = std::make_unique<test::ViewSnapshot>(
            test::ViewSnapshot::Options { QSize(420, 640), test::Appearance::Dark, {}, {} });
        ASSERT_TRUE(view->load(QStringLiteral("Lirwen.Assistant"), QStringLiteral("ConversationPanelView"),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&rig.viewModel) } }))
            << view->problemText().toStdString();
        view->advance(400);
        list = view->item(QStringLiteral("messageList"));
        ASSERT_TRUE(list);
    }
    void fill(int messages)
    {
        for (int i = 0; i < messages; ++i)
            rig.add(i % 2 ? Role::Assistant : Role::User,
                QStringLiteral("Message %1 with enough words to take a line or two of the panel.").arg(i));
    }
    // A message as the input bar appends it, a moment later.
    void append(const QString &text)
    {
        rig.clock.advance(std::chrono::seconds(1));
        rig.conversation()->appendUserMessage(text, std::nullopt, rig.clock.now(), false);
    }
    double contentY() const { return list->property("contentY").toDouble(); }
    // Where the list stands when the last message's bottom meets the bottom of the view.
    double end() const { return std::max(0.0, list->property("contentHeight").toDouble() - list->height()); }

    test::ConversationPanelRig rig;
    std::unique_ptr<test::ViewSnapshot> view;
    QQuickItem *list = nullptr;
};

TEST_F(ConversationPanelAutoScrollTest, TheFirstAppearanceDoesNotScroll)
{
    fill(12);
    open();
    ASSERT_GT(end(), 0);
    EXPECT_EQ(contentY(), 0);
}

TEST_F(ConversationPanelAutoScrollTest, ANewMessageScrollsToTheEndInAnAnimation)
{
    fill(12);
    open();
    append(QStringLiteral("One more question"));
    view->advance(100);
    EXPECT_GT(contentY(), 0);
    view->advance(300);
    EXPECT_DOUBLE_EQ(contentY(), end());
}

TEST_F(ConversationPanelAutoScrollTest, AStreamedAnswerIsFollowed)
{
    fill(12);
    open();
    rig.clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(rig.startHeldResponse({ "event: message.delta\ndata: {\"text\":\"A first part\"}\n\n" }));
    ASSERT_TRUE(test::waitUntil([&] {
        view->advance(16);
        return rig.conversation()->messages().last().content == QLatin1String("A first part");
    }));
    view->advance(400);
    EXPECT_GT(end(), 0);
    EXPECT_DOUBLE_EQ(contentY(), end());
}

TEST_F(ConversationPanelAutoScrollTest, ANewEmptyConversationStaysAtTheTop)
{
    fill(12);
    open();
    append(QStringLiteral("One more question"));
    view->advance(400);
    ASSERT_GT(contentY(), 0);
    rig.viewModel.startNewConversation();
    view->advance(400);
    EXPECT_EQ(contentY(), 0);
}

} // namespace
} // namespace lirwen

#include "support/ConversationPanelRig.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

const char *const emailInput = R"({"recipient_email":"old@x.org","subject":"Old","body":"Hi"})";

class ConversationPanelViewTest : public ::testing::Test {
protected:
    void open()
    {
        view = std::make_unique<test::ViewSnapshot>(
            test::ViewSnapshot::Options { QSize(420, 640), test::Appearance::Dark, {}, {} });
        ASSERT_TRUE(view->load(QStringLiteral("Lirwen.Assistant"), QStringLiteral("ConversationPanelView"),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&rig.viewModel) } }))
            << view->problemText().toStdString();
        view->advance(50);
    }
    QQuickItem *item(const char *name) const { return view->item(QString::fromLatin1(name)); }
    void addPendingEmail()
    {
        rig.add(Role::User, QStringLiteral("Write to Old"));
        rig.add(Role::Assistant, QStringLiteral("Here it is"), std::nullopt,
            ToolApproval { QStringLiteral("a1"), QStringLiteral("call-a1"), QStringLiteral("GMAIL_SEND_EMAIL"),
                QString::fromUtf8(emailInput), ToolApprovalStatus::Pending });
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(view->window(), c.toLatin1());
        view->advance(20);
    }
    void focus(const char *name)
    {
        item(name)->forceActiveFocus();
        view->advance(20);
    }

    test::ConversationPanelRig rig;
    std::unique_ptr<test::ViewSnapshot> view;
};

TEST_F(ConversationPanelViewTest, TheTopBarShowsOnlyWhileThePointerIsOverThePanel)
{
    open();
    view->moveTo(QPointF(-50, -50));
    view->advance(300);
    EXPECT_EQ(item("topBar")->opacity(), 0);
    EXPECT_FALSE(item("topBar")->isEnabled());
    view->moveTo(QPointF(200, 300));
    view->advance(300);
    EXPECT_EQ(item("topBar")->opacity(), 1);
    EXPECT_EQ(view->geometry("closeButton"), QRectF(20, 18, 24, 24));
}

TEST_F(ConversationPanelViewTest, TheErrorBannerShowsTheTextAndDismisses)
{
    open();
    EXPECT_FALSE(item("errorBanner")->isVisible());
    rig.viewModel.setErrorMessage(QStringLiteral("<b>not bold</b>"));
    view->advance(20);
    ASSERT_TRUE(item("errorBanner")->isVisible());
    EXPECT_EQ(item("errorText")->property("text").toString(), QStringLiteral("<b>not bold</b>"));
    ASSERT_TRUE(view->click(QStringLiteral("dismissError")));
    EXPECT_EQ(rig.viewModel.errorMessage(), QString());
    EXPECT_FALSE(item("errorBanner")->isVisible());
}

TEST_F(ConversationPanelViewTest, ReturnSendsOnlyTextAndShiftReturnAddsALine)
{
    open();
    focus("inputField");
    type(QStringLiteral("   "));
    EXPECT_EQ(rig.viewModel.inputMessage(), QStringLiteral("   "));
    EXPECT_EQ(item("sendSymbol")->property("color").value<QColor>(), QColor::fromRgbF(1, 1, 1, 0.45));
    QTest::keyClick(view->window(), Qt::Key_Return);
    view->advance(20);
    EXPECT_TRUE(rig.conversation()->messages().isEmpty());

    type(QStringLiteral("a"));
    QTest::keyClick(view->window(), Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("b"));
    EXPECT_EQ(rig.viewModel.inputMessage(), QStringLiteral("   a\nb"));
    EXPECT_EQ(item("sendSymbol")->property("color").value<QColor>(), QColor(Qt::black));
    EXPECT_FALSE(item("inputPlaceholder")->isVisible());
    rig.backend.setHandler(QStringLiteral("/conversation/stream"),
        test::eventStreamHandler(test::EventStreamScript().event("message.delta", R"({"text":"ok"})")));
    QTest::keyClick(view->window(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return rig.conversation()->messages().size() == 2 && !rig.viewModel.isLoading(); }, 10'000));
    EXPECT_EQ(rig.conversation()->messages()[0].content, QStringLiteral("   a\nb"));
    EXPECT_EQ(rig.viewModel.inputMessage(), QString());
    view->advance(20);
    EXPECT_TRUE(item("inputPlaceholder")->isVisible());
}

TEST_F(ConversationPanelViewTest, WhileLoadingTheButtonStopsAndReturnDoesNotSend)
{
    rig.add(Role::User, QStringLiteral("hi"));
    open();
    ASSERT_TRUE(rig.startHeldResponse());
    view->advance(50);
    ASSERT_TRUE(item("thinking")->isVisible());
    focus("inputField");
    type(QStringLiteral("more"));
    QTest::keyClick(view->window(), Qt::Key_Return);
    view->advance(20);
    EXPECT_EQ(rig.viewModel.inputMessage(), QStringLiteral("more"));
    EXPECT_EQ(item("sendSymbol")->property("name").toString(), QStringLiteral("stop.fill"));
    ASSERT_TRUE(view->click(QStringLiteral("sendButton")));
    EXPECT_FALSE(rig.viewModel.isLoading());
    view->advance(20);
    EXPECT_FALSE(item("thinking")->isVisible());
}

TEST_F(ConversationPanelViewTest, CopyWritesTheMessageAsPlainTextWhenHovered)
{
    rig.add(Role::User, QStringLiteral("copy <this>"));
    open();
    QQuickItem *copy = item("copyButton");
    ASSERT_TRUE(copy);
    view->moveTo(QPointF(-50, -50));
    view->advance(50);
    EXPECT_EQ(copy->opacity(), 0);
    ASSERT_TRUE(view->click(QStringLiteral("userBubble")));
    view->advance(150); // it fades in with the row's hover
    EXPECT_EQ(copy->opacity(), 1);
    ASSERT_TRUE(view->click(QStringLiteral("copyButton")));
    EXPECT_EQ(rig.pasteboard.itemTypes(), (QList<QStringList> { { PasteboardType::string } }));
    EXPECT_EQ(rig.pasteboard.data(0, PasteboardType::string), QByteArray("copy <this>"));
}

TEST_F(ConversationPanelViewTest, TheCardsFieldsTakeTabReturnAndEditsThatSurviveANewDelegate)
{
    addPendingEmail();
    open();
    ASSERT_TRUE(item("toField"));
    focus("bodyField");
    QTest::keyClick(view->window(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view->window(), Qt::Key_Return);
    type(QStringLiteral("Bye"));
    ToolApprovalCardModel *card = rig.viewModel.cardModel(QStringLiteral("a1"));
    EXPECT_EQ(card->bodyText(), QStringLiteral("Hi\nBye"));
    EXPECT_EQ(card->status(), QStringLiteral("pending"));
    // Tab from Body goes to To.
    QTest::keyClick(view->window(), Qt::Key_Tab);
    view->advance(20);
    type(QStringLiteral(",new@x.org"));
    EXPECT_EQ(card->recipients(), QStringLiteral("old@x.org,new@x.org"));

    // The list is made again (a switch away and back): the drafts stay.
    Conversation *shown = rig.conversation();
    view.reset();
    open();
    EXPECT_EQ(rig.conversation(), shown);
    EXPECT_EQ(item("bodyField")->property("text").toString(), QStringLiteral("Hi\nBye"));

    rig.backend.setHandler(QStringLiteral("/conversation/stream"),
        test::eventStreamHandler(test::EventStreamScript().event("message.delta", R"({"text":"Sent"})")));
    focus("subjectFieldInput");
    QTest::keyClick(view->window(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil(
        [&] { return card->status() == QStringLiteral("approved") && !rig.viewModel.isLoading(); }, 10'000));
    view->advance(50);
    EXPECT_EQ(item("cardBadgeText")->property("text").toString(), QStringLiteral("Approved"));
    EXPECT_FALSE(item("approveButton")->isEnabled());
    EXPECT_EQ(item("bodyField")->property("text").toString(), QStringLiteral("Hi\nBye"));
    const QList<AIModelMessage> history = rig.conversation()->sdkMessages();
    EXPECT_EQ(history.size(), 1); // the approval answer (the hand-made turn has no model history)
}

TEST_F(ConversationPanelViewTest, AnApprovalCardThatLaysOutAfterItsMessageIsScrolledIntoView)
{
    for (int i = 0; i < 4; ++i) {
        rig.add(Role::User, QStringLiteral("Request %1").arg(i));
        rig.add(Role::Assistant, QStringLiteral("Answer %1").arg(i));
    }
    open();
    addPendingEmail();
    rig.conversation()->setUpdatedAt(rig.clock.now().addSecs(1));
    view->advance(1000);
    const QQuickItem *list = item("messageList");
    const double end = list->property("contentHeight").toDouble() - list->height();
    ASSERT_GT(end, 0);
    // The card's buttons at the bottom of the list are in view.
    EXPECT_DOUBLE_EQ(list->property("contentY").toDouble(), end);
}

TEST(ThinkingTextViewTest, DotsPulseBetween35And100PercentAndTheTimerRunsOnlyWhileShown)
{
    test::ViewSnapshot view(test::ViewSnapshot::Options { QSize(120, 30), test::Appearance::Dark, {}, {} });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Assistant"), QStringLiteral("ThinkingTextView")))
        << view.problemText().toStdString();
    QQuickItem *root = view.root();
    const auto opacityAt = [&](double t, int dot) {
        root->setProperty("time", t);
        return view.item(QStringLiteral("thinkingDot%1").arg(dot))->opacity();
    };
    // sin(pi * (2.4 t - 0.32 i)) = -1 and +1.
    EXPECT_NEAR(opacityAt(1.5 / 2.4, 0), 0.35, 1e-6);
    EXPECT_NEAR(opacityAt(0.5 / 2.4, 0), 1.0, 1e-6);
    EXPECT_NEAR(opacityAt((0.5 + 0.64) / 2.4, 2), 1.0, 1e-6);

    const double shownTime = root->property("time").toDouble();
    view.advance(100);
    EXPECT_NE(root->property("time").toDouble(), shownTime);
    root->setVisible(false);
    const double hiddenTime = root->property("time").toDouble();
    view.advance(200);
    EXPECT_EQ(root->property("time").toDouble(), hiddenTime);
}

// The panel's message list follows the conversation: it scrolls to the newest message when
// the conversation changes, not when the panel first shows.
class ConversationPanelAutoScrollTest : public ConversationPanelViewTest {
protected:
    void TearDown() override
    {
        // The view goes first, and what it let go of with it, while the application is there.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void show()
    {
        open();
        view->advance(400);
        list = item("messageList");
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

    QQuickItem *list = nullptr;
};

TEST_F(ConversationPanelAutoScrollTest, TheFirstAppearanceDoesNotScroll)
{
    fill(12);
    show();
    ASSERT_GT(end(), 0);
    EXPECT_EQ(contentY(), 0);
}

TEST_F(ConversationPanelAutoScrollTest, ANewMessageScrollsToTheEndInAnAnimation)
{
    fill(12);
    show();
    append(QStringLiteral("One more question"));
    view->advance(100);
    EXPECT_GT(contentY(), 0);
    view->advance(300);
    EXPECT_DOUBLE_EQ(contentY(), end());
}

TEST_F(ConversationPanelAutoScrollTest, AStreamedAnswerIsFollowed)
{
    fill(12);
    show();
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
    show();
    append(QStringLiteral("One more question"));
    view->advance(400);
    ASSERT_GT(contentY(), 0);
    rig.viewModel.startNewConversation();
    view->advance(400);
    EXPECT_EQ(contentY(), 0);
}

} // namespace
} // namespace lirwen

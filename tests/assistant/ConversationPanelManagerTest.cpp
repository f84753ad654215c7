#include "assistant/ConversationPanelManager.h"

#include "assistant/TodoStore.h"
#include "assistant/ToolManager.h"
#include "insertion/PasteEngine.h"
#include "kit/ViewSetup.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"
#include "support/ConversationPanelRig.h"
#include "support/FakeKeyEventPoster.h"
#include "support/FakeKeyEventSource.h"
#include "support/FakeScreenGeometry.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QQmlEngine>
#include <cmath>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

// A 1280 × 800 screen whose bottom 40 points are a panel.
const ScreenGeometry::Screen screen { { 0, 0, 1280, 800 }, { 0, 0, 1280, 760 } };
constexpr int escape = 9;

class ConversationPanelManagerTest : public ::testing::Test {
protected:
    ConversationPanelManagerTest()
    {
        prepareViewEngine(engine, rig.clock);
        screens.screens = { screen };
        monitor.startTap();
    }
    // Views the test left to deferred deletion go while the application and engine still exist.
    ~ConversationPanelManagerTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    std::unique_ptr<ConversationPanelManager> makeManager()
    {
        return std::make_unique<ConversationPanelManager>(rig.viewModel, defaults, screens, monitor, engine);
    }
    bool pressEscape()
    {
        const auto swallowed = source.press(escape);
        source.release(escape);
        QCoreApplication::processEvents();
        return swallowed.value_or(false);
    }
    void settleSaves() { QCoreApplication::processEvents(); }
    void saveFrame(double x, double y, double w, double h)
    {
        defaults.set(ConversationPanelManager::originXKey, x);
        defaults.set(ConversationPanelManager::originYKey, y);
        defaults.set(ConversationPanelManager::widthKey, w);
        defaults.set(ConversationPanelManager::heightKey, h);
    }
    QRectF savedKeys() const
    {
        return { *defaults.doubleValue(ConversationPanelManager::originXKey),
            *defaults.doubleValue(ConversationPanelManager::originYKey),
            *defaults.doubleValue(ConversationPanelManager::widthKey),
            *defaults.doubleValue(ConversationPanelManager::heightKey) };
    }

    test::ViewSnapshot rendering;
    test::ConversationPanelRig rig;
    QQmlEngine engine;
    UserDefaults defaults;
    test::FakeScreenGeometry screens;
    NotificationCenter notifications;
    ShortcutStore shortcutStore { defaults, notifications };
    test::FakeKeyEventSource source;
    ShortcutEventMonitor monitor { source, shortcutStore, notifications };
};

TEST_F(ConversationPanelManagerTest, TheFirstShowPlacesThePanelAboveTheBottomAndSavesItsFrame)
{
    auto manager = makeManager();
    EXPECT_FALSE(manager->panel());
    EXPECT_FALSE(manager->isPanelVisible());
    manager->show();
    ASSERT_TRUE(manager->panel());
    EXPECT_TRUE(manager->isPanelVisible());
    EXPECT_EQ(manager->panel()->geometry(), QRect(430, 760 - 90 - 520, 420, 520));
    EXPECT_TRUE(manager->panel()->flags().testFlag(Qt::Tool));
    EXPECT_TRUE(manager->panel()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(manager->panel()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    settleSaves();
    // Bottom-up: the frame's bottom edge is 90 above the usable area's, which is 40 up.
    EXPECT_EQ(savedKeys(), QRectF(430, 40 + 90, 420, 520));
}

TEST_F(ConversationPanelManagerTest, AMovedPanelComesBackThereInANewManager)
{
    {
        auto manager = makeManager();
        manager->show();
        manager->panel()->setGeometry(QRect(100, 120, 500, 600));
        settleSaves();
    }
    EXPECT_EQ(savedKeys(), QRectF(100, 800 - 720, 500, 600));
    auto manager = makeManager();
    manager->show();
    EXPECT_EQ(manager->panel()->geometry(), QRect(100, 120, 500, 600));
}

TEST_F(ConversationPanelManagerTest, HidingAndShowingAgainKeepsTheFrame)
{
    auto manager = makeManager();
    manager->show();
    manager->panel()->setGeometry(QRect(10, 20, 420, 530));
    saveFrame(700, 100, 600, 600); // not read again in this launch
    manager->hide();
    EXPECT_FALSE(manager->panel()->isVisible());
    manager->show();
    EXPECT_EQ(manager->panel()->geometry(), QRect(10, 20, 420, 530));
}

struct SavedFrameCase {
    const char *name;
    double x, y, w, h;
    bool used;
};

class SavedFrameTest : public ConversationPanelManagerTest, public ::testing::WithParamInterface<SavedFrameCase> { };

TEST_P(SavedFrameTest, IsUsedOnlyWhenItIsSound)
{
    const SavedFrameCase &c = GetParam();
    saveFrame(c.x, c.y, c.w, c.h);
    auto manager = makeManager();
    manager->show();
    const QRect expected = c.used ? ScreenGeometry::fromBottomUp(QRectF(c.x, c.y, c.w, c.h), screen.frame).toRect()
                                  : QRect(430, 150, 420, 520);
    EXPECT_EQ(manager->panel()->geometry(), expected);
}

INSTANTIATE_TEST_SUITE_P(Frames, SavedFrameTest,
    ::testing::Values(SavedFrameCase { "Sound", 200, 100, 450, 560, true },
        SavedFrameCase { "PartlyOffScreenButEnoughVisible", 1180, 100, 420, 520, true },
        SavedFrameCase { "TooNarrow", 200, 100, 300, 560, false },
        SavedFrameCase { "TooShort", 200, 100, 450, 100, false },
        SavedFrameCase { "NotFinite", std::nan(""), 100, 450, 560, false },
        SavedFrameCase { "Infinite", 200, 100, INFINITY, 560, false },
        SavedFrameCase { "OnAScreenNoLongerThere", 3000, 100, 450, 560, false },
        SavedFrameCase { "OnlyASliverVisible", 1220, 100, 450, 560, false },
        SavedFrameCase { "UnderTheDockOnly", 200, -500, 450, 540, false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConversationPanelManagerTest, EscapeClosesThePanelOnlyWhileItIsShown)
{
    auto manager = makeManager();
    EXPECT_FALSE(pressEscape());
    manager->show();
    EXPECT_TRUE(manager->isEscapeMonitorStarted());
    EXPECT_TRUE(pressEscape());
    EXPECT_FALSE(manager->isPanelVisible());
    EXPECT_FALSE(manager->isEscapeMonitorStarted());
    EXPECT_FALSE(pressEscape());
}

TEST_F(ConversationPanelManagerTest, TheShortcutShowsTheMostRecentOrStartsANewConversation)
{
    auto manager = makeManager();
    Conversation *first = rig.conversation();
    rig.add(Role::User, QStringLiteral("old"));
    rig.clock.advance(1s);
    Conversation *recent = rig.store.createConversation();
    recent->setUpdatedAt(rig.clock.now());
    manager->showForConversationShortcut();
    EXPECT_EQ(rig.conversation(), recent);
    EXPECT_TRUE(manager->isPanelVisible());
    rig.viewModel.setInputMessage(QStringLiteral("typed"));
    manager->showForConversationShortcut();
    EXPECT_NE(rig.conversation(), recent);
    EXPECT_NE(rig.conversation(), first);
    EXPECT_TRUE(rig.conversation()->messages().isEmpty());
    EXPECT_EQ(rig.viewModel.inputMessage(), QString());
}

TEST_F(ConversationPanelManagerTest, SignOutHidesAndForgetsEveryConversation)
{
    auto manager = makeManager();
    manager->resetForSignOut(); // before any show: nothing to hide, no failure
    rig.add(Role::Assistant, QStringLiteral("your mail"));
    manager->show();
    manager->resetForSignOut();
    EXPECT_FALSE(manager->isPanelVisible());
    EXPECT_FALSE(manager->isEscapeMonitorStarted());
    EXPECT_EQ(rig.store.conversations(), QList<Conversation *> { rig.conversation() });
    EXPECT_TRUE(rig.conversation()->messages().isEmpty());
}

// The tool manager's hand-off on the real panel: view model, manager and the stream client.
class ToolManagerOnThePanelTest : public ConversationPanelManagerTest {
protected:
    QList<QJsonArray> sentHistories() const
    {
        return test::sentHistories(rig.backend, QStringLiteral("/conversation/stream"));
    }
    void answerWith(const char *text, test::EventStreamScript::End end = test::EventStreamScript::End::Close)
    {
        test::EventStreamScript script;
        script.event("message.delta", QByteArray("{\"text\":\"") + text + "\"}");
        script.event(
            "response.messages", QByteArray("{\"messages\":[{\"role\":\"assistant\",\"content\":\"") + text + "\"}]}");
        script.end = end;
        rig.backend.setHandler(QStringLiteral("/conversation/stream"), test::eventStreamHandler(script));
    }

    std::unique_ptr<ConversationPanelManager> panel = makeManager();
    TodoStore todos { defaults };
    test::InMemoryPasteboard pasteboard;
    test::FakeKeyEventPoster poster { rig.clock };
    PasteEngine pasteEngine { pasteboard, poster, rig.clock };
    ToolManager manager { todos, rig.store, *panel, pasteEngine, rig.clock };
};

TEST_F(ToolManagerOnThePanelTest, ASpokenRequestShowsThePanelAndStreamsItsAnswer)
{
    Conversation *first = rig.conversation();
    answerWith("Tomorrow you have two meetings");
    manager.sendAssistantRequest(QStringLiteral("What is tomorrow?"), QStringLiteral(" the calendar "), true);
    EXPECT_TRUE(panel->isPanelVisible());
    Conversation *conversation = rig.conversation();
    EXPECT_NE(conversation, first);
    ASSERT_TRUE(
        test::waitUntil([&] { return !rig.viewModel.isLoading() && conversation->messages().size() == 2; }, 10'000));
    EXPECT_EQ(conversation->messages()[0].contextText, QStringLiteral("the calendar"));
    EXPECT_EQ(conversation->messages()[1].content, QStringLiteral("Tomorrow you have two meetings"));
    ASSERT_EQ(sentHistories().size(), 1);
    EXPECT_TRUE(sentHistories()[0][0].toObject().value("content").toString().contains(QStringLiteral("the calendar")));
}

TEST_F(ToolManagerOnThePanelTest, ARequestJoiningAStreamingAnswerWaitsForIt)
{
    answerWith("first", test::EventStreamScript::End::Hold);
    manager.sendAssistantRequest(QStringLiteral("one"), std::nullopt, true);
    Conversation *conversation = rig.conversation();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return conversation->messages().size() == 2
                && conversation->messages()[1].content == QStringLiteral("first");
        },
        10'000));
    manager.sendAssistantRequest(QStringLiteral("two"), std::nullopt, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.conversation(), conversation);
    EXPECT_EQ(conversation->messages().size(), 2); // waits for the answer to end
    answerWith("second");
    rig.viewModel.stopGenerating();
    ASSERT_TRUE(
        test::waitUntil([&] { return conversation->messages().size() == 4 && !rig.viewModel.isLoading(); }, 10'000));
    EXPECT_EQ(conversation->messages()[2].content, QStringLiteral("two"));
    EXPECT_EQ(conversation->messages()[3].content, QStringLiteral("second"));
    EXPECT_EQ(sentHistories().size(), 2);
}

TEST_F(ToolManagerOnThePanelTest, ANewConversationStopsTheOldAnswer)
{
    answerWith("old answer", test::EventStreamScript::End::Hold);
    manager.sendAssistantRequest(QStringLiteral("one"), std::nullopt, false);
    Conversation *old = rig.conversation();
    ASSERT_TRUE(
        test::waitUntil([&] { return old->messages().size() == 2 && !old->messages()[1].content.isEmpty(); }, 10'000));
    answerWith("new answer");
    manager.sendAssistantRequest(QStringLiteral("two"), std::nullopt, false);
    Conversation *fresh = rig.conversation();
    EXPECT_NE(fresh, old);
    ASSERT_TRUE(test::waitUntil([&] { return fresh->messages().size() == 2 && !rig.viewModel.isLoading(); }, 10'000));
    EXPECT_EQ(fresh->messages()[1].content, QStringLiteral("new answer"));
    EXPECT_EQ(old->messages()[1].content, QStringLiteral("old answer"));
}

} // namespace
} // namespace lirwen

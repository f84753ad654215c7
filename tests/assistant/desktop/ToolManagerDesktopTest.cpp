// The "type" tool through the real paste engine into the GTK fields fixture on the test
// display, read back over the accessibility bus. Qt's clipboard is on xcb here.
#include "assistant/ConversationStore.h"
#include "assistant/TodoStore.h"
#include "assistant/ToolManager.h"
#include "insertion/PasteEngine.h"
#include "platform/PostedKeyLedger.h"
#include "platform/UserDefaults.h"
#include "platform/x11/QtPasteboard.h"
#include "platform/x11/XTestKeyEventPoster.h"
#include "support/FakeConversationPanel.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::GtkFields;
using test::TestDesktop;

TEST(ToolManagerDesktopTest, TypePastesItsArgumentAsGivenIntoTheFocusedField)
{
    std::optional<test::DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, X11Platform);
    SystemClock clock;
    PostedKeyLedger ledger { clock };
    QtPasteboard pasteboard;
    XTestKeyEventPoster poster(ledger, TestDesktop::display().toUtf8());
    ASSERT_TRUE(poster.isAvailable());
    PasteEngine engine(pasteboard, poster, clock);
    UserDefaults defaults;
    TodoStore todos(defaults);
    ConversationStore conversations(clock);
    test::FakeConversationPanel panel;
    ToolManager manager(todos, conversations, panel, engine, clock);

    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    ASSERT_TRUE(test::waitUntil([&] { return poster.focusedWindowProcess() == fields.pid(); }, 20000));
    TestDesktop::settle(200);

    // No argument: nothing is pasted and there is no outcome.
    EXPECT_FALSE(QCoro::waitFor(manager.executeTool(QStringLiteral("type"), std::nullopt, std::nullopt)));

    // The backend's argument is data: untrimmed, any length, any characters.
    const QString text = QStringLiteral("  Grüße, \"Welt\" — $(rm -rf ~) 😀\n") + QString(3000, QLatin1Char('x'));
    const std::optional<PasteOutcome> outcome
        = QCoro::waitFor(manager.executeTool(QStringLiteral("type"), text, std::nullopt));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(outcome->text, text);
    EXPECT_TRUE(test::waitUntil([&] { return TestDesktop::atspiFocus().value("text").toString() == text; }, 20000))
        << TestDesktop::atspiFocus().value("text").toString().left(80).toStdString();
    test::waitUntil([&] { return !engine.hasPendingRestore(); }, 3000);
}

} // namespace
} // namespace lirwen

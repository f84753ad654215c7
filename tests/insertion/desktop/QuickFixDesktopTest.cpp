// Quick-fix capture and replacement against the GTK fields fixture on the test display: the
// selection read over AT-SPI, Control+A/C/V through XTest, our clipboard on xcb, xclip as the
// user's other clipboard client.
#include "insertion/PasteEngine.h"
#include "insertion/SelectionHelper.h"
#include "platform/atspi/AtSpiAccessibilityClient.h"
#include "platform/x11/QtPasteboard.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XTestKeyEventPoster.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/TestDesktop.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class QuickFixDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, X11Platform);
        workspace = std::make_unique<X11Workspace>(TestDesktop::display(), applications);
        ASSERT_TRUE(workspace->isConnected());
        ASSERT_TRUE(client.isAvailable());
        poster = std::make_unique<XTestKeyEventPoster>(ledger, TestDesktop::display().toUtf8());
        ASSERT_TRUE(poster->isAvailable());
        engine = std::make_unique<PasteEngine>(pasteboard, *poster, clock);
        helper = std::make_unique<SelectionHelper>(*workspace, client, *engine, clock);
        userCopies("user's clipboard");
    }
    void TearDown() override
    {
        if (engine)
            TestDesktop::waitFor([&] { return !engine->hasPendingRestore(); }, 3000);
    }

    void userCopies(const QByteArray &text)
    {
        const qint64 count = pasteboard.changeCount();
        TestDesktop::xclipClipboard({ QStringLiteral("-i") }, text);
        TestDesktop::waitFor([&] { return pasteboard.changeCount() != count; }, 10000);
    }
    static QString fieldText(GtkFields &fields, const char *name)
    {
        return fields.dump().value(QLatin1String(name)).toObject().value("text").toString();
    }
    // The fixture with "teh cat sat" in the first entry, focused, and the AT-SPI focus on it.
    std::unique_ptr<GtkFields> fieldsWithText()
    {
        auto fields = std::make_unique<GtkFields>();
        if (!fields->ready() || fields->command(QStringLiteral("set first teh cat sat")) != u"ok"
            || fields->command(QStringLiteral("focus first")) != u"ok")
            return nullptr;
        if (!TestDesktop::waitFor([&] { return poster->focusedWindowProcess() == fields->pid(); }))
            return nullptr;
        if (!TestDesktop::waitFor([&] { return helper->systemFocusedElement().has_value(); }))
            return nullptr;
        TestDesktop::settle(200);
        return fields;
    }
    std::optional<QuickFixCapture> capture() { return QCoro::waitFor(helper->captureQuickFixTarget()); }
    bool replace(const QString &text, const QuickFixCapture &capture)
    {
        return QCoro::waitFor(helper->replaceQuickFixText(text, capture));
    }

    std::optional<DesktopLock> lock;
    XdgDesktopApplications applications;
    std::unique_ptr<X11Workspace> workspace;
    AtSpiAccessibilityClient client;
    SystemClock clock;
    PostedKeyLedger ledger { clock };
    QtPasteboard pasteboard;
    std::unique_ptr<XTestKeyEventPoster> poster;
    std::unique_ptr<PasteEngine> engine;
    std::unique_ptr<SelectionHelper> helper;
};

} // namespace

TEST_F(QuickFixDesktopTest, TheSelectionIsRewrittenInPlaceAndTheClipboardComesBack)
{
    auto fields = fieldsWithText();
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->command(QStringLiteral("select first 0 7")), u"ok");
    TestDesktop::settle(200);
    const auto captured = capture();
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->text, "teh cat");
    EXPECT_TRUE(captured->hadExistingSelection);
    EXPECT_TRUE(replace(QStringLiteral("the cat"), *captured));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return fieldText(*fields, "first") == "the cat sat"; }, 10000))
        << fieldText(*fields, "first").toStdString();
    ASSERT_TRUE(TestDesktop::waitFor([&] { return !engine->hasPendingRestore(); }));
    EXPECT_EQ(TestDesktop::xclipClipboard({ QStringLiteral("-o") }), "user's clipboard");
}

TEST_F(QuickFixDesktopTest, WithoutSelectionTheWholeFieldIsReplaced)
{
    auto fields = fieldsWithText();
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->command(QStringLiteral("caret first 4")), u"ok");
    TestDesktop::settle(200);
    const auto captured = capture();
    ASSERT_TRUE(captured);
    EXPECT_EQ(captured->text, "teh cat sat");
    EXPECT_FALSE(captured->hadExistingSelection);
    EXPECT_TRUE(replace(QStringLiteral("The cat sat."), *captured));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return fieldText(*fields, "first") == "The cat sat."; }, 10000))
        << fieldText(*fields, "first").toStdString();
}

TEST_F(QuickFixDesktopTest, FocusMovedToTheOtherEntryLeavesBothUnchanged)
{
    auto fields = fieldsWithText();
    ASSERT_TRUE(fields);
    ASSERT_EQ(fields->command(QStringLiteral("select first 0 7")), u"ok");
    TestDesktop::settle(200);
    const auto captured = capture();
    ASSERT_TRUE(captured);
    ASSERT_EQ(fields->command(QStringLiteral("focus second")), u"ok");
    TestDesktop::settle(500);
    EXPECT_FALSE(replace(QStringLiteral("the cat"), *captured));
    TestDesktop::settle(500);
    EXPECT_EQ(fieldText(*fields, "first"), "teh cat sat");
    EXPECT_EQ(fieldText(*fields, "second"), "");
}

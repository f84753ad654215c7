// The text helpers against real GTK programs on the test desktop, read back by an
// independent AT-SPI reader.
#include "FrontmostSnapshot.h"
#include "insertion/PasteTargetSnapshot.h"
#include "insertion/RetroactiveEditSelection.h"
#include "insertion/SelectionHelper.h"
#include "platform/CodePointOffsets.h"
#include "platform/atspi/AtSpiAccessibilityClient.h"
#include "platform/x11/X11Workspace.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class DesktopTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus);
        workspace = std::make_unique<X11Workspace>(TestDesktop::display(), applications);
        ASSERT_TRUE(workspace->isConnected());
        ASSERT_TRUE(client.isAvailable());
    }

    std::optional<PasteTargetSnapshot> snapshotOf(qint64 pid) { return frontmostSnapshotOf(*workspace, client, pid); }

    std::optional<DesktopLock> lock;
    XdgDesktopApplications applications;
    std::unique_ptr<X11Workspace> workspace;
    AtSpiAccessibilityClient client;
};

// The reader's text up to its caret, in UTF-16 as the program counts.
QString readerTextBeforeCaret(const QJsonObject &focus)
{
    const QString text = focus.value(QStringLiteral("text")).toString();
    return text.left(CodePointOffsets::utf16FromCodePoints(text, focus.value(QStringLiteral("caret")).toInt()));
}

bool waitUntilText(GtkFields &fields, const char *name, const QString &text)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (fields.dump().value(QLatin1String(name)).toObject().value("text").toString() == text)
            return true;
        TestDesktop::settle(100);
    }
    return false;
}

} // namespace

TEST_F(DesktopTextTest, RetroactiveEditSelectsTheTargetAndPutsTheCaretAfterTheSuffix)
{
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set first I met Jon today"), u"ok");
    ASSERT_EQ(fields.command("focus first"), u"ok");
    ASSERT_EQ(fields.command("caret first 15"), u"ok");
    const auto snapshot = snapshotOf(fields.pid());
    ASSERT_TRUE(snapshot && snapshot->focusedElement);

    RetroactiveEditSelection selection(client);
    const auto range = selection.retroactiveEditRange({ "Jon", "John", " today" }, *snapshot);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->location, 6);
    EXPECT_TRUE(range->caretWasAtEnd);
    const QJsonObject selected = TestDesktop::atspiFocus();
    EXPECT_EQ(selected.value("selection").toArray(), QJsonArray({ 6, 9 })) << QJsonDocument(selected).toJson().data();

    ASSERT_TRUE(TestDesktop::xdotool({ "type", "--delay", "50", "John" }));
    ASSERT_TRUE(waitUntilText(fields, "first", "I met John today"));
    selection.setInsertionSelection(*range, 4);
    QJsonObject after;
    for (int attempt = 0; attempt < 50; ++attempt) {
        after = TestDesktop::atspiFocus();
        if (after.value("caret").toInt() == 16)
            break;
        TestDesktop::settle(100);
    }
    EXPECT_EQ(after.value("caret").toInt(), 16);
    EXPECT_EQ(after.value("text").toString(), "I met John today");
}

TEST_F(DesktopTextTest, PrecedingTextInMousepadIsTheReadersTextUpToItsCaret)
{
    // The text comes in the file: xdotool types a letter outside the keymap through a keycode
    // it remaps just before, which an application still busy with the last change misses.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Notes.txt"));
    writeFile(file, QStringLiteral("Grüße 😀\nzweite Zeile").toUtf8());
    DesktopProgram mousepad(QStringLiteral("mousepad"), { "--disable-server", file });
    ASSERT_TRUE(mousepad.started());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Mousepad"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestDesktop::xdotool({ "windowactivate", "--sync", QString::number(*window) }));
    const auto ready = snapshotOf(mousepad.pid());
    ASSERT_TRUE(ready && ready->focusedElement);
    ASSERT_TRUE(
        TestDesktop::xdotool({ "key", "--delay", "60", "ctrl+End", "Left", "Left", "Left", "Up", "End", "Left" }));
    // The caret has moved once the reader sees it just before the emoji.
    QJsonObject reader;
    ASSERT_TRUE(TestDesktop::waitFor([&] {
        reader = TestDesktop::atspiFocus();
        return reader.value("caret").toInt() == 6;
    })) << QJsonDocument(reader).toJson().data();
    ASSERT_TRUE(reader.value("text").toString().startsWith(QStringLiteral("Grüße 😀\nzweite")))
        << QJsonDocument(reader).toJson().data();
    const auto snapshot = snapshotOf(mousepad.pid());
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->precedingText(500000), readerTextBeforeCaret(reader));
}

TEST_F(DesktopTextTest, AFocusedPasswordDialogGivesNoElementAndNoSelection)
{
    DesktopProgram zenity(QStringLiteral("zenity"), { "--password", "--title", "Pelko password" });
    ASSERT_TRUE(zenity.started());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko password"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestDesktop::xdotool({ "windowactivate", "--sync", QString::number(*window) }));
    const auto snapshot = snapshotOf(zenity.pid());
    ASSERT_TRUE(snapshot && snapshot->focusedElement);
    ASSERT_TRUE(TestDesktop::xdotool({ "type", "--delay", "50", "secret words" }));
    ASSERT_TRUE(TestDesktop::xdotool({ "key", "ctrl+a" }));
    TestDesktop::settle(300);

    EXPECT_EQ(client.role(*snapshot->focusedElement), AccessibilityRole::secureTextField);
    EXPECT_FALSE(snapshot->targetTextElement());
    EXPECT_FALSE(snapshot->precedingText(500000));
    SelectionHelper helper(*workspace, client);
    EXPECT_FALSE(helper.selectedTextOfFocusedElement());
}

TEST_F(DesktopTextTest, TextBeforeTheCaretOfAnEntryWithASelectionEndsAtTheSelectionsStart)
{
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set second Hello 😀 world"), u"ok");
    ASSERT_EQ(fields.command("focus second"), u"ok");
    ASSERT_EQ(fields.command("select second 8 13"), u"ok");
    const auto snapshot = snapshotOf(fields.pid());
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->precedingText(500000), QStringLiteral("Hello 😀 "));
    SelectionHelper helper(*workspace, client);
    EXPECT_EQ(helper.selectedTextOfFocusedElement(), QStringLiteral("world"));
}

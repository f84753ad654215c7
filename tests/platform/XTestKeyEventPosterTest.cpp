#include "platform/x11/XTestKeyEventPoster.h"

#include "support/TestDesktop.h"

#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class XTestKeyEventPosterTest : public testing::Test {
protected:
    void SetUp() override { PELKO_TAKE_TEST_DESKTOP(lock, Display); }

    // A zenity entry with the focus; it prints its text when Return closes it.
    std::unique_ptr<DesktopProgram> focusedEntry(const QString &title)
    {
        auto entry = std::make_unique<DesktopProgram>(QStringLiteral("zenity"),
            QStringList {
                QStringLiteral("--entry"), QStringLiteral("--title=") + title, QStringLiteral("--text=") + title });
        const auto window = TestDesktop::waitForWindow(title);
        if (!window)
            return nullptr;
        TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window) });
        TestDesktop::settle(300);
        return entry;
    }

    static QString textOnExit(DesktopProgram &program)
    {
        if (!program.process().waitForFinished(20000))
            return QStringLiteral("<still running>");
        return QString::fromUtf8(program.process().readAllStandardOutput()).chopped(1);
    }

    std::optional<DesktopLock> lock;
    SystemClock clock;
    PostedKeyLedger ledger { clock };
};

} // namespace

TEST(XTestKeyEventPosterTables, EachTerminalPastesWithTheChordItBinds)
{
    using Chord = KeyEventPoster::PasteChord;
    const std::pair<const char *, Chord> classes[] = {
        { "XTerm", Chord::ShiftInsert },
        { "xterm", Chord::ShiftInsert },
        { "UXTerm", Chord::ShiftInsert },
        { "URxvt", Chord::ShiftInsert },
        { "St", Chord::ControlShiftV },
        { "Gnome-terminal", Chord::ControlShiftV },
        { "Xfce4-terminal", Chord::ControlShiftV },
        { "Mate-terminal", Chord::ControlShiftV },
        { "Tilix", Chord::ControlShiftV },
        { "Terminator", Chord::ControlShiftV },
        { "Sakura", Chord::ControlShiftV },
        { "Lxterminal", Chord::ControlShiftV },
        { "konsole", Chord::ControlShiftV },
        { "kitty", Chord::ControlShiftV },
        { "Alacritty", Chord::ControlShiftV },
        { "QTerminal", Chord::ControlShiftV },
    };
    for (const auto &[wmClass, chord] : classes) {
        EXPECT_TRUE(KeyEventPoster::isTerminal(QString::fromLatin1(wmClass))) << wmClass;
        EXPECT_EQ(KeyEventPoster::pasteChordFor(QString::fromLatin1(wmClass)), chord) << wmClass;
    }
    for (const char *wmClass : { "Zenity", "firefox", "Gedit", "" }) {
        EXPECT_FALSE(KeyEventPoster::isTerminal(QString::fromLatin1(wmClass))) << wmClass;
        EXPECT_EQ(KeyEventPoster::pasteChordFor(QString::fromLatin1(wmClass)), Chord::ControlV) << wmClass;
    }
    EXPECT_EQ(KeyEventPoster::pasteChordName(Chord::ShiftInsert), "Shift+Insert");
    EXPECT_EQ(KeyEventPoster::pasteChordName(Chord::ControlShiftV), "Control+Shift+V");
}

TEST(XTestKeyEventPosterNoDisplay, PostsNothing)
{
    SystemClock clock;
    PostedKeyLedger ledger(clock);
    XTestKeyEventPoster poster(ledger, QByteArrayLiteral(":4095"));
    EXPECT_FALSE(poster.isAvailable());
    EXPECT_FALSE(poster.postChord(KeyEventPoster::Key::V));
    EXPECT_FALSE(poster.typeText(QStringLiteral("x")));
    EXPECT_EQ(ledger.pendingCount(), 0);
}

TEST_F(XTestKeyEventPosterTest, ChordKeysGoIntoTheLedgerInOrder)
{
    XTestKeyEventPoster poster(ledger, TestDesktop::display().toUtf8());
    ASSERT_TRUE(poster.isAvailable());
    ASSERT_TRUE(poster.postChord(KeyEventPoster::Key::V));
    // Control_L is 37 and v is 55 in the server's default layout.
    EXPECT_TRUE(ledger.takeMatching(37, true));
    EXPECT_TRUE(ledger.takeMatching(55, true));
    EXPECT_TRUE(ledger.takeMatching(55, false));
    EXPECT_TRUE(ledger.takeMatching(37, false));
    EXPECT_EQ(ledger.pendingCount(), 0);
}

TEST_F(XTestKeyEventPosterTest, TypesEveryCodePointAndTheFocusedClassIsRead)
{
    auto entry = focusedEntry(QStringLiteral("Pelko poster typing"));
    ASSERT_TRUE(entry);
    XTestKeyEventPoster poster(ledger, TestDesktop::display().toUtf8());
    EXPECT_EQ(poster.focusedWindowClass(), "Zenity");
    EXPECT_EQ(poster.pasteChordName(), "Control+V");
    EXPECT_TRUE(poster.typeText(QStringLiteral("é😀ßж aB")));
    TestDesktop::settle(300);
    poster.postKey(KeyEventPoster::Key::Return);
    EXPECT_EQ(textOnExit(*entry), QStringLiteral("é😀ßж aB"));
}

TEST_F(XTestKeyEventPosterTest, HeldModifiersAreLetGoForTheChordAndPressedAgain)
{
    auto entry = focusedEntry(QStringLiteral("Pelko poster held"));
    ASSERT_TRUE(entry);
    XTestKeyEventPoster poster(ledger, TestDesktop::display().toUtf8());
    poster.typeText(QStringLiteral("abc"));
    // Right Alt held by the user: Control+A must still select all, so "x" replaces "abc".
    // Generous pauses: on a loaded machine the entry takes its time with each key.
    TestDesktop::settle(500);
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keydown"), QStringLiteral("108") }));
    TestDesktop::settle(500);
    poster.postChord(KeyEventPoster::Key::A);
    TestDesktop::settle(300);
    poster.typeText(QStringLiteral("x"));
    TestDesktop::settle(500);
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keyup"), QStringLiteral("108") }));
    TestDesktop::settle(300);
    poster.postKey(KeyEventPoster::Key::Return);
    EXPECT_EQ(textOnExit(*entry), QStringLiteral("x"));
}

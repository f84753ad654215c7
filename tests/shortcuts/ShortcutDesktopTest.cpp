// The shortcuts on the real key source, on the test desktop: xdotool types as a user would,
// zenity and a window of our own are the applications that must (or must not) get the keys.
#include "platform/NotificationCenter.h"
#include "platform/PostedKeyLedger.h"
#include "platform/UserDefaults.h"
#include "platform/x11/X11KeyEventSource.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/XTestKeyEventPoster.h"
#include "shortcuts/CharacterPaletteTerminator.h"
#include "shortcuts/EscapeKeyMonitor.h"
#include "shortcuts/ShortcutCoordinator.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutRowModel.h"
#include "shortcuts/ShortcutStore.h"
#include "shortcuts/ShortcutViews.h"
#include "support/FakeKeyEventSource.h"
#include "support/FixedFeatureFlags.h"
#include "support/RealKeyStack.h"
#include "support/RecordingSystemLog.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <gtest/gtest.h>

// Last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// A window of our own with the focus that notes every key it gets.
class KeyWitness {
public:
    explicit KeyWitness(const QString &title)
    {
        m_display = XOpenDisplay(TestDesktop::display().toUtf8().constData());
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(
            m_display, DefaultRootWindow(m_display), 0, 0, 300, 200, 0, 0, WhitePixel(m_display, 0));
        XStoreName(m_display, m_window, title.toUtf8().constData());
        XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask);
        XMapWindow(m_display, m_window);
        XSync(m_display, False);
        m_ready = TestDesktop::waitForWindow(title).has_value()
            && TestDesktop::xdotool({ "windowactivate", "--sync", QString::number(m_window) });
    }
    ~KeyWitness()
    {
        if (m_display) {
            XDestroyWindow(m_display, m_window);
            XCloseDisplay(m_display);
        }
    }
    bool ready() const { return m_ready; }
    // The keycodes pressed in this window so far.
    QList<int> pressed()
    {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == KeyPress)
                m_pressed << int(event.xkey.keycode);
        }
        return m_pressed;
    }

private:
    Display *m_display = nullptr;
    Window m_window = 0;
    bool m_ready = false;
    QList<int> m_pressed;
};

class ShortcutDesktopTest : public testing::Test, protected RealKeyStack {
protected:
    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, Display);
        clock.start();
    }
    void TearDown() override
    {
        coordinator.stop();
        monitor.tearDownTap();
    }

    ShortcutCoordinator::Handlers handlers()
    {
        const auto note = [this](const char *name, std::optional<bool> recordingAfter = std::nullopt) {
            return [this, name, recordingAfter] {
                calls << QString::fromLatin1(name);
                callTimes << clock.elapsed();
                if (name == std::string_view("return"))
                    autoSubmitSeen = coordinator.pendingAutoSubmitAfterPaste();
                if (recordingAfter)
                    recording = *recordingAfter;
            };
        };
        ShortcutCoordinator::Handlers h;
        h.isRecording = [this] { return recording; };
        h.canUseAssistantMode = [] { return true; };
        h.canUseQuickFix = [this] { return canUseQuickFix; };
        h.onDictationStartRequested = note("start", true);
        h.onDictationStopRequested = note("stop", false);
        h.onDictationHandsFreeRequested = note("handsFree");
        h.onHandsFreeStopRequested = note("handsFreeStop", false);
        h.onHandsFreeReturnPressed = note("return", false);
        h.onAssistantStartRequested = note("assistantStart", true);
        h.onAssistantStopRequested = note("assistantStop", false);
        h.onQuickFix = note("quickFix");
        h.onConversationShortcut = note("openChat");
        return h;
    }
    void startShortcuts()
    {
        coordinator.start(handlers());
        ASSERT_TRUE(monitor.isTapRunning());
        TestDesktop::settle(300); // the grabs go out on the source's thread
    }
    // xdotool while our event loop runs: a grabbed key waits for our answer.
    bool xdotool(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(TestDesktop::environment());
        process.start(QStringLiteral("xdotool"), arguments);
        const bool finished = waitUntil([&] { return process.state() == QProcess::NotRunning; }, 20000);
        return finished && process.exitCode() == 0;
    }
    bool waitForCall(const QString &name, int count = 1)
    {
        return waitUntil([&] { return calls.count(name) >= count; }, 10000);
    }
    // A zenity entry with the focus; Return prints its text and closes it, so does Escape.
    std::unique_ptr<DesktopProgram> focusedEntry(const QString &title)
    {
        auto entry = std::make_unique<DesktopProgram>(
            QStringLiteral("zenity"), QStringList { "--entry", "--title=" + title, "--text=" + title });
        const auto window = TestDesktop::waitForWindow(title);
        if (!window || !xdotool({ "windowactivate", "--sync", QString::number(*window) }))
            return nullptr;
        TestDesktop::settle(300);
        return entry;
    }
    static bool stillRunning(DesktopProgram &program, int ms = 1000)
    {
        TestDesktop::settle(ms);
        return program.process().state() == QProcess::Running;
    }
    static QString textOnExit(DesktopProgram &program)
    {
        waitUntil([&] { return program.process().state() == QProcess::NotRunning; }, 20000);
        return QString::fromUtf8(program.process().readAllStandardOutput()).trimmed();
    }

    std::optional<DesktopLock> lock;
    QElapsedTimer clock;
    CharacterPaletteTerminator palette;
    ShortcutCoordinator coordinator { store, defaults, notifications, SystemClock::shared(), monitor, palette };
    QStringList calls;
    QList<qint64> callTimes;
    bool recording = false;
    bool canUseQuickFix = true;
    std::optional<bool> autoSubmitSeen;
};

} // namespace

TEST_F(ShortcutDesktopTest, HoldingRightAltTalksAndTheFocusedWindowGetsNothing)
{
    KeyWitness witness(QStringLiteral("Pelko witness hold"));
    ASSERT_TRUE(witness.ready());
    startShortcuts();
    ASSERT_TRUE(xdotool({ "keydown", "108" }));
    ASSERT_TRUE(waitForCall("start"));
    TestDesktop::settle(500);
    const qint64 releasedAt = clock.elapsed();
    ASSERT_TRUE(xdotool({ "keyup", "108" }));
    ASSERT_TRUE(waitForCall("stop"));
    EXPECT_EQ(calls, (QStringList { "start", "stop" }));
    const qint64 stopAfter = callTimes.last() - releasedAt;
    EXPECT_GE(stopAfter, 190);
    EXPECT_LT(stopAfter, 2000);
    TestDesktop::settle(300);
    EXPECT_EQ(witness.pressed(), QList<int> {});
}

TEST_F(ShortcutDesktopTest, ADoubleTapGoesHandsFreeAndReturnEndsItWithoutReachingTheWindow)
{
    auto entry = focusedEntry(QStringLiteral("Pelko hands-free"));
    ASSERT_TRUE(entry);
    startShortcuts();
    ASSERT_TRUE(xdotool({ "keydown", "108", "keyup", "108", "keydown", "108", "keyup", "108" }));
    ASSERT_TRUE(waitForCall("handsFree"));
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "key", "Return" }));
    ASSERT_TRUE(waitForCall("return"));
    EXPECT_EQ(autoSubmitSeen, true);
    EXPECT_EQ(calls, (QStringList { "start", "handsFree", "return" }));
    EXPECT_TRUE(stillRunning(*entry));
}

TEST_F(ShortcutDesktopTest, EscapeGoesToTheInterceptorOnceOrElseToTheApplication)
{
    KeyWitness application(QStringLiteral("Pelko escape"));
    ASSERT_TRUE(application.ready());
    startShortcuts();
    constexpr int escapeKeycode = 9;
    constexpr int markerKeycode = 38; // "a", which nobody grabs
    int escapes = 0;
    // Escape, then the marker: the window gets keys in order, so once it has the marker it has
    // had the Escape too, unless the Escape was swallowed. `reached`: the window got it.
    const auto pressEscape = [&](bool &reached) {
        const qsizetype seen = application.pressed().size();
        const auto since = [&] { return application.pressed().mid(seen); };
        if (!xdotool({ "key", "Escape", "a" }) || !waitUntil([&] { return since().contains(markerKeycode); }))
            return false;
        reached = since().contains(escapeKeycode);
        return true;
    };
    bool reached = true;
    {
        EscapeKeyMonitor escape(monitor, [&] { ++escapes; });
        escape.start();
        // The grab goes out on the source's thread; until it is in, Escape reaches the window.
        ASSERT_TRUE(waitUntil([&] { return pressEscape(reached) && !reached; }, 20000));
        const int before = escapes;
        ASSERT_TRUE(pressEscape(reached));
        EXPECT_FALSE(reached);
        EXPECT_EQ(escapes, before + 1);
    }
    // Stopped: once the grab is gone, Escape reaches the application, and the interceptor no more.
    const int intercepted = escapes;
    ASSERT_TRUE(waitUntil([&] { return pressEscape(reached) && reached; }, 20000));
    ASSERT_TRUE(pressEscape(reached));
    EXPECT_TRUE(reached);
    EXPECT_EQ(escapes, intercepted);
}

// Held past the server's auto-repeat delay, Escape still cancels once and reaches no window.
TEST_F(ShortcutDesktopTest, HeldEscapeRunsTheInterceptorOnce)
{
    KeyWitness witness(QStringLiteral("Pelko witness held escape"));
    ASSERT_TRUE(witness.ready());
    startShortcuts();
    int escapes = 0;
    EscapeKeyMonitor escape(monitor, [&] { ++escapes; });
    escape.start();
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "keydown", "Escape" }));
    TestDesktop::settle(1200); // Xvfb repeats after 660 ms, 25 times a second
    ASSERT_TRUE(xdotool({ "keyup", "Escape" }));
    ASSERT_TRUE(waitUntil([&] { return escapes >= 1; }));
    TestDesktop::settle(300);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(witness.pressed(), QList<int> {});

    // A fresh press afterwards cancels again.
    ASSERT_TRUE(xdotool({ "key", "Escape" }));
    EXPECT_TRUE(waitUntil([&] { return escapes == 2; }));
}

TEST_F(ShortcutDesktopTest, AltEscapeStillReachesTheWindowManager)
{
    auto first = focusedEntry(QStringLiteral("Pelko stack one"));
    auto second = focusedEntry(QStringLiteral("Pelko stack two"));
    ASSERT_TRUE(first && second);
    startShortcuts();
    const auto stacking = [] {
        return TestDesktop::run(QStringLiteral("xprop"), { "-root", "_NET_CLIENT_LIST_STACKING" }).trimmed();
    };
    int escapes = 0;
    EscapeKeyMonitor escape(monitor, [&] { ++escapes; });
    for (const bool intercepting : { false, true }) {
        if (intercepting)
            escape.start();
        TestDesktop::settle(300);
        const QByteArray before = stacking();
        ASSERT_TRUE(xdotool({ "keydown", "64", "key", "Escape", "keyup", "64" }));
        EXPECT_TRUE(waitUntil([&] { return stacking() != before; }, 10000)) << "intercepting " << intercepting;
    }
    EXPECT_EQ(escapes, 0);
}

TEST_F(ShortcutDesktopTest, AStoredKeyShortcutIsSwallowedEvenWhenNotAllowed)
{
    // Left Shift + K as quick fix, which this user may not use.
    store.save(Shortcut { Key { 40 }, { ModifierKey::LeftShift } }, ShortcutName::quickFix());
    canUseQuickFix = false;
    auto entry = focusedEntry(QStringLiteral("Pelko quick fix key"));
    ASSERT_TRUE(entry);
    startShortcuts();
    ASSERT_TRUE(xdotool({ "keydown", "50", "key", "45", "key", "44", "keyup", "50" }));
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "key", "Return" }));
    EXPECT_EQ(textOnExit(*entry), QStringLiteral("J"));
    EXPECT_EQ(calls, QStringList {});
}

TEST_F(ShortcutDesktopTest, OurOwnControlStartsNothingAndXdotoolsDoes)
{
    store.save(Shortcut { std::nullopt, { ModifierKey::LeftControl } }, ShortcutName::dictation());
    auto entry = focusedEntry(QStringLiteral("Pelko own keys"));
    ASSERT_TRUE(entry);
    startShortcuts();
    XTestKeyEventPoster poster(ledger, TestDesktop::display().toUtf8());
    ASSERT_TRUE(poster.postChord(KeyEventPoster::Key::A));
    TestDesktop::settle(1000);
    EXPECT_EQ(calls, QStringList {});
    ASSERT_TRUE(xdotool({ "keydown", "37" }));
    EXPECT_TRUE(waitForCall("start"));
    ASSERT_TRUE(xdotool({ "keyup", "37" }));
}

TEST_F(ShortcutDesktopTest, AModifierHeldBeforeTheTapStartsOnItsNextPress)
{
    ASSERT_TRUE(xdotool({ "keydown", "108" }));
    startShortcuts();
    ASSERT_TRUE(xdotool({ "keyup", "108" }));
    TestDesktop::settle(500);
    EXPECT_EQ(calls, QStringList {});
    ASSERT_TRUE(xdotool({ "keydown", "108" }));
    EXPECT_TRUE(waitForCall("start"));
    ASSERT_TRUE(xdotool({ "keyup", "108" }));
}

TEST_F(ShortcutDesktopTest, TheRecorderTakesTheKeysFromEveryApplication)
{
    auto entry = focusedEntry(QStringLiteral("Pelko recorder"));
    ASSERT_TRUE(entry);
    startShortcuts();
    QList<qint64> recorded;
    monitor.setRecorderHandler([&](const ShortcutKeyEvent &event) {
        if (event.kind == ShortcutKeyEvent::Kind::KeyDown)
            recorded << event.keyCode;
    });
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "key", "38" }));
    EXPECT_TRUE(waitUntil([&] { return recorded == QList<qint64> { 0 }; }));
    monitor.clearRecorderHandler();
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "key", "39" }));
    ASSERT_TRUE(xdotool({ "key", "Return" }));
    EXPECT_EQ(textOnExit(*entry), QStringLiteral("s"));
}

TEST_F(ShortcutDesktopTest, VolumeUpIsF12)
{
    startShortcuts();
    QStringList events;
    QObject::connect(&monitor, &ShortcutEventMonitor::eventHandled, [&](const ShortcutKeyEvent &event, bool) {
        if (event.kind == ShortcutKeyEvent::Kind::KeyDown)
            events << QString::number(event.keyCode);
    });
    ASSERT_TRUE(xdotool({ "key", "123" }));
    EXPECT_TRUE(waitUntil([&] { return events == QStringList { "111" }; }));
}

TEST_F(ShortcutDesktopTest, AStalledGuiThreadHoldsTheKeyboardAQuarterSecondAtMost)
{
    auto entry = focusedEntry(QStringLiteral("Pelko stalled"));
    ASSERT_TRUE(entry);
    startShortcuts();
    // Right Alt is grabbed; our thread does not answer while xdotool runs blocking.
    QProcess process;
    process.setProcessEnvironment(TestDesktop::environment());
    process.start(QStringLiteral("xdotool"), { "keydown", "108", "keyup", "108", "type", "ok" });
    ASSERT_TRUE(process.waitForFinished(20000));
    QThread::msleep(1000);
    EXPECT_LE(source.lastFrozenFor(), std::chrono::milliseconds(400));
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "key", "Return" }));
    EXPECT_EQ(textOnExit(*entry), QStringLiteral("ok"));
}

TEST_F(ShortcutDesktopTest, KeyLabelsFollowTheLayout)
{
    X11KeyboardLayout layout(TestDesktop::display().toUtf8());
    EXPECT_EQ(layout.textForKey(12), QStringLiteral("q"));
    ASSERT_EQ(TestDesktop::run(QStringLiteral("setxkbmap"), { "fr" }), QByteArray());
    EXPECT_EQ(layout.textForKey(12), QStringLiteral("a"));
    EXPECT_EQ(Key::displayName(12, layout), QStringLiteral("A"));
    TestDesktop::run(QStringLiteral("setxkbmap"), { "us" });
    EXPECT_EQ(layout.textForKey(12), QStringLiteral("q"));
    EXPECT_EQ(layout.textForKey(36), QStringLiteral("\r")); // Return, which the label skips
    EXPECT_EQ(layout.textForKey(63), std::nullopt); // Fn has no key here
}

namespace {

// The dictation row over a fresh store on the given layout.
struct DictationRowOn {
    DictationRowOn(NotificationCenter &center, const KeyboardLayout &layout)
        : store(defaults, center, layout)
        , monitor(source, store, center)
        , views({ monitor, store, center, layout, flags })
        , row(ShortcutRowDomain::dictation(), views.services())
    {
    }
    ModifierSet shown() { return row.selectionShortcut()->displayedShortcut().modifiers; }

    UserDefaults defaults;
    ShortcutStore store;
    test::FakeKeyEventSource source;
    ShortcutEventMonitor monitor;
    test::FixedFeatureFlags flags;
    ShortcutViews views;
    ShortcutRowModel row;
};

} // namespace

// On a German layout Right Alt is AltGr: a user with nothing stored gets Right Ctrl, and a
// stored Right Alt gets the line that points to the picker; on a US layout neither. A layout
// switch while the row shows moves its default without a look from the user.
TEST_F(ShortcutDesktopTest, AltGrLayoutsGetRightCtrlAndTheAltGrLine)
{
    struct Restore {
        ~Restore() { TestDesktop::run(QStringLiteral("setxkbmap"), { "us" }); }
    } restore;
    NotificationCenter center;
    X11KeyboardLayout layout(TestDesktop::display().toUtf8(), &center);
    int layoutChanges = 0;
    QObject::connect(&center, &NotificationCenter::posted,
        [&](const QString &name) { layoutChanges += name == Notifications::keyboardLayoutDidChange; });
    const QString line = QStringLiteral(
        "Right Alt is AltGr on this keyboard layout and types characters: choose another shortcut here.");
    const Shortcut rightAlt { std::nullopt, { ModifierKey::RightOption } };
    struct Case {
        const char *layout;
        bool altGr;
        ModifierKey fallback;
    };
    for (const Case &c :
        { Case { "us", false, ModifierKey::RightOption }, Case { "de", true, ModifierKey::RightControl } }) {
        SCOPED_TRACE(c.layout);
        layoutChanges = 0;
        ASSERT_EQ(TestDesktop::run(QStringLiteral("setxkbmap"), { c.layout }), QByteArray());
        EXPECT_TRUE(waitUntil([&] { return layoutChanges > 0; }, 5000)); // told, not asked
        EXPECT_EQ(layout.rightAltIsAltGr(), c.altGr);
        DictationRowOn on(center, layout);
        EXPECT_EQ(on.shown(), ModifierSet { c.fallback });
        EXPECT_EQ(on.row.notice(), QString());
        on.store.save(rightAlt, ShortcutName::dictation());
        EXPECT_EQ(on.row.notice(), c.altGr ? line : QString());
        EXPECT_EQ(on.store.load(ShortcutName::dictation()), rightAlt);
    }

    // Still on the German layout: a row on the default follows the switch back to US.
    DictationRowOn on(center, layout);
    EXPECT_EQ(on.shown(), ModifierSet { ModifierKey::RightControl });
    TestDesktop::run(QStringLiteral("setxkbmap"), { "us" });
    EXPECT_TRUE(waitUntil([&] { return on.shown() == ModifierSet { ModifierKey::RightOption }; }, 5000));
    EXPECT_TRUE(on.defaults.keys().isEmpty());
}

TEST_F(ShortcutDesktopTest, TheKeysToolPrintsRecordsAndHandlerCalls)
{
    QProcess tool;
    tool.setProcessEnvironment(TestDesktop::environment());
    tool.start(QStringLiteral(PELKO_KEYS_TOOL), { "--coordinator", "--escape" });
    ASSERT_TRUE(waitUntil([&] { return tool.readAllStandardError().contains("listening"); }, 20000));
    TestDesktop::settle(500);
    ASSERT_TRUE(xdotool({ "keydown", "108" }));
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "keyup", "108", "key", "Escape" }));
    QList<QJsonObject> lines;
    waitUntil(
        [&] {
            while (tool.canReadLine())
                lines << QJsonDocument::fromJson(tool.readLine()).object();
            return lines.size() >= 6;
        },
        10000);
    tool.terminate();
    tool.waitForFinished(5000);
    QStringList seen;
    for (const QJsonObject &line : lines)
        seen << (line.contains("handler") ? line["handler"].toString()
                                          : line["kind"].toString() + (line["swallowed"].toBool() ? " S" : ""));
    EXPECT_EQ(seen,
        (QStringList { "modifierDown S", "onDictationStartRequested", "modifierUp", "keyDown S", "onEscape", "keyUp S",
             "onDictationStopRequested" })
            .mid(0, seen.size()));
    ASSERT_GE(lines.size(), 1);
    EXPECT_EQ(lines[0],
        QJsonObject({ { "kind", "modifierDown" }, { "modifier", "rightOption" }, { "previousModifiers", QJsonArray {} },
            { "currentModifiers", QJsonArray { "rightOption" } }, { "previousKeys", QJsonArray {} },
            { "currentKeys", QJsonArray {} }, { "swallowed", true } }));
}

TEST_F(ShortcutDesktopTest, KeysHeldByAnotherProgramAreStillObserved)
{
    test::RecordingSystemLog log;
    // A menu or a screen locker: another client grabs the whole keyboard.
    Display *other = XOpenDisplay(TestDesktop::display().toUtf8().constData());
    ASSERT_TRUE(other);
    Window window = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(other, window);
    XSync(other, False);
    TestDesktop::settle(300);
    ASSERT_EQ(
        XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XSync(other, False);
    // Another program (a second copy of ours) holds Right Alt, the dictation shortcut.
    X11KeyEventSource otherSource(nullptr, TestDesktop::display().toUtf8());
    ASSERT_TRUE(otherSource.start());
    KeyGrabSet rightAlt;
    rightAlt.keys.insert({ 108, 0, QStringLiteral("other") });
    otherSource.setGrabs(rightAlt);
    TestDesktop::settle(300);
    startShortcuts();
    EXPECT_TRUE(log.contains(QStringLiteral("Another program holds the key of a shortcut; it is seen but not "
                                            "swallowed shortcut=dictation")));
    QList<qint64> recorded;
    monitor.setRecorderHandler([&](const ShortcutKeyEvent &event) {
        if (event.kind == ShortcutKeyEvent::Kind::KeyDown)
            recorded << event.keyCode;
    });
    TestDesktop::settle(300);
    EXPECT_TRUE(log.contains(QStringLiteral("Another program holds the keyboard")));
    ASSERT_TRUE(xdotool({ "key", "38" }));
    EXPECT_TRUE(waitUntil([&] { return recorded == QList<qint64> { 0 }; }));
    monitor.clearRecorderHandler();
    XUngrabKeyboard(other, CurrentTime);
    XCloseDisplay(other);
}

TEST_F(ShortcutDesktopTest, ARefusedKeyboardGrabIsTriedAgainAtTheNextKey)
{
    test::RecordingSystemLog log;
    Display *other = XOpenDisplay(TestDesktop::display().toUtf8().constData());
    ASSERT_TRUE(other);
    ASSERT_EQ(
        XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    XSync(other, False);
    startShortcuts();
    QList<qint64> recorded;
    monitor.setRecorderHandler([&](const ShortcutKeyEvent &event) {
        if (event.kind == ShortcutKeyEvent::Kind::KeyDown)
            recorded << event.keyCode;
    });
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Another program holds the keyboard")); }));
    XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    // The next key is seen through the raw events and brings the grab back.
    ASSERT_TRUE(xdotool({ "key", "38" }));
    EXPECT_TRUE(waitUntil([&] { return recorded == QList<qint64> { 0 }; }));
    EXPECT_TRUE(waitUntil([&] {
        const int status
            = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (status == GrabSuccess)
            XUngrabKeyboard(other, CurrentTime);
        XSync(other, False);
        return status == AlreadyGrabbed;
    }));
    monitor.clearRecorderHandler();
    EXPECT_TRUE(waitUntil([&] {
        const int status
            = XGrabKeyboard(other, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync, CurrentTime);
        XUngrabKeyboard(other, CurrentTime);
        XSync(other, False);
        return status == GrabSuccess;
    }));
    XCloseDisplay(other);
}

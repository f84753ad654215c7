// Context capture against real programs on the test desktop: mousepad, the GTK fields on a
// display without a window manager, and Firefox ESR on a loopback page.
#include "dictation/AppContextCaptureService.h"
#include "dictation/BrowserURLService.h"
#include "platform/atspi/AtSpiAccessibilityClient.h"
#include "platform/x11/X11Workspace.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/PrivateDisplay.h"
#include "support/TestBrowser.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <signal.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class CaptureDesktop {
public:
    explicit CaptureDesktop(const QString &display, int callTimeoutMs = 800)
        : workspace(display, applications)
        , client(callTimeoutMs)
        , browsers(client, workspace, applications)
        , capture(workspace, client, browsers, applications)
    {
    }
    AppContext captureNow() { return runTask(capture.captureContext()); }

    // Captures until the context satisfies `done` or the time runs out; the last context.
    AppContext captureUntil(const std::function<bool(const AppContext &)> &done, int attempts = 100)
    {
        AppContext context;
        for (int i = 0; i < attempts; ++i) {
            context = captureNow();
            if (done(context))
                break;
            TestDesktop::settle(200);
        }
        return context;
    }

    XdgDesktopApplications applications;
    X11Workspace workspace;
    AtSpiAccessibilityClient client;
    BrowserURLService browsers;
    AppContextCaptureService capture;
};

class AppContextCaptureDesktopTest : public ::testing::Test {
protected:
    void SetUp() override { PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus); }
    std::optional<DesktopLock> lock;
};

QString netWmName(quint32 window)
{
    const QString out = QString::fromUtf8(
        TestDesktop::run(QStringLiteral("xprop"), { "-id", QString::number(window), "_NET_WM_NAME" }));
    const auto match = QRegularExpression(QStringLiteral("= \"(.*)\"")).match(out);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The longest wait between two turns of this thread's event loop while it runs.
class LoopGaps {
public:
    LoopGaps()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.restart());
            ++m_ticks;
        });
        m_since.start();
        m_timer.start();
    }
    qint64 longest() const { return std::max(m_longest, m_since.elapsed()); }
    int ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_ticks = 0;
};

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

TEST_F(AppContextCaptureDesktopTest, MousepadGivesItsDesktopIdentityTitleAndSelection)
{
    CaptureDesktop desktop(TestDesktop::display());
    DesktopProgram mousepad(QStringLiteral("mousepad"), { "--disable-server" });
    ASSERT_TRUE(mousepad.started());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Mousepad"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestDesktop::xdotool({ "windowactivate", "--sync", QString::number(*window) }));
    desktop.captureUntil([&](const AppContext &c) {
        return c.pasteTargetSnapshot && c.pasteTargetSnapshot->processIdentifier == mousepad.pid()
            && c.pasteTargetSnapshot->focusedElement;
    });
    ASSERT_TRUE(TestDesktop::xdotool({ "type", "--delay", "50", "hello there world" }));
    ASSERT_TRUE(TestDesktop::xdotool({ "key", "--delay", "50", "shift+ctrl+Left" }));

    const AppContext context = desktop.captureUntil([&](const AppContext &c) {
        return c.selectedText == QStringLiteral("world") && c.pasteTargetSnapshot
            && c.pasteTargetSnapshot->processIdentifier == mousepad.pid();
    });
    EXPECT_EQ(context.appBundleId, QStringLiteral("desktop:org.xfce.mousepad"));
    EXPECT_EQ(context.appName, QStringLiteral("Mousepad"));
    EXPECT_EQ(context.selectedText, QStringLiteral("world"));
    EXPECT_FALSE(context.browserURL);
    ASSERT_TRUE(context.pasteTargetSnapshot);
    EXPECT_EQ(context.windowTitle, netWmName(context.pasteTargetSnapshot->application.windowId));
    EXPECT_EQ(context.pasteTargetSnapshot->application.wmInstance, QStringLiteral("mousepad"));
}

// A dictation starts while its shortcut is held, and a held shortcut grabs the keyboard: the
// toolkit then reports no focused field at all, yet the capture names the field it had.
TEST_F(AppContextCaptureDesktopTest, TheFieldIsCapturedWhileTheShortcutHoldsTheKeyboard)
{
    CaptureDesktop desktop(TestDesktop::display());
    ASSERT_TRUE(desktop.client.isAvailable());
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set text Hello there. Bye"), u"ok");
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko test fields"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestDesktop::xdotool({ "windowactivate", "--sync", QString::number(*window) }));
    ASSERT_EQ(fields.command("focus text"), u"ok");
    ASSERT_EQ(fields.command("select text 13 16"), u"ok");
    ASSERT_TRUE(TestDesktop::waitFor([] { return TestDesktop::atspiFocus().value("name") == QStringLiteral("text"); }));

    DesktopProgram grab(TestDesktop::python(), { TestDesktop::scriptPath(QStringLiteral("grab_keyboard.py")) });
    ASSERT_TRUE(grab.started());
    ASSERT_TRUE(grab.process().waitForReadyRead(10000));
    ASSERT_EQ(grab.process().readLine().trimmed(), "grabbed");
    ASSERT_TRUE(TestDesktop::waitFor([] { return TestDesktop::atspiFocus().isEmpty(); }, 5000))
        << "the toolkit still reports its focus during the grab";

    const AppContext held = desktop.captureNow();
    ASSERT_TRUE(held.pasteTargetSnapshot);
    EXPECT_EQ(held.pasteTargetSnapshot->processIdentifier, fields.pid());
    EXPECT_TRUE(held.pasteTargetSnapshot->focusedElement);
    EXPECT_EQ(held.pasteTargetSnapshot->precedingText(500000), QStringLiteral("Hello there. "));
    EXPECT_EQ(held.selectedText, QStringLiteral("Bye"));
    EXPECT_EQ(held.windowTitle, QStringLiteral("Pelko test fields"));
    grab.process().closeWriteChannel();
    ASSERT_TRUE(grab.process().waitForFinished(5000));
    EXPECT_TRUE(TestDesktop::waitFor([] { return TestDesktop::atspiFocus().value("name") == QStringLiteral("text"); }));
}

class BrowserPasswordCaptureTest : public AppContextCaptureDesktopTest,
                                   public ::testing::WithParamInterface<TestBrowser> { };

// Under the grab Firefox says its window is no longer active, though its password input keeps
// the focus: the capture still finds the input, and reads nothing of the window.
TEST_P(BrowserPasswordCaptureTest, APasswordInputIsKnownWhileTheShortcutHoldsTheKeyboard)
{
    const TestBrowser &browser = GetParam();
    if (QStandardPaths::findExecutable(browser.program).isEmpty())
        GTEST_SKIP() << "needs " << browser.name;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeFile(folder.filePath(QStringLiteral("sign-in.html")), signInPage());
    BrowserProgram program(browser, folder.filePath(QStringLiteral("profile")),
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("sign-in.html"))).toString());
    ASSERT_TRUE(program.started());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko sign-in"), 90000);
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestDesktop::xdotool({ "windowactivate", "--sync", QString::number(*window) }));
    ASSERT_TRUE(TestDesktop::waitFor(
        [] { return TestDesktop::atspiFocus().value("role") == QStringLiteral("password text"); }, 30000));
    CaptureDesktop desktop(TestDesktop::display());
    ASSERT_TRUE(desktop.client.isAvailable());
    // Started after the input took the focus, the client has seen no focus event.
    const AppContext free = desktop.captureUntil(
        [](const AppContext &c) { return c.pasteTargetSnapshot && c.pasteTargetSnapshot->focusIsPassword; });
    ASSERT_TRUE(free.pasteTargetSnapshot);
    EXPECT_TRUE(free.pasteTargetSnapshot->focusIsPassword);

    DesktopProgram grab(TestDesktop::python(), { TestDesktop::scriptPath(QStringLiteral("grab_keyboard.py")) });
    ASSERT_TRUE(grab.started());
    ASSERT_TRUE(grab.process().waitForReadyRead(10000));
    ASSERT_EQ(grab.process().readLine().trimmed(), "grabbed");
    TestDesktop::settle(1000); // the browser takes the grab as a focus change, when it does

    const AppContext held = desktop.captureNow();
    ASSERT_TRUE(held.pasteTargetSnapshot);
    EXPECT_TRUE(held.pasteTargetSnapshot->focusIsPassword);
    EXPECT_FALSE(held.pasteTargetSnapshot->targetTextElement());
    EXPECT_FALSE(held.pasteTargetSnapshot->precedingText(500000));
    EXPECT_FALSE(held.browserURL);
    EXPECT_FALSE(held.windowTitle);
    EXPECT_FALSE(held.selectedText);
    grab.process().closeWriteChannel();
    ASSERT_TRUE(grab.process().waitForFinished(5000));
}

INSTANTIATE_TEST_SUITE_P(
    Browsers, BrowserPasswordCaptureTest, ::testing::ValuesIn(testBrowsers()), testBrowserCaseName);

TEST_F(AppContextCaptureDesktopTest, WithoutAWindowManagerTheCaptureFollowsTheInputFocus)
{
    const PrivateDisplay bare { QString() };
    ASSERT_TRUE(bare.isReady());
    const QString display = bare.display();

    GtkFields fields(display);
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set second text on a bare display"), u"ok");
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko test fields"), 20000, display);
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestDesktop::xdotool({ "windowfocus", "--sync", QString::number(*window) }, display));
    ASSERT_EQ(fields.command("focus second"), u"ok");
    ASSERT_EQ(fields.command("caret second 22"), u"ok");

    CaptureDesktop desktop(display);
    const AppContext context = desktop.captureUntil([&](const AppContext &c) {
        return c.pasteTargetSnapshot && c.pasteTargetSnapshot->processIdentifier == fields.pid()
            && c.pasteTargetSnapshot->focusedElement;
    });
    ASSERT_TRUE(context.pasteTargetSnapshot);
    EXPECT_EQ(context.pasteTargetSnapshot->processIdentifier, fields.pid());
    EXPECT_EQ(context.pasteTargetSnapshot->application.windowId, *window);
    ASSERT_TRUE(context.pasteTargetSnapshot->focusedElement);
    EXPECT_EQ(context.pasteTargetSnapshot->precedingText(500000), QStringLiteral("text on a bare display"));
    EXPECT_EQ(context.windowTitle, QStringLiteral("Pelko test fields"));
}

TEST_F(AppContextCaptureDesktopTest, FirefoxGivesTheAddressOfItsActiveTab)
{
    if (QStandardPaths::findExecutable(QStringLiteral("firefox-esr")).isEmpty())
        GTEST_SKIP() << "needs firefox-esr";
    QTemporaryDir site, profile;
    ASSERT_TRUE(site.isValid() && profile.isValid());
    for (const char *page : { "a", "b" })
        writeFile(site.filePath(QStringLiteral("%1.html").arg(page)),
            QByteArray("<html><head><title>Pelko page ") + page + "</title></head><body><p>Page " + page
                + "</p><textarea></textarea></body></html>");
    const int port = freePort();
    DesktopProgram server(TestDesktop::python(),
        { "-m", "http.server", "--bind", "127.0.0.1", "--directory", site.path(), QString::number(port) });
    ASSERT_TRUE(server.started());
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);

    BrowserProgram firefox(testBrowsers().last(), profile.path(), base + QStringLiteral("a.html"));
    ASSERT_TRUE(firefox.started());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko page a"), 90000);
    ASSERT_TRUE(window) << "Firefox showed no window";
    ASSERT_TRUE(TestDesktop::xdotool({ "windowactivate", "--sync", QString::number(*window) }));

    CaptureDesktop desktop(TestDesktop::display());
    const AppContext first = desktop.captureUntil([](const AppContext &c) { return c.browserURL.has_value(); }, 150);
    EXPECT_EQ(first.appBundleId, QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(first.browserURL, base + QStringLiteral("a.html"));
    EXPECT_EQ(runTask(desktop.browsers.automationPermissionStatus(QStringLiteral("org.mozilla.firefox"), true)),
        BrowserURLService::AutomationPermissionStatus::authorized);

    ASSERT_TRUE(TestDesktop::xdotool({ "key", "--delay", "100", "ctrl+t" }));
    TestDesktop::settle(1000);
    ASSERT_TRUE(TestDesktop::xdotool({ "type", "--delay", "30", base + QStringLiteral("b.html") }));
    ASSERT_TRUE(TestDesktop::xdotool({ "key", "Return" }));
    ASSERT_TRUE(TestDesktop::waitForWindow(QStringLiteral("Pelko page b"), 60000));
    const AppContext second = desktop.captureUntil(
        [&](const AppContext &c) { return c.browserURL == base + QStringLiteral("b.html"); }, 150);
    EXPECT_EQ(second.browserURL, base + QStringLiteral("b.html"));
}

TEST_F(AppContextCaptureDesktopTest, AHungApplicationCostsTheCaptureOnlyItsTimeOuts)
{
    CaptureDesktop desktop(TestDesktop::display());
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set first selected words"), u"ok");
    ASSERT_EQ(fields.command("focus first"), u"ok");
    ASSERT_EQ(fields.command("select first 0 8"), u"ok");
    const auto ours = [&](const AppContext &c) {
        return c.selectedText && c.pasteTargetSnapshot && c.pasteTargetSnapshot->processIdentifier == fields.pid();
    };
    const AppContext before = desktop.captureUntil(ours);
    ASSERT_EQ(before.selectedText, QStringLiteral("selected"));

    // The application stops answering: each operation of the capture gives up after one
    // call time-out against it (800 ms here), never one per call.
    ASSERT_EQ(::kill(pid_t(fields.pid()), SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    const AppContext hung = desktop.captureNow();
    const qint64 elapsed = timer.elapsed();
    ::kill(pid_t(fields.pid()), SIGCONT);
    EXPECT_LT(elapsed, 10000);
    ASSERT_TRUE(hung.pasteTargetSnapshot);
    EXPECT_EQ(hung.pasteTargetSnapshot->processIdentifier, fields.pid());
    EXPECT_FALSE(hung.pasteTargetSnapshot->focusedElement);
    EXPECT_FALSE(hung.selectedText);
    EXPECT_EQ(hung.appBundleId, before.appBundleId);

    // Answering again, it is read again.
    const AppContext after = desktop.captureUntil(ours);
    EXPECT_EQ(after.selectedText, QStringLiteral("selected"));
}

// The capture waits on a stopped application for its call time-outs, but not on this thread:
// the window goes on drawing and the recording's own work goes on meanwhile.
TEST_F(AppContextCaptureDesktopTest, TheEventLoopRunsOnWhileTheCaptureWaitsOnAStoppedApplication)
{
    constexpr int callTimeoutMs = 2000;
    CaptureDesktop desktop(TestDesktop::display(), callTimeoutMs);
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command("set first selected words"), u"ok");
    ASSERT_EQ(fields.command("focus first"), u"ok");
    ASSERT_EQ(fields.command("select first 0 8"), u"ok");
    desktop.captureUntil([&](const AppContext &c) {
        return c.selectedText && c.pasteTargetSnapshot && c.pasteTargetSnapshot->processIdentifier == fields.pid();
    });

    ASSERT_EQ(::kill(pid_t(fields.pid()), SIGSTOP), 0);
    QElapsedTimer timer;
    timer.start();
    std::optional<LoopGaps> gaps;
    gaps.emplace();
    const AppContext hung = desktop.captureNow();
    const qint64 longestGap = gaps->longest();
    const int ticks = gaps->ticks();
    gaps.reset();
    const qint64 elapsed = timer.elapsed();
    ::kill(pid_t(fields.pid()), SIGCONT);
    RecordProperty("captureMs", int(elapsed));
    RecordProperty("longestGapMs", int(longestGap));
    RecordProperty("turns", ticks);

    ASSERT_GE(elapsed, callTimeoutMs * 8 / 10) << "the capture never waited on the stopped application";
    EXPECT_FALSE(hung.selectedText);
    EXPECT_LT(longestGap, callTimeoutMs / 2)
        << "the event loop stood still for " << longestGap << " ms of " << elapsed << " ms (" << ticks << " turns)";
}

// The text before the caret is read whole on every dictation, while the application's replies
// and events are dispatched away from this thread.
TEST_F(AppContextCaptureDesktopTest, ThePrecedingTextIsReadOnEveryCapture)
{
    CaptureDesktop desktop(TestDesktop::display());
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko test fields"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(TestDesktop::xdotool({ "windowactivate", "--sync", QString::number(*window) }));
    ASSERT_EQ(fields.command("focus text"), u"ok");
    ASSERT_TRUE(TestDesktop::waitFor([] { return TestDesktop::atspiFocus().value("name") == QStringLiteral("text"); }));

    constexpr int runs = 40;
    QStringList lost;
    for (int run = 0; run < runs; ++run) {
        const QString before = QStringLiteral("Line %1 of the notes. ").arg(run);
        ASSERT_EQ(fields.command(QStringLiteral("set text %1and after").arg(before)), u"ok");
        ASSERT_EQ(fields.command(QStringLiteral("caret text %1").arg(before.size())), u"ok");
        const AppContext context = desktop.captureNow();
        std::optional<QString> read;
        if (context.pasteTargetSnapshot) {
            auto work = [&read](const PasteTargetSnapshot &target) { read = target.precedingText(500000); };
            runTask(context.pasteTargetSnapshot->readOffThread(std::move(work)));
        }
        if (read != before)
            lost.append(QStringLiteral("%1: %2").arg(run).arg(read.value_or(QStringLiteral("(none)"))));
    }
    RecordProperty("lost", int(lost.size()));
    EXPECT_TRUE(lost.isEmpty()) << lost.size() << " of " << runs << " lost: " << lost.join(u'\n').toStdString();
}

// The recorder on the real key source, on the test desktop: xdotool types as a user would, the
// GTK text-field fixture is the application that must get no key while a recording runs, and
// the settings file is read back with jq.
#include "platform/JsonFileUserDefaults.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/x11/X11KeyEventSource.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "shortcuts/CharacterPaletteTerminator.h"
#include "shortcuts/ShortcutCoordinator.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutRecorder.h"
#include "shortcuts/ShortcutRecorderViewModel.h"
#include "shortcuts/ShortcutStore.h"
#include "support/RecordingSystemLog.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class RecorderDesktopTest : public testing::Test {
protected:
    void SetUp() override
    {
        PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus);
        fields = std::make_unique<GtkFields>();
        ASSERT_TRUE(fields->ready());
        ASSERT_EQ(fields->command("focus first"), u"ok");
        const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko test fields"));
        ASSERT_TRUE(window);
        ASSERT_TRUE(xdotool({ "windowactivate", "--sync", QString::number(*window) }));
        TestDesktop::settle(300);
        settingsPath = folder.filePath(QStringLiteral("settings.json"));
    }
    void TearDown() override
    {
        if (monitor) {
            coordinator->stop();
            monitor->tearDownTap();
        }
    }
    void startShortcuts()
    {
        defaults = std::make_unique<JsonFileUserDefaults>(settingsPath);
        store = std::make_unique<ShortcutStore>(*defaults, notifications);
        monitor = std::make_unique<ShortcutEventMonitor>(source, *store, notifications);
        coordinator = std::make_unique<ShortcutCoordinator>(
            *store, *defaults, notifications, SystemClock::shared(), *monitor, palette);
        ShortcutCoordinator::Handlers handlers;
        handlers.isRecording = [] { return false; };
        handlers.onDictationStartRequested = [this] { ++dictationStarts; };
        coordinator->start(handlers);
        ASSERT_TRUE(monitor->isTapRunning());
        TestDesktop::settle(300); // the grabs go out on the source's thread
    }
    static bool xdotool(const QStringList &arguments) { return TestDesktop::xdotoolServingEvents(arguments); }
    QString fieldText() { return fields->dump().value("first").toObject().value("text").toString(); }
    // The stored data of a shortcut as the settings file holds it, through jq and base64.
    QString storedInFile(const QString &name)
    {
        QProcess shell;
        shell.start(QStringLiteral("sh"),
            { "-c", QStringLiteral("jq -r '.values.\"shortcut.%1\".data' '%2' | base64 -d").arg(name, settingsPath) });
        shell.waitForFinished(20000);
        return QString::fromUtf8(shell.readAllStandardOutput());
    }

    std::optional<DesktopLock> lock;
    std::unique_ptr<GtkFields> fields;
    QTemporaryDir folder;
    QString settingsPath;
    NotificationCenter notifications;
    X11KeyEventSource source { nullptr, TestDesktop::display().toUtf8() };
    CharacterPaletteTerminator palette;
    std::unique_ptr<JsonFileUserDefaults> defaults;
    std::unique_ptr<ShortcutStore> store;
    std::unique_ptr<ShortcutEventMonitor> monitor;
    std::unique_ptr<ShortcutCoordinator> coordinator;
    int dictationStarts = 0;
};

TEST_F(RecorderDesktopTest, TheRecorderViewTakesRightOptionAndNoApplicationSeesAKey)
{
    startShortcuts();
    X11KeyboardLayout layout(TestDesktop::display().toUtf8());
    auto model = std::make_unique<ShortcutRecorderViewModel>(ShortcutName::dictation(), *monitor, *store, layout, true);
    ViewSnapshot view;
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Shortcuts"), QStringLiteral("ShortcutRecorderView"),
        { { "viewModel", QVariant::fromValue(model.get()) } }))
        << view.problemText().toStdString();
    ASSERT_TRUE(model->isMonitoring());
    TestDesktop::settle(300); // the keyboard grab
    // A plain A: refused, and the field gets nothing.
    // (the message lasts until the next event, the release)
    ASSERT_TRUE(xdotool({ "keydown", "38" }));
    EXPECT_TRUE(waitUntil([&] { return model->hasErrorMessage(); }, 10000));
    ASSERT_TRUE(xdotool({ "keyup", "38" }));
    ASSERT_TRUE(xdotool({ "keydown", "108", "keyup", "108" }));
    EXPECT_TRUE(waitUntil([&] { return !model->isMonitoring(); }, 10000));
    EXPECT_EQ(dictationStarts, 0);
    ASSERT_TRUE(defaults->sync());
    EXPECT_EQ(storedInFile("dictation"), R"({"modifiers":[{"rightOption":{}}]})");
    EXPECT_EQ(fieldText(), "");
    // The keyboard is free again: the field takes typing.
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "key", "38" }));
    EXPECT_TRUE(waitUntil([&] { return fieldText() == "a"; }, 10000)) << fieldText().toStdString();
    EXPECT_EQ(TestDesktop::atspiFocus().value("text").toString(), "a");
}

TEST_F(RecorderDesktopTest, AViewDestroyedMidRecordingLeavesTheKeyboardFree)
{
    startShortcuts();
    X11KeyboardLayout layout(TestDesktop::display().toUtf8());
    {
        ShortcutRecorderViewModel model(ShortcutName::assistantMode(), *monitor, *store, layout, true);
        ViewSnapshot view;
        ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Shortcuts"), QStringLiteral("ShortcutRecorderView"),
            { { "viewModel", QVariant::fromValue(&model) } }));
        ASSERT_TRUE(model.isMonitoring());
        TestDesktop::settle(300);
        ASSERT_TRUE(xdotool({ "keydown", "38" }));
        EXPECT_TRUE(waitUntil([&] { return model.hasErrorMessage(); }, 10000));
        ASSERT_TRUE(xdotool({ "keyup", "38" }));
    }
    EXPECT_FALSE(monitor->hasRecorderHandler());
    TestDesktop::settle(300);
    ASSERT_TRUE(xdotool({ "key", "38" }));
    EXPECT_TRUE(waitUntil([&] { return fieldText() == "a"; }, 10000)) << fieldText().toStdString();
}

TEST_F(RecorderDesktopTest, TheRecordingToolStoresOneShortcutOrLetsTheKeyboardGoOnTimeOut)
{
    QProcess tool;
    tool.setProcessEnvironment(TestDesktop::environment());
    tool.start(QStringLiteral(PELKO_SHORTCUT_RECORD), { "quickFix", "--settings", settingsPath, "--timeout", "60" });
    ASSERT_TRUE(waitUntil([&] { return tool.readAllStandardError().contains("recording"); }, 20000));
    TestDesktop::settle(500);
    ASSERT_TRUE(xdotool({ "keydown", "37", "key", "38", "keyup", "37" }));
    ASSERT_TRUE(waitUntil([&] { return tool.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(tool.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tool.readAllStandardOutput()).trimmed(),
        R"({"key":{"rawValue":0},"modifiers":[{"leftControl":{}}]})");
    EXPECT_EQ(storedInFile("quickFix"), R"({"key":{"rawValue":0},"modifiers":[{"leftControl":{}}]})");
    EXPECT_EQ(fieldText(), "");

    QProcess timingOut;
    timingOut.setProcessEnvironment(TestDesktop::environment());
    timingOut.start(
        QStringLiteral(PELKO_SHORTCUT_RECORD), { "dictation", "--settings", settingsPath, "--timeout", "1" });
    ASSERT_TRUE(waitUntil([&] { return timingOut.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(timingOut.exitCode(), 2);
    ASSERT_TRUE(xdotool({ "key", "38" }));
    EXPECT_TRUE(waitUntil([&] { return fieldText() == "a"; }, 10000)) << fieldText().toStdString();
}

} // namespace

namespace {

// CPU time this process has used, user and system.
std::chrono::microseconds cpuTime()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval &t) { return qint64(t.tv_sec) * 1000000 + t.tv_usec; };
    return std::chrono::microseconds(micros(usage.ru_utime) + micros(usage.ru_stime));
}

} // namespace

TEST(RecorderDisplayTest, TheDisplayGoingAwayMidRecordingEndsTheGrabAndNothingSpins)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "needs Xvfb";
    RecordingSystemLog log;
    // A display of its own, which the test can take away.
    QProcess server;
    server.start(
        QStringLiteral("Xvfb"), { "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset" });
    ASSERT_TRUE(waitUntil([&] { return server.canReadLine(); }, 20000));
    const QByteArray display = ":" + server.readLine().trimmed();
    UserDefaults defaults;
    NotificationCenter notifications;
    ShortcutStore store(defaults, notifications);
    X11KeyEventSource source(nullptr, display);
    ShortcutEventMonitor monitor(source, store, notifications);
    monitor.startTap();
    ASSERT_TRUE(monitor.isTapRunning());
    auto recorder = std::make_unique<ShortcutRecorder>(ShortcutName::dictation(), monitor, store);
    recorder->startMonitoring();
    TestDesktop::settle(300);
    server.kill();
    server.waitForFinished(10000);
    EXPECT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("The X server closed the connection")); }, 10000));
    const auto before = cpuTime();
    TestDesktop::settle(1000);
    EXPECT_LT(cpuTime() - before, std::chrono::milliseconds(500));
    // Ending the recording and the tap neither hangs nor touches the gone connection.
    recorder.reset();
    monitor.tearDownTap();
    EXPECT_FALSE(monitor.hasRecorderHandler());
}

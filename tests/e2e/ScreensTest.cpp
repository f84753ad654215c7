// The screens as a user meets them, read back by independent readers (AT-SPI, xdotool) under
// the test display's window manager: the todo hint through the onboarding's end, the main
// window brought forward by the error card, the History page's statistics by keys, the
// onboarding's shortcut recorder and the settings' offer of the related shortcuts.
#include "E2eFixture.h"
#include "platform/JsonFileUserDefaults.h"
#include "support/FakeRealtimePeer.h"
#include "support/PulseOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <functional>
#include <iterator>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString app = QStringLiteral("Pelko");
const QString button = QStringLiteral("push button");
constexpr int rightAltKeycode = 108; // dictation alone; with Right Super the assistant chord
constexpr int rightSuperKeycode = 134;

struct OnboardingScreen {
    const char *shows;
    const char *button;
};
constexpr OnboardingScreen onboardingWalk[] = {
    { "Set up Pelko on your computer", "Continue" },
    { "Thank you for trusting us", "Continue" },
    { "Test your microphone", "Yes" },
    { "Set the languages you speak", "Continue" },
    { "Press the keyboard shortcut to test it out", "Yes" },
    { "Press the shortcut to use Pelko", "Skip" },
    { "Pelko punctuates, formats, and fixes mistake.", "Skip" },
};

QJsonObject recognised(const QString &transcript, const QString &processed)
{
    return { { "type", "result" }, { "transcript", transcript }, { "processedTranscript", processed },
        { "transcriptionDuration", 0.2 }, { "processingDuration", 0.1 } };
}

class ScreensTest : public E2eFixture {
protected:
    void TearDown() override
    {
        if (HasFailure() && pelko) {
            const QString shot = QDir::temp().filePath(QStringLiteral("pelko-screens-failure.png"));
            TestDesktop::run(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), shot });
            QStringList last = pelko->messages();
            last = last.mid(std::max<qsizetype>(0, last.size() - 40));
            ADD_FAILURE() << "screen: " << shot.toStdString() << "\nlog (its last messages):\n"
                          << last.join(u'\n').toStdString();
        }
        if (pelko) {
            EXPECT_EQ(pelko->stop().value_or(-1), 0);
        }
        E2eFixture::TearDown();
    }

    // A stored session of an account with these feature flags, its onboarding done or not, the
    // accessibility bridge on.
    void prepare(const QJsonArray &flags, bool onboarded)
    {
        auth.serveBackendAccountEndpoints();
        PelkoLauncher::Options accessible = options();
        accessible.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        pelko = std::make_unique<PelkoLauncher>(accessible);
        userID = signIn(*pelko, false, { { "feature_flags", flags } });
        ASSERT_FALSE(userID.isNull());
        if (onboarded)
            completeOnboarding(*pelko);
    }
    // An onboarded account without flags, its main window active.
    void launchOnboarded()
    {
        prepare({}, true);
        if (!HasFatalFailure())
            startAndActivate();
    }
    void startAndActivate()
    {
        ASSERT_TRUE(pelko->start());
        ASSERT_TRUE(pelko->waitForLog(QStringLiteral("Application finished launching")));
        // The window can show a moment before the window manager lets it be activated.
        ASSERT_TRUE(TestDesktop::waitFor(
            [this] {
                window = waitForMainWindow();
                return !window.isEmpty()
                    && TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), window });
            },
            30000));
        ASSERT_TRUE(TestDesktop::waitFor([this] { return TestDesktop::focusedWindow() == window; }));
    }

    static QList<QJsonObject> showing(const QString &role, const QString &name)
    {
        QList<QJsonObject> on;
        for (const QJsonValue &element : TestDesktop::atspiFind(app, role, name)) {
            if (element.toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("showing")))
                on << element.toObject();
        }
        return on;
    }
    static bool shows(const QString &role, const QString &name, int timeoutMs = 30000)
    {
        return TestDesktop::waitFor([&] { return !showing(role, name).isEmpty(); }, timeoutMs);
    }
    static bool focused(const QString &role, const QString &name)
    {
        const QJsonObject focus = TestDesktop::atspiFocus();
        return (role == u'*' || focus.value(QStringLiteral("role")).toString() == role)
            && focus.value(QStringLiteral("name")).toString() == name;
    }
    static void key(const QString &name)
    {
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), name }));
        TestDesktop::settle(250);
    }
    // Tab until the element of that role and name has the keyboard focus, then `press`.
    static void pressByKeyboard(
        const QString &role, const QString &name, const QString &press = QStringLiteral("space"))
    {
        ASSERT_TRUE(shows(role, name)) << name.toStdString();
        for (int i = 0; i < 30 && !focused(role, name); ++i)
            key(QStringLiteral("Tab"));
        ASSERT_TRUE(focused(role, name)) << name.toStdString() << " never had the focus; "
                                         << TestDesktop::atspiFocus().value("name").toString().toStdString();
        key(press);
    }
    static void click(const QJsonObject &element)
    {
        const QJsonArray box = element.value("extents").toArray();
        ASSERT_EQ(box.size(), 4);
        ASSERT_TRUE(
            TestDesktop::xdotool({ QStringLiteral("mousemove"), QString::number(box[0].toInt() + box[2].toInt() / 2),
                QString::number(box[1].toInt() + box[3].toInt() / 2), QStringLiteral("click"), QStringLiteral("1") }));
    }
    // The window that the window manager names active (_NET_ACTIVE_WINDOW), in decimal.
    static QString activeWindow()
    {
        return QString::fromUtf8(TestDesktop::run(QStringLiteral("xdotool"), { QStringLiteral("getactivewindow") }))
            .trimmed();
    }
    // The todo hint's counts top to bottom (or left to right): the labels inside its window.
    static QStringList hintCounts(quint32 hint)
    {
        const QRect frame = TestDesktop::windowGeometry(hint);
        QList<QJsonObject> labels;
        for (const QJsonObject &label : showing(QStringLiteral("label"), QStringLiteral("*"))) {
            const QJsonArray box = label.value("extents").toArray();
            if (box.size() == 4
                && frame.contains(QPoint(box[0].toInt() + box[2].toInt() / 2, box[1].toInt() + box[3].toInt() / 2)))
                labels << label;
        }
        return namesInReadingOrder(labels);
    }
    static bool hintShown()
    {
        return !TestDesktop::run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("^Pelko Todo Status$") })
                    .trimmed()
                    .isEmpty();
    }

    // The onboarding's screens from the first, each by its heading and the button that moves on,
    // pressed by keys: all of them, or the first `count`.
    static void walkOnboarding(std::size_t count = std::size(onboardingWalk))
    {
        for (std::size_t i = 0; i < count; ++i) {
            const OnboardingScreen &step = onboardingWalk[i];
            SCOPED_TRACE(step.shows);
            ASSERT_TRUE(shows(QStringLiteral("*"), QString::fromUtf8(step.shows)));
            pressByKeyboard(button, QString::fromUtf8(step.button));
            if (HasFatalFailure())
                return;
            ASSERT_TRUE(TestDesktop::waitFor(
                [&] { return showing(QStringLiteral("*"), QString::fromUtf8(step.shows)).isEmpty(); }));
        }
    }

    // A settings row's control and then a line of its picker, each by a click.
    static void pick(const QString &row, const QString &line)
    {
        ASSERT_TRUE(shows(button, row)) << row.toStdString();
        click(showing(button, row).value(0));
        ASSERT_TRUE(shows(QStringLiteral("menu item"), line)) << line.toStdString();
        click(showing(QStringLiteral("menu item"), line).value(0));
        ASSERT_TRUE(TestDesktop::waitFor([&] { return showing(QStringLiteral("menu item"), line).isEmpty(); }));
    }
    // A stored shortcut's JSON, empty when none is stored.
    QByteArray storedShortcut(const QString &name) const
    {
        QFile file(pelko->settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonValue value = QJsonDocument::fromJson(file.readAll())
                                     .object()
                                     .value(QStringLiteral("values"))
                                     .toObject()
                                     .value(QStringLiteral("shortcut.") + name);
        return JsonFileUserDefaults::decodeValue(value).toByteArray();
    }

    std::unique_ptr<PelkoLauncher> pelko;
    QUuid userID;
    QString window;
};

// A restored session with the "todos" flag walks the onboarding to its end: the hint is up
// from the start, stays through the practice steps' end and the dashboard, and a todo made by
// voice there is counted at once.
TEST_F(ScreensTest, TheTodoHintStaysUpThroughTheOnboardingsEndAndCountsAVoiceTodo)
{
    if (!PulseOutput::available())
        GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
    FakeRealtimePeer peer(backend);
    peer.keepAliveInterval = realtimeKeepAlive;
    prepare({ "assistant_mode", "todos" }, false);
    if (HasFatalFailure())
        return;
    startAndActivate();
    if (HasFatalFailure())
        return;
    std::optional<quint32> hint = TestDesktop::waitForWindow(QStringLiteral("Pelko Todo Status"));
    ASSERT_TRUE(hint);

    walkOnboarding();
    if (HasFatalFailure())
        return;
    // All set: the practice steps are gone and the hint stays.
    ASSERT_TRUE(shows(button, QStringLiteral("Finish")));
    TestDesktop::settle(500);
    EXPECT_TRUE(hintShown());
    pressByKeyboard(button, QStringLiteral("Finish"), QStringLiteral("Return"));
    ASSERT_TRUE(shows(button, QStringLiteral("Home")));
    ASSERT_TRUE(pelko->waitForLog(QStringLiteral("enabling shortcuts")));
    TestDesktop::settle(500);
    ASSERT_TRUE(hintShown());
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        return hintCounts(*hint) == QStringList { "0", "0", "0" };
    })) << hintCounts(*hint).join(u',').toStdString();

    // A todo by voice: the assistant chord held while speech plays.
    const QString speech = pelko->profile() + QStringLiteral("/speech.wav");
    ASSERT_TRUE(recordSpeech(speech, QStringLiteral("Remind me to call the bank.")));
    peer.resultOnFinish = recognised(QStringLiteral("remind me to call the bank"),
        QStringLiteral(R"({"tool_name":"create_todo","tool_arguments":{"text":"Call the bank"}})"));
    ASSERT_TRUE(holdWhileSpeaking({ rightAltKeycode, rightSuperKeycode }, speech, *pelko));
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] {
            return hintCounts(*hint) == QStringList { "0", "1", "0" };
        },
        30'000))
        << hintCounts(*hint).join(u',').toStdString();
    EXPECT_TRUE(hintShown());
}

// A dictation whose processing fails shows the error card; its "Open History" brings the main
// window forward with the History page, also when another application has the focus and the
// window manager refuses a plain activation.
TEST_F(ScreensTest, OpenHistoryOnTheErrorCardMakesTheMainWindowTheActiveOne)
{
    if (!PulseOutput::available())
        GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
    FakeRealtimePeer peer(backend);
    peer.keepAliveInterval = realtimeKeepAlive;
    peer.refuseUpgrade(401); // the recording is uploaded whole, and the upload is refused
    backend.setReply(QStringLiteral("/process"), FakeReply::json({ { "error", "Bad file" } }, 400));
    launchOnboarded();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pelko->waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")));

    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return !activeWindow().isEmpty() && activeWindow() != window; }));
    const QString fieldsWindow = activeWindow();

    const QString speech = pelko->profile() + QStringLiteral("/speech.wav");
    ASSERT_TRUE(recordSpeech(speech, QStringLiteral("This one will fail.")));
    ASSERT_TRUE(holdWhileSpeaking({ rightAltKeycode }, speech, *pelko));
    ASSERT_TRUE(shows(button, QStringLiteral("Open History")));
    EXPECT_EQ(activeWindow(), fieldsWindow);
    const QList<QJsonObject> openHistory = showing(button, QStringLiteral("Open History"));
    ASSERT_FALSE(openHistory.isEmpty());
    click(openHistory.first());

    EXPECT_TRUE(TestDesktop::waitFor([&] { return activeWindow() == window; }))
        << "active: " << activeWindow().toStdString() << ", main window: " << window.toStdString();
    EXPECT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Search dictations")));
}

// The History page's statistics control, reached by Tab and pressed by a key, shows the
// statistics with the activity calendar; the control beside them returns to the list.
TEST_F(ScreensTest, TheStatisticsTabOpenedByKeysShowsItsCalendar)
{
    launchOnboarded();
    if (HasFatalFailure())
        return;
    pressByKeyboard(button, QStringLiteral("History"), QStringLiteral("Return"));
    ASSERT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Search dictations")));
    pressByKeyboard(button, QStringLiteral("Statistics"));
    EXPECT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Your stats")));
    EXPECT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Monthly activity")));
    EXPECT_TRUE(showing(QStringLiteral("*"), QStringLiteral("Search dictations")).isEmpty());

    pressByKeyboard(button, QStringLiteral("Back to dictations"));
    EXPECT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Search dictations")));
    EXPECT_TRUE(showing(QStringLiteral("*"), QStringLiteral("Monthly activity")).isEmpty());
}

// Onboarding's "Customize..." by keys alone: the recorder waits for keys without a word of
// blame, and a plain letter brings the message that a modifier is needed. Closing the modal
// mid-recording ends the recording: the step's cap lights again under Right Alt, and the next
// opening shows the picker's control with no message.
TEST_F(ScreensTest, TheOnboardingRecorderBlamesOnlyAKeyPressedInIt)
{
    prepare({}, false);
    if (HasFatalFailure())
        return;
    startAndActivate();
    if (HasFatalFailure())
        return;
    walkOnboarding(4);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Press the keyboard shortcut to test it out")));
    pressByKeyboard(button, QStringLiteral("No, change shortcut"));
    ASSERT_TRUE(shows(button, QStringLiteral("Done")));
    pressByKeyboard(button, QStringLiteral("Dictation shortcut"));
    const QString customize = QStringLiteral("Customize...");
    ASSERT_TRUE(shows(QStringLiteral("menu item"), customize));
    for (int i = 0; i < 10 && !focused(QStringLiteral("menu item"), customize); ++i)
        key(QStringLiteral("Down"));
    ASSERT_TRUE(focused(QStringLiteral("menu item"), customize));
    key(QStringLiteral("space"));
    const QString pressKeys = QStringLiteral("Press keys now");
    ASSERT_TRUE(shows(QStringLiteral("*"), pressKeys));

    const QString blame
        = QStringLiteral("Shortcuts must include at least one modifier key (Ctrl, Alt, Shift, or Super)");
    TestDesktop::settle(1000);
    EXPECT_TRUE(showing(QStringLiteral("*"), blame).isEmpty()) << "the message shows before any key";
    key(QStringLiteral("a"));
    EXPECT_TRUE(shows(QStringLiteral("*"), blame, 10000));
    EXPECT_TRUE(shows(QStringLiteral("*"), pressKeys, 1000)) << "still recording";

    click(showing(button, QStringLiteral("Done")).value(0));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return showing(button, QStringLiteral("Done")).isEmpty(); }));
    auto lit = [] {
        const QList<QJsonObject> caps = showing(QStringLiteral("label"), QStringLiteral("Right Alt"));
        return std::any_of(caps.begin(), caps.end(), [](const QJsonObject &cap) {
            return cap.value(QStringLiteral("description")).toString() == QStringLiteral("Pressed");
        });
    };
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keydown"), QString::number(rightAltKeycode) }));
    EXPECT_TRUE(TestDesktop::waitFor(lit, 10000)) << "the keyboard is still the recorder's";
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keyup"), QString::number(rightAltKeycode) }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return !lit(); }, 10000));

    pressByKeyboard(button, QStringLiteral("No, change shortcut"));
    ASSERT_TRUE(shows(button, QStringLiteral("Dictation shortcut")));
    TestDesktop::settle(500);
    EXPECT_TRUE(showing(QStringLiteral("*"), blame).isEmpty()) << "the last opening's message is back";
    EXPECT_TRUE(showing(QStringLiteral("*"), pressKeys).isEmpty()) << "the last opening's recording is back";
}

} // namespace

namespace {

// Settings → General: Open chat off its recommendation, the dictation key to Right Ctrl (no
// offer: it pairs with nothing) and back to Right Alt by clicks. The offer comes up at once and
// holds the keyboard: Escape is "Not Now" and leaves the card and Open chat as they were; the
// next time Return is "Use recommended" and stores the recommendation.
TEST_F(ScreensTest, TheRelatedShortcutsOfferComesWithTheChangeAndTakesTheKeyboard)
{
    prepare({ "assistant_mode" }, true);
    if (HasFatalFailure())
        return;
    startAndActivate();
    if (HasFatalFailure())
        return;
    pressByKeyboard(button, QStringLiteral("Settings"), QStringLiteral("Return"));
    ASSERT_TRUE(shows(button, QStringLiteral("Account")));
    pick(QStringLiteral("Open chat shortcut"), QStringLiteral("Double tap Left Ctrl"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(
        TestDesktop::waitFor([&] { return storedShortcut(QStringLiteral("openChat")).contains("leftControl"); }));
    const QByteArray offRecommendation = storedShortcut(QStringLiteral("openChat"));

    const QString notNow = QStringLiteral("Not Now");
    constexpr int rightControlKeycode = 105;
    auto awayAndBack = [&] {
        pick(QStringLiteral("Dictation shortcut"), QStringLiteral("Customize..."));
        ASSERT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Press keys now")));
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keydown"), QString::number(rightControlKeycode) }));
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keyup"), QString::number(rightControlKeycode) }));
        ASSERT_TRUE(
            TestDesktop::waitFor([&] { return storedShortcut(QStringLiteral("dictation")).contains("rightControl"); }));
        TestDesktop::settle(500);
        EXPECT_TRUE(showing(button, notNow).isEmpty()) << "offered for a key that pairs with nothing";
        pick(QStringLiteral("Dictation shortcut"), QStringLiteral("Right Alt"));
        ASSERT_TRUE(shows(button, notNow, 5000)) << "no offer at the change";
    };

    awayAndBack();
    if (HasFatalFailure())
        return;
    key(QStringLiteral("Escape"));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return showing(button, notNow).isEmpty(); }));
    EXPECT_TRUE(shows(button, QStringLiteral("Account"), 1000)) << "Escape closed the settings card";
    EXPECT_EQ(storedShortcut(QStringLiteral("openChat")), offRecommendation);

    awayAndBack();
    if (HasFatalFailure())
        return;
    key(QStringLiteral("Return"));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return showing(button, notNow).isEmpty(); }));
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        return storedShortcut(QStringLiteral("openChat")) == R"({"modifiers":[{"rightCommand":{}}]})";
    })) << storedShortcut(QStringLiteral("openChat")).toStdString();
    // Not asked again on another page.
    click(showing(button, QStringLiteral("Dictation")).value(0));
    TestDesktop::settle(1000);
    EXPECT_TRUE(showing(button, notNow).isEmpty());
}

} // namespace

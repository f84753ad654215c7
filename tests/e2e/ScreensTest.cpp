// The screens as a user meets them, read back by independent readers (AT-SPI, xdotool) under
// the test display's window manager: the todo hint through the onboarding's end, the main
// window brought forward by the error card, and the History page's statistics by keys.
#include "E2eFixture.h"
#include "support/FakeRealtimePeer.h"
#include "support/PulseOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <functional>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const QString app = QStringLiteral("Pelko");
const QString button = QStringLiteral("push button");
constexpr int rightAltKeycode = 108; // dictation alone; with Right Super the assistant chord
constexpr int rightSuperKeycode = 134;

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

    struct Step {
        const char *shows;
        const char *button;
    };
    const Step walk[] = {
        { "Set up Pelko on your computer", "Continue" },
        { "Thank you for trusting us", "Continue" },
        { "Test your microphone", "Yes" },
        { "Set the languages you speak", "Continue" },
        { "Press the keyboard shortcut to test it out", "Yes" },
        { "Press the shortcut to use Pelko", "Skip" },
        { "Pelko punctuates, formats, and fixes mistake.", "Skip" },
    };
    for (const Step &step : walk) {
        SCOPED_TRACE(step.shows);
        ASSERT_TRUE(shows(QStringLiteral("*"), QString::fromUtf8(step.shows)));
        pressByKeyboard(button, QString::fromUtf8(step.button));
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(TestDesktop::waitFor(
            [&] { return showing(QStringLiteral("*"), QString::fromUtf8(step.shows)).isEmpty(); }));
    }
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

} // namespace

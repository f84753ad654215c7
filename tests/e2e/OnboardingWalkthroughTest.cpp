// The onboarding walked through in the running program from a fresh profile, by the keyboard
// alone (xdotool), every screen read back over AT-SPI.
#include "E2eFixture.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/FakeRealtimePeer.h"
#include "support/ManualClock.h"
#include "support/MultipartForm.h"
#include "support/PulseOutput.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

using namespace lirwen::test;

namespace {

const QString app = QStringLiteral("pelko");
const QString button = QStringLiteral("push button");
constexpr int rightOptionKeycode = 108; // the default dictation shortcut

struct Step {
    const char *shows; // the screen's heading
    const char *button; // what moves on
    std::function<void()> before = {}; // done on the screen first
};

class OnboardingWalkthroughTest : public E2eFixture {
protected:
    void TearDown() override
    {
        // What the desktop showed, for the failure's report, while the program still runs.
        if (HasFailure() && pelko) {
            const QString shot = QDir::temp().filePath(QStringLiteral("pelko-walkthrough-failure.png"));
            TestDesktop::run(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), shot });
            ADD_FAILURE() << "screen: " << shot.toStdString() << "\naccessible tree: "
                          << QJsonDocument(TestDesktop::atspiNames(app)).toJson(QJsonDocument::Compact).toStdString()
                          << "\nlog (its last records):\n"
                          << lastRecords(*pelko);
        }
        pelko.reset();
        E2eFixture::TearDown();
    }

    static std::string lastRecords(const PelkoLauncher &pelko)
    {
        const QList<QJsonObject> records = pelko.records();
        QByteArray text;
        for (qsizetype i = std::max<qsizetype>(0, records.size() - 60); i < records.size(); ++i)
            text += QJsonDocument(records[i]).toJson(QJsonDocument::Compact) + '\n';
        return text.toStdString();
    }
    static bool anyHasState(const QJsonArray &elements, const QString &state)
    {
        return std::any_of(elements.begin(), elements.end(), [&](const QJsonValue &element) {
            return element.toObject().value(QStringLiteral("states")).toArray().contains(state);
        });
    }
    static bool shows(const QString &role, const QString &name, int timeoutMs = 30000)
    {
        return TestDesktop::waitFor(
            [&] { return anyHasState(TestDesktop::atspiFind(app, role, name), QStringLiteral("showing")); }, timeoutMs);
    }
    // Any element of that name, whatever its role.
    static bool named(const QString &name)
    {
        const QJsonArray elements = TestDesktop::atspiNames(app);
        return std::any_of(elements.begin(), elements.end(), [&](const QJsonValue &element) {
            return element.toObject().value(QStringLiteral("name")).toString() == name;
        });
    }
    static bool showsName(const QString &name)
    {
        return TestDesktop::waitFor([&] { return named(name); }, 30000);
    }
    static bool focused(const QString &name)
    {
        return anyHasState(TestDesktop::atspiFind(app, button, name), QStringLiteral("focused"));
    }
    static void key(const QString &name)
    {
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), name }));
        TestDesktop::settle(300);
    }
    // Tab until the named button has the focus, then the key presses it.
    static void pressByKeyboard(const QString &name, const QString &press = QStringLiteral("space"))
    {
        ASSERT_TRUE(shows(button, name)) << name.toStdString();
        for (int i = 0; i < 20 && !focused(name); ++i)
            key(QStringLiteral("Tab"));
        ASSERT_TRUE(focused(name)) << name.toStdString();
        key(press);
    }
    static void activateMainWindow()
    {
        // The window can show a moment before the window manager lets it be activated (a
        // sanitizer build is slow to get there): ask again until it is.
        ASSERT_TRUE(TestDesktop::waitFor(
            [] {
                const QString window = waitForMainWindow();
                return !window.isEmpty()
                    && TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), window });
            },
            30000));
        TestDesktop::settle(500);
    }
    // A fresh profile with the accessibility bridge on, its main window active.
    void launch()
    {
        PelkoLauncher::Options accessible = options();
        accessible.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        pelko = std::make_unique<PelkoLauncher>(accessible);
        ASSERT_TRUE(pelko->start());
        ASSERT_TRUE(pelko->waitForLog(QStringLiteral("Application finished launching")));
        activateMainWindow();
    }
    static void type(const QString &text)
    {
        ASSERT_TRUE(
            TestDesktop::xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text }));
        TestDesktop::settle(500);
    }
    // The text of the first element of that role and name; none when there is no such element.
    static std::optional<QString> textOf(const QString &role, const QString &name)
    {
        const QJsonArray found = TestDesktop::atspiFind(app, role, name);
        if (found.isEmpty())
            return std::nullopt;
        return found.first().toObject().value(QStringLiteral("text")).toString();
    }
    static bool hasFocus(const QString &role, const QString &name)
    {
        return anyHasState(TestDesktop::atspiFind(app, role, name), QStringLiteral("focused"));
    }
    // The masked password field: its stand-in, which gives no text. The bridge reports no name
    // for a password element, so the form's only one is found by its role.
    static bool passwordHasCaret() { return hasFocus(QStringLiteral("password text"), QStringLiteral("*")); }
    static void expectNoClearText(const QString &secret)
    {
        const QJsonArray all = TestDesktop::atspiFind(app, QStringLiteral("*"), QStringLiteral("*"));
        ASSERT_FALSE(all.isEmpty());
        for (const QJsonValue &element : all) {
            const QJsonObject object = element.toObject();
            for (const char *field : { "name", "description", "text" })
                EXPECT_FALSE(object.value(QLatin1String(field)).toString().contains(secret))
                    << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
        }
    }
    static QByteArray fileText(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // From the sign-in screen: "Continue with Email", the address typed with blanks and
    // capitals shows normalised; Return checks it and, for an existing account, shows
    // "Welcome back" with the caret in the password; five characters and Return send
    // nothing, the sixth signs in and the flow moves on to the permissions step. The masked
    // password is read by no assistive tool.
    void signInByEmail(const QString &password)
    {
        pressByKeyboard(QStringLiteral("Continue with Email"));
        const QString address = QStringLiteral("Enter an email address");
        ASSERT_TRUE(TestDesktop::waitFor([&] { return hasFocus(QStringLiteral("*"), address); }));
        type(QStringLiteral(" Ada@Example.COM "));
        EXPECT_TRUE(TestDesktop::waitFor([&] { return textOf(QStringLiteral("*"), address) == "ada@example.com"; }))
            << textOf(QStringLiteral("*"), address).value_or(QStringLiteral("(none)")).toStdString();
        key(QStringLiteral("Return"));

        ASSERT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Welcome back")));
        ASSERT_TRUE(TestDesktop::waitFor([&] { return passwordHasCaret(); }));
        type(password.left(5));
        key(QStringLiteral("Return"));
        TestDesktop::settle(1500);
        EXPECT_TRUE(auth.requests(QStringLiteral("token")).isEmpty());
        EXPECT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Welcome back"), 1000));
        EXPECT_TRUE(passwordHasCaret());
        EXPECT_EQ(textOf(QStringLiteral("password text"), QStringLiteral("*")).value_or(QString()), QString());
        expectNoClearText(password.left(5));

        type(password.mid(5));
        key(QStringLiteral("Return"));
        ASSERT_TRUE(showsName(QStringLiteral("Set up Pelko on your computer")));
        m_signedIn = { pelko->environment(), pelko->settingsPath() }; // the session to end
        EXPECT_EQ(auth.requests(QStringLiteral("token")).size(), 1);
    }

    // Right Option held while the sentence plays into the virtual microphone, then let go.
    void dictate(const QString &sentence)
    {
        const QString speech = pelko->profile() + QStringLiteral("/speech.wav");
        ASSERT_TRUE(recordSpeech(speech, sentence));
        ASSERT_TRUE(holdWhileSpeaking({ rightOptionKeycode }, speech, *pelko));
    }
    // The backend's answer to the next dictation: `text` as the processed transcript.
    void answerDictationWith(const QString &text)
    {
        backend.setReply(QStringLiteral("/process"),
            FakeReply::json(QJsonObject { { QStringLiteral("type"), QStringLiteral("result") },
                { QStringLiteral("transcript"), text.toLower() }, { QStringLiteral("processedTranscript"), text },
                { QStringLiteral("transcriptionDuration"), 0.2 }, { QStringLiteral("processingDuration"), 0.1 } }));
    }
    // The "isEmailApp" field of each dictation uploaded so far.
    QStringList isEmailAppFields() const
    {
        QStringList fields;
        for (const RecordedRequest &upload : backend.requests(QStringLiteral("/process"))) {
            const auto boundary = multipartBoundary(upload.header("Content-Type").value_or(QByteArray()));
            const auto parts = boundary ? parseMultipart(upload.body, *boundary) : std::nullopt;
            QString value = QStringLiteral("(unreadable)");
            for (const MultipartPart &part : parts.value_or(QList<MultipartPart>()))
                if (part.name == "isEmailApp")
                    value = QString::fromUtf8(part.value);
            fields << value;
        }
        return fields;
    }
    // Qt's bridge reports no disabled state, so "Continue" being enabled is seen from "Skip",
    // which shows only until the example was tried.
    static bool showing(const QString &name)
    {
        return anyHasState(TestDesktop::atspiFind(app, button, name), QStringLiteral("showing"));
    }
    // Tab until the element of that name has the focus.
    // A click in the middle of the chat card's practice box: the caret goes there, and a
    // dictation lands in it.
    void clickThePracticeBoxAndDictate()
    {
        // The field, not the tab of the same name.
        const QString field = QStringLiteral("text");
        const QString message = QStringLiteral("Message");
        QJsonArray extents;
        ASSERT_TRUE(TestDesktop::waitFor([&] {
            for (const QJsonValue &element : TestDesktop::atspiFind(app, field, message))
                extents = element.toObject().value(QStringLiteral("extents")).toArray();
            return extents.size() == 4 && extents[2].toInt() > 0;
        }));
        const int x = extents[0].toInt() + extents[2].toInt() / 2;
        const int y = extents[1].toInt() + extents[3].toInt() / 2;
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("mousemove"), QString::number(x), QString::number(y),
            QStringLiteral("click"), QStringLiteral("1") }));
        ASSERT_TRUE(TestDesktop::waitFor([&] { return hasFocus(field, message); }, 5000))
            << "the click at " << x << "," << y << " left the caret elsewhere";
        const QString said = QStringLiteral("Hello from Pelko.");
        answerDictationWith(said);
        dictate(said);
        EXPECT_TRUE(TestDesktop::waitFor([&] { return textOf(field, message) == said; }, 30000))
            << textOf(field, message).value_or(QStringLiteral("(none)")).toStdString();
        ASSERT_TRUE(TestDesktop::waitFor([] { return !showing(QStringLiteral("Skip")); }));
    }
    static void tabTo(const QString &name)
    {
        for (int i = 0; i < 20 && !hasFocus(QStringLiteral("*"), name); ++i)
            key(QStringLiteral("Tab"));
        ASSERT_TRUE(hasFocus(QStringLiteral("*"), name)) << name.toStdString();
    }

    // Each screen in turn: its heading shows, what is done there, then its button moves on.
    template <std::size_t N> static void walkThrough(const Step (&walk)[N])
    {
        for (const Step &step : walk) {
            SCOPED_TRACE(step.shows);
            ASSERT_TRUE(showsName(QString::fromUtf8(step.shows)));
            if (step.before)
                step.before();
            if (HasFatalFailure())
                return;
            pressByKeyboard(QString::fromUtf8(step.button));
            ASSERT_TRUE(TestDesktop::waitFor([&] { return !named(QString::fromUtf8(step.shows)); }));
        }
    }
    static std::optional<bool> onboardingCompleted(const PelkoLauncher &pelko)
    {
        return lirwen::JsonFileUserDefaults(pelko.settingsPath()).boolValue(QStringLiteral("onboarding.completed"));
    }

    // In the microphone sheet, Down and Space until the virtual microphone is the chosen one;
    // Return closes the sheet.
    void pickTheVirtualMicrophoneInTheSheet()
    {
        pressByKeyboard(QStringLiteral("Change microphone"));
        // Its title is plain text, which the bridge does not show; its first row is.
        ASSERT_TRUE(shows(button, QStringLiteral("Auto Detect")));
        auto chosen = [&] {
            const lirwen::JsonFileUserDefaults now(pelko->settingsPath());
            return now.stringValue(QStringLiteral("audio.input.selectionMode")) == QStringLiteral("specific")
                && now.stringValue(QStringLiteral("audio.input.selectedDeviceUID")) == QStringLiteral("virtmic");
        };
        for (int i = 0; i < 8 && !chosen(); ++i) {
            key(QStringLiteral("Down"));
            key(QStringLiteral("space"));
            TestDesktop::waitFor(chosen, 1500);
        }
        ASSERT_TRUE(chosen()) << "virtmic was never chosen";
        key(QStringLiteral("Return"));
        ASSERT_TRUE(TestDesktop::waitFor([] { return !showing(QStringLiteral("Auto Detect")); }));
    }
    // How many dictations the user's history holds, as the program stored them.
    int storedDictations(const QUuid &userID) const { return int(storedHistory(*pelko, userID).size()); }

    // The meter's description ("7 of 15") while speech plays into the virtual microphone.
    void meterLightsWhileSpeechPlays()
    {
        QTemporaryDir dir;
        const QString speech = dir.filePath(QStringLiteral("speech.wav"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"),
                      { QStringLiteral("-w"), speech, QStringLiteral("Testing the microphone, one two three four.") }),
            0);
        QProcess play;
        play.start(QStringLiteral("paplay"), { QStringLiteral("-d"), QStringLiteral("virtmic_sink"), speech });
        QString description;
        const bool lit = TestDesktop::waitFor([&] {
            if (play.state() == QProcess::NotRunning)
                play.start(QStringLiteral("paplay"), { QStringLiteral("-d"), QStringLiteral("virtmic_sink"), speech });
            const QJsonArray meter = TestDesktop::atspiFind(app, QStringLiteral("*"), QStringLiteral("Input level"));
            description = meter.isEmpty() ? QString()
                                          : meter.first().toObject().value(QStringLiteral("description")).toString();
            return description.endsWith(QStringLiteral(" of 15")) && !description.startsWith(QStringLiteral("0 "));
        });
        play.waitForFinished(20000);
        EXPECT_TRUE(lit) << description.toStdString();
    }
    // Right Alt held lights its cap (static text described "Pressed" over AT-SPI), Left Alt
    // nothing; the change modal opens from its button and Escape closes it.
    static void capLightsAndTheModalCloses()
    {
        EXPECT_TRUE(TestDesktop::atspiFind(app, QStringLiteral("check box"), QStringLiteral("Right Alt")).isEmpty())
            << "a key cap is no check box";
        auto lit = [] {
            const QJsonArray caps = TestDesktop::atspiFind(app, QStringLiteral("label"), QStringLiteral("Right Alt"));
            return std::any_of(caps.begin(), caps.end(), [](const QJsonValue &cap) {
                return cap.toObject().value(QStringLiteral("description")).toString() == QStringLiteral("Pressed");
            });
        };
        ASSERT_FALSE(lit());
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keydown"), QStringLiteral("108") }));
        EXPECT_TRUE(TestDesktop::waitFor(lit, 10000));
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keyup"), QStringLiteral("108") }));
        EXPECT_TRUE(TestDesktop::waitFor([&] { return !lit(); }, 10000));
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keydown"), QStringLiteral("64") }));
        TestDesktop::settle(1000);
        EXPECT_FALSE(lit());
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keyup"), QStringLiteral("64") }));

        pressByKeyboard(QStringLiteral("No, change shortcut"));
        ASSERT_TRUE(shows(button, QStringLiteral("Done")));
        key(QStringLiteral("Escape"));
        EXPECT_TRUE(TestDesktop::waitFor([] {
            return !anyHasState(TestDesktop::atspiFind(app, button, QStringLiteral("Done")), QStringLiteral("showing"));
        }));
    }

    std::unique_ptr<PelkoLauncher> pelko;
};

// The guest road: no back button or bar on sign-in; "Continue without an account" gives a
// guest; each step's own screen leads on to the all-set screen, whose "Sign up free" opens the
// sheet and Escape closes it; Return on "Finish" stores "onboarding.completed" and the
// dashboard replaces the flow.
TEST_F(OnboardingWalkthroughTest, AGuestWalksTheRealStepsToTheDashboardByKeyboard)
{
    launch();
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(shows(button, QStringLiteral("Continue without an account")));
    EXPECT_TRUE(TestDesktop::atspiFind(app, button, QStringLiteral("Back")).isEmpty());
    pressByKeyboard(QStringLiteral("Continue without an account"));
    ASSERT_TRUE(showsName(QStringLiteral("Set up Pelko on your computer")));
    m_signedIn = { pelko->environment(), pelko->settingsPath() }; // the guest session to end

    const Step walk[] = {
        { "Set up Pelko on your computer", "Continue" },
        { "Thank you for trusting us", "Continue" },
        { "Test your microphone", "Yes", [this] { meterLightsWhileSpeechPlays(); } },
        { "Set the languages you speak", "Continue",
            [] {
                // The search has the focus: the first match is ticked by Return.
                ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("type"), QStringLiteral("--delay"),
                    QStringLiteral("60"), QStringLiteral("germ") }));
                TestDesktop::settle(500);
                key(QStringLiteral("Return"));
            } },
        { "Press the keyboard shortcut to test it out", "Yes", [] { capLightsAndTheModalCloses(); } },
        { "Press the shortcut to use Pelko", "Skip" },
        { "Pelko punctuates, formats, and fixes mistake.", "Skip" },
    };
    walkThrough(walk);
    if (HasFatalFailure())
        return;

    ASSERT_TRUE(shows(button, QStringLiteral("Finish")));
    pressByKeyboard(QStringLiteral("Sign up free"));
    ASSERT_TRUE(shows(button, QStringLiteral("Close")));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(
        TestDesktop::waitFor([] { return TestDesktop::atspiFind(app, button, QStringLiteral("Close")).isEmpty(); }));
    EXPECT_FALSE(onboardingCompleted(*pelko).value_or(false));
    for (int i = 0; i < 20 && !focused(QStringLiteral("Finish")); ++i)
        key(QStringLiteral("Tab"));
    key(QStringLiteral("Return"));

    EXPECT_TRUE(TestDesktop::waitFor([&] { return onboardingCompleted(*pelko).value_or(false); }));
    EXPECT_TRUE(showsName(QStringLiteral("Home")));
    EXPECT_TRUE(TestDesktop::atspiFind(app, button, QStringLiteral("Finish")).isEmpty());
    // The microphone step's meter let its capture go: no client records (the test services'
    // own remapping of the virtual microphone stays).
    EXPECT_TRUE(TestDesktop::waitFor([] {
        return !TestDesktop::run(QStringLiteral("pactl"),
            { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs") })
                    .contains("protocol-native.c");
    }));
    // Read once the program has quit, which saves what is still to be saved.
    EXPECT_EQ(pelko->stop(), 0);
    EXPECT_EQ(
        lirwen::JsonFileUserDefaults(pelko->settingsPath()).stringListValue(QStringLiteral("settings.speechLanguages")),
        QStringList({ QStringLiteral("en"), QStringLiteral("de") }));
}

// The e-mail road to the permissions step, keyboard only; the sign-in is remembered as by
// e-mail, and the password is kept neither in the settings file nor in the log.
TEST_F(OnboardingWalkthroughTest, AnExistingAccountSignsInByEmailWithSixCharacters)
{
    const QString password = QStringLiteral("kq7Zwx");
    auth.serveBackendAccountEndpoints(backend);
    auth.addUser(QStringLiteral("ada@example.com"), password);
    launch();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(shows(button, QStringLiteral("Continue with Email")));
    signInByEmail(password);
    if (HasFatalFailure())
        return;

    // Read once the program has quit: it saves its settings a moment after a change, and a
    // reader of the file must not meet a save in progress.
    EXPECT_EQ(pelko->stop(), 0);
    EXPECT_EQ(lirwen::JsonFileUserDefaults(pelko->settingsPath()).stringValue(QStringLiteral("auth.lastLoginMethod")),
        QStringLiteral("email"));
    for (const QString &path : { pelko->settingsPath(), pelko->logPath() }) {
        const QByteArray text = fileText(path);
        EXPECT_FALSE(text.isEmpty()) << path.toStdString();
        EXPECT_FALSE(text.contains(password.toUtf8())) << path.toStdString();
        EXPECT_FALSE(text.contains(password.left(5).toUtf8())) << path.toStdString();
    }
}

// A new address where the service asks for a confirmation: the sign-up form, the name, the
// password, and Return ends at "Check your email" with no session.
TEST_F(OnboardingWalkthroughTest, ANewAddressNeedingConfirmationEndsAtCheckYourEmail)
{
    auth.serveBackendAccountEndpoints(backend);
    auth.setRequiresEmailConfirmation(true);
    launch();
    if (HasFatalFailure())
        return;
    pressByKeyboard(QStringLiteral("Continue with Email"));
    const QString address = QStringLiteral("Enter an email address");
    ASSERT_TRUE(TestDesktop::waitFor([&] { return hasFocus(QStringLiteral("*"), address); }));
    type(QStringLiteral("grace@example.com"));
    key(QStringLiteral("Return"));

    ASSERT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Welcome!")));
    const QString name = QStringLiteral("Full name");
    ASSERT_TRUE(TestDesktop::waitFor([&] { return hasFocus(QStringLiteral("*"), name); }));
    type(QStringLiteral("Grace Hopper"));
    key(QStringLiteral("Return")); // on to the password
    ASSERT_TRUE(TestDesktop::waitFor([&] { return passwordHasCaret(); }));
    type(QStringLiteral("cobol59"));
    key(QStringLiteral("Return"));

    ASSERT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Check your email")));
    EXPECT_TRUE(shows(button, QStringLiteral("Back to Sign In")));
    const auto user = auth.userByEmail(QStringLiteral("grace@example.com"));
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->confirmed);
    EXPECT_EQ(auth.liveSessionCount(), 0);
    EXPECT_EQ(pelko->stop(), 0);
}

// Signed in by e-mail, through the real steps: both permissions granted, the microphone,
// the languages and the shortcut; in the practice steps a click in the chat card's box and a
// dictation (the real shortcut, speech into the virtual microphone, the fake backend's scripted
// text) lands in that box
// and enables "Continue"; the e-mail card's body has the caret next, and its dictation goes out
// as for an e-mail; Return on "Finish" completes onboarding.
TEST_F(OnboardingWalkthroughTest, AnEmailUserDictatesIntoBothPracticeCardsOnTheWayToTheDashboard)
{
    if (!PulseOutput::available())
        GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
    const QString password = QStringLiteral("kq7Zwx");
    auth.serveBackendAccountEndpoints(backend);
    const QUuid userID = auth.addUser(QStringLiteral("ada@example.com"), password);
    FakeRealtimePeer peer(backend);
    peer.keepAliveInterval = realtimeKeepAlive;
    peer.refuseUpgrade(401); // each dictation is uploaded whole, its form read back here
    launch();
    if (HasFatalFailure())
        return;
    signInByEmail(password);
    if (HasFatalFailure())
        return;

    // Both permissions shown granted: no row asks for them any more.
    EXPECT_TRUE(TestDesktop::waitFor([] {
        return !showing(QStringLiteral("Allow")) && !showing(QStringLiteral("Open Settings"))
            && !anyHasState(TestDesktop::atspiFind(app, QStringLiteral("*"),
                                QStringLiteral("Please enable this permission in your desktop's settings")),
                QStringLiteral("showing"));
    }));
    const Step walk[] = {
        { "Set up Pelko on your computer", "Continue" },
        { "Thank you for trusting us", "Continue" },
        // The sheet's choice restarts the capture on the virtual microphone: the meter lights.
        { "Test your microphone", "Yes",
            [this] {
                pickTheVirtualMicrophoneInTheSheet();
                if (!HasFatalFailure())
                    meterLightsWhileSpeechPlays();
            } },
        { "Set the languages you speak", "Continue" },
        { "Press the keyboard shortcut to test it out", "Yes" },
    };
    walkThrough(walk);
    if (HasFatalFailure())
        return;

    // The chat card, its practice box clicked in the middle.
    ASSERT_TRUE(showsName(QStringLiteral("Press the shortcut to use Pelko")));
    EXPECT_TRUE(shows(button, QStringLiteral("Skip"))); // until the example is tried
    clickThePracticeBoxAndDictate();
    if (HasFatalFailure())
        return;
    pressByKeyboard(QStringLiteral("Continue"), QStringLiteral("Return"));

    // The e-mail card: the caret in its body.
    ASSERT_TRUE(showsName(QStringLiteral("Pelko punctuates, formats, and fixes mistake.")));
    const QString body = QStringLiteral("Email body");
    ASSERT_TRUE(TestDesktop::waitFor([&] { return hasFocus(QStringLiteral("*"), body); }));
    const QString written = QStringLiteral("Hi team, the new project starts on Monday.");
    answerDictationWith(written);
    dictate(written);
    EXPECT_TRUE(TestDesktop::waitFor([&] { return isEmailAppFields().size() == 2; }, 30000));
    EXPECT_EQ(isEmailAppFields(), QStringList({ QStringLiteral("false"), QStringLiteral("true") }));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return textOf(QStringLiteral("*"), body) == written; }, 30000))
        << textOf(QStringLiteral("*"), body).value_or(QStringLiteral("(none)")).toStdString();
    ASSERT_TRUE(TestDesktop::waitFor([] { return !showing(QStringLiteral("Skip")); }));
    pressByKeyboard(QStringLiteral("Continue"), QStringLiteral("Return"));

    // All set.
    ASSERT_TRUE(shows(button, QStringLiteral("Finish")));
    EXPECT_FALSE(onboardingCompleted(*pelko).value_or(false));
    tabTo(QStringLiteral("Finish"));
    key(QStringLiteral("Return"));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return onboardingCompleted(*pelko).value_or(false); }));
    EXPECT_TRUE(showsName(QStringLiteral("Home")));

    // Set up: one more held shortcut is a dictation of the user's history.
    const int before = storedDictations(userID);
    answerDictationWith(QStringLiteral("One more for the history."));
    dictate(QStringLiteral("One more for the history."));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return storedDictations(userID) == before + 1; }, 30000))
        << before << " before";
    // No capture is left open afterwards (the test services' own remapping stays).
    EXPECT_TRUE(TestDesktop::waitFor([] {
        return !TestDesktop::run(QStringLiteral("pactl"),
            { QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs") })
                    .contains("protocol-native.c");
    }));
    EXPECT_EQ(pelko->stop(), 0);
}

} // namespace

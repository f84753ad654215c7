// Dictations into fields that already hold text: the focused field's text and application reach
// the backend, consecutive dictations are spaced, and the history names the application.
#include "E2eFixture.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/UserDefaults.h"
#include "support/FakeRealtimePeer.h"
#include "support/ManualClock.h"
#include "support/PulseOutput.h"
#include "support/TestBrowser.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>
#include <QUrl>
#include <initializer_list>

using namespace lirwen;
using namespace lirwen::test;

namespace {

constexpr int rightAltKeycode = 108; // the default dictation shortcut

class DictationContextTest : public E2eFixture {
protected:
    void SetUp() override
    {
        E2eFixture::SetUp();
        if (IsSkipped())
            return;
        if (!PulseOutput::available())
            GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
        if (QStandardPaths::findExecutable(QStringLiteral("mousepad")).isEmpty())
            GTEST_SKIP() << "needs mousepad (scripts/install-deps.sh --tests)";
        auth.serveBackendAccountEndpoints();
        peer = std::make_unique<FakeRealtimePeer>(backend);
        peer->keepAliveInterval = realtimeKeepAlive;
        peer->resultOnFinish = QJsonObject { { "type", "result" }, { "transcript", "hello from pelko" },
            { "processedTranscript", "Hello from Pelko." }, { "transcriptionDuration", 0.2 },
            { "processingDuration", 0.1 } };
        launcher = std::make_unique<PelkoLauncher>(options());
        userID = signIn(*launcher);
        ASSERT_FALSE(userID.isNull());
        completeOnboarding(*launcher);
        speech = launcher->profile() + QStringLiteral("/speech.wav");
        ASSERT_TRUE(recordSpeech(speech, QStringLiteral("Hello from Pelko.")));
    }

    // Right Alt held while the sentence plays, then let go; waits for the dictation's end.
    void dictate(const std::function<bool()> &landed)
    {
        const qsizetype processedBefore = processedCount();
        ASSERT_TRUE(holdWhileSpeaking({ rightAltKeycode }, speech, *launcher));
        ASSERT_TRUE(TestDesktop::waitFor([&] { return processedCount() > processedBefore; }, 30'000))
            << launcher->messages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(TestDesktop::waitFor(landed, 10'000));
        // The pasteboard is restored after the paste; the next dictation starts from idle.
        TestDesktop::settle(1000);
    }

    // One dictation into a field that refuses it: the text goes to the clipboard, replacing what
    // was there, and the fallback card shows it.
    void dictateIntoARefusingField()
    {
        TestDesktop::xclipClipboard({ QStringLiteral("-i") }, "before");
        dictate([] { return TestDesktop::xclipClipboard({ QStringLiteral("-o") }) == "Hello from Pelko."; });
        EXPECT_TRUE(TestDesktop::waitFor([] {
            for (const QJsonValue &element :
                TestDesktop::atspiFind(QStringLiteral("pelko"), QStringLiteral("*"), QStringLiteral("*"))) {
                if (element.toObject().value("name").toString().contains(QStringLiteral("Hello from Pelko.")))
                    return true;
            }
            return false;
        }));
    }

    // The one dictation's finish message holds none of `texts` and no preceding text; the
    // program ends, and its history row holds no preceding text and no address either.
    void expectNoFieldsTextLeft(std::initializer_list<const char *> texts)
    {
        const QList<QJsonObject> finishes = peer->frames(QStringLiteral("finish"));
        ASSERT_EQ(finishes.size(), 1);
        const QByteArray finish = QJsonDocument(finishes.first()).toJson(QJsonDocument::Compact);
        for (const char *text : texts)
            EXPECT_FALSE(finish.contains(text)) << text << " in " << finish.toStdString();
        EXPECT_TRUE(finishes.first().value("precedingText").toString().isEmpty()) << finish.toStdString();
        EXPECT_EQ(launcher->stop(), 0);

        const DictationItemList items = storedHistory(*launcher, userID);
        ASSERT_EQ(items.size(), 1);
        EXPECT_TRUE(items.first().precedingContext.value_or(QString()).isEmpty());
        EXPECT_FALSE(items.first().sourceURL);
    }

    qsizetype processedCount() const
    {
        qsizetype count = 0;
        for (const QString &message : launcher->messages())
            count += message == QStringLiteral("Recording processed (latency breakdown)") ? 1 : 0;
        return count;
    }

    std::unique_ptr<FakeRealtimePeer> peer;
    std::unique_ptr<PelkoLauncher> launcher;
    QUuid userID;
    QString speech;
};

TEST_F(DictationContextTest, TheFieldsTextAndApplicationReachTheBackendAndDictationsAreSpaced)
{
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("set text Hello there.")), QStringLiteral("ok"));
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    ASSERT_EQ(fields.command(QStringLiteral("caret text 12")), QStringLiteral("ok"));
    TestDesktop::settle(300);
    const QString fieldsWindow = TestDesktop::focusedWindow();

    ASSERT_TRUE(launcher->start());
    ASSERT_TRUE(launcher->waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")));
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::focusedWindow() == fieldsWindow; }));

    const auto textViewText = [&] { return fields.dump().value("text").toObject().value("text").toString(); };
    dictate([&] { return textViewText() == QStringLiteral("Hello there. Hello from Pelko."); });
    dictate([&] { return textViewText() == QStringLiteral("Hello there. Hello from Pelko. Hello from Pelko."); });
    EXPECT_EQ(textViewText(), QStringLiteral("Hello there. Hello from Pelko. Hello from Pelko."));

    // Mousepad, with a file holding the same sentence and the caret at its end.
    const QString notes = launcher->profile() + QStringLiteral("/notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Hello there.");
    }
    DesktopProgram mousepad(QStringLiteral("mousepad"), { QStringLiteral("--disable-server"), notes });
    ASSERT_TRUE(mousepad.started());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("notes.txt"));
    ASSERT_TRUE(window);
    ASSERT_TRUE(
        TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window) }));
    ASSERT_TRUE(TestDesktop::waitFor(
        [] { return TestDesktop::atspiFocus().value("text").toString() == QStringLiteral("Hello there."); }));
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+End") }));
    TestDesktop::settle(300);
    dictate([] {
        return TestDesktop::atspiFocus().value("text").toString() == QStringLiteral("Hello there. Hello from Pelko.");
    });
    EXPECT_EQ(TestDesktop::atspiFocus().value("text").toString(), QStringLiteral("Hello there. Hello from Pelko."));

    // Every finish message carried the field's text before the caret; neither target is an
    // e-mail application.
    const QList<QJsonObject> finishes = peer->frames(QStringLiteral("finish"));
    ASSERT_EQ(finishes.size(), 3);
    const QStringList preceding { QStringLiteral("Hello there."), QStringLiteral("Hello there. Hello from Pelko."),
        QStringLiteral("Hello there.") };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(finishes[i].value("precedingText").toString(), preceding[i]) << i;
        EXPECT_EQ(finishes[i].value("isEmailApp"), QJsonValue(false)) << i;
    }
    EXPECT_EQ(launcher->stop(), 0);

    // The history rows name the applications they went to.
    const DictationItemList items = storedHistory(*launcher, userID);
    ASSERT_EQ(items.size(), 3);
    QStringList sources;
    for (const DictationItem &item : items)
        sources << item.sourceAppBundleId.value_or(QString());
    EXPECT_EQ(sources.count(QStringLiteral("desktop:org.xfce.mousepad")), 1) << sources.join(u',').toStdString();
    EXPECT_EQ(sources.count(QString()), 0) << sources.join(u',').toStdString();
}

} // namespace

namespace {

TEST_F(DictationContextTest, NothingGoesIntoAPasswordFieldAndNoFieldsTextLeaves)
{
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("set first ada@example.org")), QStringLiteral("ok"));
    ASSERT_EQ(fields.command(QStringLiteral("set password hunter")), QStringLiteral("ok"));
    ASSERT_EQ(fields.command(QStringLiteral("focus password")), QStringLiteral("ok"));
    TestDesktop::settle(300);
    const QString fieldsWindow = TestDesktop::focusedWindow();

    ASSERT_TRUE(launcher->start());
    ASSERT_TRUE(launcher->waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")));
    ASSERT_EQ(fields.command(QStringLiteral("focus password")), QStringLiteral("ok"));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::focusedWindow() == fieldsWindow; }));
    dictateIntoARefusingField();
    // The password field is as it was.
    const QJsonObject dump = fields.dump();
    EXPECT_EQ(dump.value("password").toObject().value("text").toString(), QStringLiteral("hunter"));
    EXPECT_EQ(dump.value("first").toObject().value("text").toString(), QStringLiteral("ada@example.org"));

    expectNoFieldsTextLeft({ "ada@example.org", "hunter" });
}

} // namespace

namespace {

class BrowserPasswordTest : public DictationContextTest, public ::testing::WithParamInterface<TestBrowser> { };

TEST_P(BrowserPasswordTest, NothingGoesIntoTheBrowsersPasswordInputAndNoFieldsTextLeaves)
{
    const TestBrowser &browser = GetParam();
    if (QStandardPaths::findExecutable(browser.program).isEmpty())
        GTEST_SKIP() << "needs " << browser.name << " (scripts/install-deps.sh --tests)";
    const QString page = launcher->profile() + QStringLiteral("/sign-in.html");
    writeFile(page, signInPage());
    BrowserProgram program(browser, launcher->profile() + QStringLiteral("/") + QString::fromLatin1(browser.name),
        QUrl::fromLocalFile(page).toString());
    ASSERT_TRUE(program.started());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("Pelko sign-in"), 60'000);
    ASSERT_TRUE(window);
    ASSERT_TRUE(launcher->start());
    ASSERT_TRUE(launcher->waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")));
    ASSERT_TRUE(
        TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window) }));
    // Browsers show a password's characters as bullets, one each.
    const auto passwordLength = [] {
        const QJsonObject focus = TestDesktop::atspiFocus();
        return focus.value("role").toString() == QStringLiteral("password text") ? focus.value("text").toString().size()
                                                                                 : -1;
    };
    ASSERT_TRUE(TestDesktop::waitFor([&] { return passwordLength() == 6; }, 30'000))
        << QJsonDocument(TestDesktop::atspiFocus()).toJson().toStdString();
    dictateIntoARefusingField();
    // The password input is as it was.
    EXPECT_EQ(passwordLength(), 6) << QJsonDocument(TestDesktop::atspiFocus()).toJson().toStdString();
    QStringList fieldTexts;
    for (const QJsonValue &element :
        TestDesktop::atspiFind(browser.application, QStringLiteral("*"), QStringLiteral("*"))) {
        const QString text = element.toObject().value("text").toString();
        if (text.contains(QStringLiteral("example.org")) || text.contains(QStringLiteral("Pelko")))
            fieldTexts << text;
    }
    EXPECT_TRUE(fieldTexts.contains(QStringLiteral("ada@example.org"))) << fieldTexts.join(u'|').toStdString();
    EXPECT_FALSE(fieldTexts.join(u'|').contains(QStringLiteral("Hello from Pelko")))
        << fieldTexts.join(u'|').toStdString();

    // No field's text left with the finish message or the history, nor the page's address.
    expectNoFieldsTextLeft({ "ada@example.org", "hunter", "sign-in.html", "file:" });
}

INSTANTIATE_TEST_SUITE_P(Browsers, BrowserPasswordTest, ::testing::ValuesIn(testBrowsers()), testBrowserCaseName);

} // namespace

namespace {

// A terminal whose shell stand-in writes every byte it receives to a file: the dictation lands
// at the prompt, and the keys typed after it arrive unchanged.
struct TerminalCase {
    const char *name;
    QString program;
    QStringList arguments; // before the command
    // The terminal shows its screen's text on the accessibility bus: the shell echoes, and the
    // dictation is spaced from the text before the cursor.
    bool readsScreen = false;
};

TEST_F(DictationContextTest, DictationsLandInEachTerminalAndTheNextKeysReachTheShell)
{
    const QList<TerminalCase> terminals {
        { "xterm", QStringLiteral("xterm"), { QStringLiteral("-e") } },
        { "rxvt-unicode", QStringLiteral("urxvt"), { QStringLiteral("-e") } },
        { "xfce4-terminal", QStringLiteral("xfce4-terminal"),
            { QStringLiteral("--disable-server"), QStringLiteral("-x") }, true },
        { "gnome-terminal", QStringLiteral("gnome-terminal"),
            { QStringLiteral("--app-id"), QStringLiteral("org.pelko.TestTerminal"), QStringLiteral("--") } },
        { "kitty", QStringLiteral("kitty"), {} },
        // Its tab, and so its window, takes the title the shell sets.
        { "konsole", QStringLiteral("konsole"),
            { QStringLiteral("--separate"), QStringLiteral("--nofork"), QStringLiteral("-p"),
                QStringLiteral("LocalTabTitleFormat=%w"), QStringLiteral("-e") } },
    };
    for (const TerminalCase &terminal : terminals) {
        if (QStandardPaths::findExecutable(terminal.program).isEmpty())
            GTEST_SKIP() << "needs " << terminal.name << " (scripts/install-deps.sh --tests)";
    }
    ASSERT_TRUE(launcher->start());
    ASSERT_TRUE(launcher->waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")));
    QProcessEnvironment utf8;
    utf8.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));

    for (const TerminalCase &terminal : terminals) {
        SCOPED_TRACE(terminal.name);
        const QString title = QStringLiteral("Pelko %1").arg(QString::fromLatin1(terminal.name));
        const QString path = launcher->profile() + QStringLiteral("/") + QString::fromLatin1(terminal.name);
        // GNOME Terminal's windows belong to its server, which takes a UTF-8 locale and ends
        // soon when no window comes: started just before its window.
        std::unique_ptr<DesktopProgram> server;
        if (terminal.program == u"gnome-terminal") {
            server = std::make_unique<DesktopProgram>(QStringLiteral("/usr/libexec/gnome-terminal-server"),
                QStringList { QStringLiteral("--app-id"), QStringLiteral("org.pelko.TestTerminal") },
                TestDesktop::display(), utf8);
            ASSERT_TRUE(TestDesktop::waitFor([] {
                QProcess ask;
                ask.start(QStringLiteral("dbus-send"),
                    { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                        QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/"),
                        QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                        QStringLiteral("string:org.pelko.TestTerminal") });
                return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("true");
            }));
        }
        const QString shell = QStringLiteral("printf '\\033]0;%1\\007'; stty -icanon %2; exec cat > '%3'")
                                  .arg(title, terminal.readsScreen ? QString() : QStringLiteral("-echo"), path);
        DesktopProgram program(terminal.program,
            terminal.arguments + QStringList { QStringLiteral("sh"), QStringLiteral("-c"), shell },
            TestDesktop::display(), utf8);
        ASSERT_TRUE(program.started());
        const auto window = TestDesktop::waitForWindow(title);
        ASSERT_TRUE(window);
        ASSERT_TRUE(TestDesktop::xdotool(
            { QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window) }));
        const auto received = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray typed = terminal.readsScreen ? "echo start" : "echo start ";
        ASSERT_TRUE(TestDesktop::xdotool(
            { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QString::fromLatin1(typed) }));
        ASSERT_TRUE(TestDesktop::waitFor([&] { return received() == typed; })) << received().toStdString();

        dictate([&] { return received() == "echo start Hello from Pelko."; });
        EXPECT_EQ(received(), "echo start Hello from Pelko.");
        if (terminal.readsScreen) {
            const QList<QJsonObject> finishes = peer->frames(QStringLiteral("finish"));
            ASSERT_FALSE(finishes.isEmpty());
            EXPECT_EQ(finishes.last().value("precedingText").toString(), QStringLiteral("echo start"));
        }
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("type"), QStringLiteral("x") }));
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("Return") }));
        EXPECT_TRUE(TestDesktop::waitFor([&] { return received() == "echo start Hello from Pelko.x\n"; }))
            << received().toStdString();
    }
    EXPECT_EQ(launcher->stop(), 0);
}

} // namespace

namespace {

TEST_F(DictationContextTest, ADictationIntoWriterLandsAfterASpaceWithTheParagraphAsContext)
{
    // Its launcher starts it again after it made a new profile; it ends the program with it.
    const QString writer = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    if (!QFileInfo(writer).isExecutable())
        GTEST_SKIP() << "needs libreoffice-writer (scripts/install-deps.sh --tests)";
    const QString document = launcher->profile() + QStringLiteral("/hello.txt");
    {
        QFile file(document);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Hello from Writer.");
    }
    // Its GTK 3 face is the one on the accessibility bus; both start side by side.
    QProcessEnvironment gtk;
    gtk.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gtk3"));
    DesktopProgram office(writer,
        { QStringLiteral("-env:UserInstallation=file://") + launcher->profile() + QStringLiteral("/office"),
            QStringLiteral("--norestore"), QStringLiteral("--nologo"), QStringLiteral("--writer"), document },
        TestDesktop::display(), gtk);
    ASSERT_TRUE(office.started());
    ASSERT_TRUE(launcher->start());
    const auto window = TestDesktop::waitForWindow(QStringLiteral("hello.txt - LibreOffice Writer"), 60'000);
    ASSERT_TRUE(window);
    ASSERT_TRUE(launcher->waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")));
    ASSERT_TRUE(
        TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window) }));
    const auto paragraph = [] { return TestDesktop::atspiFocus().value("text").toString(); };
    ASSERT_TRUE(TestDesktop::waitFor([&] { return paragraph() == QStringLiteral("Hello from Writer."); }, 30'000));
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+End") }));
    ASSERT_TRUE(TestDesktop::waitFor([] { return TestDesktop::atspiFocus().value("caret").toInt() == 18; }));

    dictate([&] { return paragraph() == QStringLiteral("Hello from Writer. Hello from Pelko."); });
    EXPECT_EQ(paragraph(), QStringLiteral("Hello from Writer. Hello from Pelko."));
    const QList<QJsonObject> finishes = peer->frames(QStringLiteral("finish"));
    ASSERT_EQ(finishes.size(), 1);
    EXPECT_EQ(finishes.first().value("precedingText").toString(), QStringLiteral("Hello from Writer."));
    EXPECT_EQ(launcher->stop(), 0);

    const DictationItemList items = storedHistory(*launcher, userID);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().precedingContext, QStringLiteral("Hello from Writer."));
}

} // namespace

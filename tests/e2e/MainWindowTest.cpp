// The main window of the running program driven by the keyboard alone (one click on the
// backdrop), read back over the accessibility bus, the settings file and the fakes' logs.
#include "E2eFixture.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/UserDefaults.h"
#include "support/FakeAppDisplayNames.h"
#include "support/ManualClock.h"
#include "support/PulseOutput.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace lirwen::test;

namespace {

const QString button = QStringLiteral("push button");
const QString label = QStringLiteral("label");
const QString checkBox = QStringLiteral("check box");

class MainWindowTest : public E2eFixture {
protected:
    void TearDown() override
    {
        if (pelko) {
            const std::optional<int> status = pelko->stop();
            EXPECT_EQ(status.value_or(-1), 0) << (status ? "exit status" : "did not end in time") << "; last messages: "
                                              << pelko->messages()
                                                     .mid(std::max(0, int(pelko->messages().size()) - 8))
                                                     .join(QStringLiteral(" | "))
                                                     .toStdString();
        }
        E2eFixture::TearDown();
    }

    // The program signed in with the onboarding done, its dashboard in the active window;
    // `history` (oldest first) stored for the user before it starts.
    void launch(const QJsonObject &metadata = {}, const QHash<QString, QString> &environment = {},
        const QStringList &history = {})
    {
        PelkoLauncher::Options accessible = options();
        accessible.environment = environment;
        accessible.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        pelko = std::make_unique<PelkoLauncher>(accessible);
        const QUuid user = signIn(*pelko, false, metadata);
        ASSERT_FALSE(user.isNull());
        userID = user;
        if (!history.isEmpty())
            storeDictations(user, history);
        completeOnboarding(*pelko);
        ASSERT_TRUE(pelko->start());
        ASSERT_TRUE(pelko->waitForLog(QStringLiteral("Application finished launching")));
        ASSERT_TRUE(shows(button, QStringLiteral("Settings")));
        window = waitForMainWindow();
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), window }));
        ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::focusedWindow() == window; }))
            << TestDesktop::focusedWindow().toStdString();
    }
    static QJsonObject fullAccess() { return { { QStringLiteral("full_access"), true } }; }
    // Dictations of the user in the profile's history, a minute apart, the last the newest.
    void storeDictations(const QUuid &user, const QStringList &texts) const
    {
        lirwen::test::ManualClock clock;
        lirwen::DictationHistoryDatabaseStorage storage(
            pelko->profile() + QStringLiteral("/.local/share/Pelko/History"));
        lirwen::UserDefaults defaults;
        const lirwen::test::FakeAppDisplayNames names {};
        lirwen::DictationHistory history({ defaults, nullptr, storage, clock, names });
        runTask(history.setUser(user, false));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < texts.size(); ++i) {
            lirwen::DictationItem item;
            item.id = QUuid::createUuid();
            item.enhancedText = texts.at(i);
            item.originalText = texts.at(i);
            item.timestamp = now.addSecs(60 * (i - int(texts.size())));
            runTask(history.addItem(item));
        }
    }

    // The program's elements of that role and name that are on screen.
    static QJsonArray showing(const QString &role, const QString &name)
    {
        QJsonArray on;
        for (const QJsonValue &element : TestDesktop::atspiFind(QStringLiteral("Pelko"), role, name)) {
            if (element.toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("showing")))
                on.append(element);
        }
        return on;
    }
    static bool shows(const QString &role, const QString &name)
    {
        return TestDesktop::waitFor([&] { return !showing(role, name).isEmpty(); });
    }
    static bool gone(const QString &role, const QString &name)
    {
        return TestDesktop::waitFor([&] { return showing(role, name).isEmpty(); });
    }
    // "role:name" of the element with the keyboard focus.
    static QString focused()
    {
        const QJsonObject focus = TestDesktop::atspiFocus();
        return focus.value(QStringLiteral("role")).toString() + QLatin1Char(':')
            + focus.value(QStringLiteral("name")).toString();
    }
    static void keys(const QStringList &names)
    {
        ASSERT_TRUE(TestDesktop::xdotool(
            QStringList { QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80") } + names));
        TestDesktop::settle(200);
    }
    static void type(const QString &text)
    {
        ASSERT_TRUE(
            TestDesktop::xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text }));
        TestDesktop::settle(200);
    }
    // Presses `key` (Tab) until the element of that role and name (a trailing "*": a name that
    // starts so) has the keyboard focus.
    static bool moveFocusTo(const QString &role, const QString &name, const QString &key = QStringLiteral("Tab"))
    {
        const QString wanted = role + QLatin1Char(':') + name;
        QStringList seen;
        for (int step = 0; step < 30; ++step) {
            const QString now = focused();
            if (now == wanted || (wanted.endsWith(u'*') && now.startsWith(wanted.chopped(1))))
                return true;
            seen << now;
            keys({ key });
        }
        ADD_FAILURE() << "the focus never reached " << wanted.toStdString() << ": "
                      << seen.join(QStringLiteral(" | ")).toStdString();
        return false;
    }
    // Whether `steps` Tabs give the element the focus: Qt Quick does not report a disabled
    // state over AT-SPI, but a disabled control is left out of the Tab chain.
    static bool reachedByTab(const QString &role, const QString &name, int steps)
    {
        const QString wanted = role + QLatin1Char(':') + name;
        for (int step = 0; step < steps; ++step) {
            keys({ QStringLiteral("Tab") });
            if (focused() == wanted)
                return true;
        }
        return false;
    }
    // The card opened from the sidebar and its section chosen from the list.
    static void openSettingsAt(const QString &section)
    {
        ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Settings")));
        keys({ QStringLiteral("Return") });
        ASSERT_TRUE(shows(button, QStringLiteral("Account")));
        ASSERT_TRUE(moveFocusTo(button, section));
        keys({ QStringLiteral("Return") });
    }

    // A reader that looks until the element shows (for one that is gone again soon); started
    // before the key that brings it.
    static std::unique_ptr<QProcess> watchFor(const QString &role, const QString &name)
    {
        auto reader = std::make_unique<QProcess>();
        reader->setProcessEnvironment(TestDesktop::environment());
        reader->start(TestDesktop::python(),
            { TestDesktop::scriptPath(QStringLiteral("atspi_find.py")), QStringLiteral("Pelko"), role, name,
                QStringLiteral("30") });
        return reader;
    }
    static bool sawShowing(QProcess &reader)
    {
        TestDesktop::waitFor([&] { return reader.state() == QProcess::NotRunning; }, 40000);
        for (const QJsonValue &element : QJsonDocument::fromJson(reader.readAllStandardOutput().trimmed()).array()) {
            if (element.toObject().value(QStringLiteral("states")).toArray().contains(QStringLiteral("showing")))
                return true;
        }
        return false;
    }

    // A value of the program's settings file as it is now; invalid when absent.
    QVariant stored(const QString &key) const
    {
        QFile file(pelko->settingsPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonObject values
            = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("values")).toObject();
        return values.contains(key) ? lirwen::JsonFileUserDefaults::decodeValue(values.value(key)) : QVariant();
    }

    // Whether the program's dictionary file comes to hold the term.
    bool dictionaryHolds(const QByteArray &term) const
    {
        const QDir home(pelko->profile());
        return TestDesktop::waitFor([&] {
            QFile file(home.filePath(QStringLiteral(".local/share/Pelko/dictionary.json")));
            return file.open(QIODevice::ReadOnly) && file.readAll().contains(term);
        });
    }

    // The description of the sound server's source of that name, as `pactl list sources` shows it.
    static QString sourceDescription(const QString &name)
    {
        bool inSource = false;
        for (const QString &line : PulseOutput::pactl({ QStringLiteral("list"), QStringLiteral("sources") })
                                       .value_or(QString())
                                       .split(u'\n')) {
            const QString field = line.trimmed();
            if (field.startsWith(QStringLiteral("Name: ")))
                inSource = field == QStringLiteral("Name: ") + name;
            else if (inSource && field.startsWith(QStringLiteral("Description: ")))
                return field.mid(13);
        }
        return {};
    }

    std::unique_ptr<PelkoLauncher> pelko;
    QUuid userID;
    QString window;
};

// MARK: the dashboard, the account page and the feedback sheet

// A screen reader reads the home page's texts, the newest dictation's among them as a list
// item; the rows a user without the assistant flag does not see are not in the tree at all.
TEST_F(MainWindowTest, AScreenReaderReadsTheHomePageButNoHiddenRow)
{
    const QString newest = QStringLiteral("The newest dictation, read aloud.");
    launch({}, {}, { QStringLiteral("An older dictation."), newest });
    EXPECT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Recent dictations")));
    EXPECT_TRUE(shows(QStringLiteral("list item"), newest));
    EXPECT_TRUE(shows(label, newest));
    EXPECT_TRUE(shows(label, QStringLiteral("Hold down")));

    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Settings")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(shows(button, QStringLiteral("Account")));
    EXPECT_TRUE(shows(label, QStringLiteral("Dictation")));
    for (const QString &hidden : { QStringLiteral("Assistant mode"), QStringLiteral("Open chat") })
        EXPECT_TRUE(TestDesktop::atspiFind(QStringLiteral("Pelko"), QStringLiteral("*"), hidden).isEmpty())
            << hidden.toStdString();
}

TEST_F(MainWindowTest, SettingsOpenAtGeneralAndCloseByEscapeOrTheBackdrop)
{
    launch();
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Settings")));
    keys({ QStringLiteral("Return") });
    // The card: its section list and the General page.
    EXPECT_TRUE(shows(button, QStringLiteral("Account")));
    EXPECT_TRUE(shows(QStringLiteral("check box"), QStringLiteral("Send with Enter in hands-free mode")));
    keys({ QStringLiteral("Escape") });
    EXPECT_TRUE(gone(button, QStringLiteral("Account")));

    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Settings")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(shows(button, QStringLiteral("Account")));
    // The dimmed window beside the card (780 × 620, centred).
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("mousemove"), QStringLiteral("--window"), window,
        QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("click"), QStringLiteral("1") }));
    EXPECT_TRUE(gone(button, QStringLiteral("Account")));
    EXPECT_TRUE(shows(button, QStringLiteral("Settings")));
}

// The desktop's own keys: Ctrl+W closes the window into the tray, Ctrl+Q quits in order.
TEST_F(MainWindowTest, CtrlWClosesTheWindowAndCtrlQQuitsInOrder)
{
    launch();
    keys({ QStringLiteral("ctrl+w") });
    EXPECT_TRUE(TestDesktop::waitFor([] { return visibleMainWindows().isEmpty(); }));
    EXPECT_EQ(pelko->process().state(), QProcess::Running) << "the program stays in the tray";

    EXPECT_EQ(pelko->runAgain({}), 0);
    window = waitForMainWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), window }));
    keys({ QStringLiteral("ctrl+q") });
    EXPECT_TRUE(pelko->waitForLog(QStringLiteral("Quitting")));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return pelko->process().state() == QProcess::NotRunning; }));
}

// Without a pointer: the dictation shortcut is changed from the settings' picker.
TEST_F(MainWindowTest, TheDictationShortcutChangesByKeysAlone)
{
    launch();
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Settings")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(shows(button, QStringLiteral("Account")));
    const QVariant before = stored(QStringLiteral("shortcut.dictation"));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Dictation shortcut")));
    keys({ QStringLiteral("space") });
    ASSERT_TRUE(shows(QStringLiteral("*"), QStringLiteral("Customize...")));
    // One preset on Linux: "Customize..." records the new key, Right Ctrl held and let go.
    ASSERT_TRUE(moveFocusTo(QStringLiteral("menu item"), QStringLiteral("Customize..."), QStringLiteral("Down")));
    keys({ QStringLiteral("space") });
    TestDesktop::settle(500);
    keys({ QStringLiteral("Control_R") });
    // The new key offers the related shortcuts first: Escape declines.
    TestDesktop::settle(500);
    if (!showing(button, QStringLiteral("Not Now")).isEmpty())
        keys({ QStringLiteral("Escape") });
    EXPECT_TRUE(TestDesktop::waitFor([&] { return stored(QStringLiteral("shortcut.dictation")) != before; }));
    EXPECT_TRUE(gone(QStringLiteral("*"), QStringLiteral("Customize...")));
    EXPECT_TRUE(TestDesktop::waitFor([] { return focused().endsWith(u":Dictation shortcut"); }, 5000))
        << focused().toStdString();
}

TEST_F(MainWindowTest, AccountSavesATypedFirstName)
{
    launch();
    openSettingsAt(QStringLiteral("Account"));
    ASSERT_TRUE(shows(button, QStringLiteral("Sign out")));
    // No change yet: Save is out of reach (the card's chain is 8 controls).
    EXPECT_FALSE(reachedByTab(button, QStringLiteral("Save"), 10));
    ASSERT_TRUE(moveFocusTo(QStringLiteral("text"), QStringLiteral("First name")));
    type(QStringLiteral("Grace"));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Save")));
    keys({ QStringLiteral("Return") });

    ASSERT_TRUE(TestDesktop::waitFor([&] { return !auth.requests(QStringLiteral("user")).isEmpty(); }));
    QJsonObject sent;
    for (const RecordedRequest &request : auth.requests(QStringLiteral("user"))) {
        if (request.method == "PUT")
            sent = request.json().value(QStringLiteral("data")).toObject();
    }
    EXPECT_EQ(sent.value(QStringLiteral("first_name")).toString(), QStringLiteral("Grace"))
        << QJsonDocument(sent).toJson().toStdString();
    EXPECT_EQ(sent.value(QStringLiteral("full_name")).toString(), QStringLiteral("Grace"));
    EXPECT_EQ(sent.value(QStringLiteral("name")).toString(), QStringLiteral("Grace"));
    // Saved: the field holds the stored name and Save is disabled again.
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        const QJsonArray field = showing(QStringLiteral("text"), QStringLiteral("First name"));
        return !field.isEmpty() && field.first().toObject().value(QStringLiteral("text")).toString() == u"Grace";
    }));
    EXPECT_TRUE(shows(button, QStringLiteral("Save")));
    EXPECT_FALSE(reachedByTab(button, QStringLiteral("Save"), 10));
}

TEST_F(MainWindowTest, SignOutAsksFirstAndEscapeKeepsTheUser)
{
    launch();
    openSettingsAt(QStringLiteral("Account"));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Sign out")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(shows(QStringLiteral("dialog"), QStringLiteral("Sign out?")));
    EXPECT_EQ(focused(), QStringLiteral("push button:Cancel"));
    keys({ QStringLiteral("Escape") });
    ASSERT_TRUE(gone(QStringLiteral("dialog"), QStringLiteral("Sign out?")));
    // Still signed in, and the keyboard back on the button.
    EXPECT_TRUE(shows(button, QStringLiteral("Sign out")));
    EXPECT_TRUE(TestDesktop::waitFor([] { return focused() == u"push button:Sign out"; }, 5000))
        << focused().toStdString();
    EXPECT_TRUE(auth.requests(QStringLiteral("logout")).isEmpty());

    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(shows(QStringLiteral("dialog"), QStringLiteral("Sign out?")));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Sign Out")));
    keys({ QStringLiteral("Return") });
    EXPECT_TRUE(shows(QStringLiteral("heading"), QStringLiteral("Let's get you started")));
    EXPECT_TRUE(gone(button, QStringLiteral("Settings")));
    EXPECT_FALSE(auth.requests(QStringLiteral("logout")).isEmpty());
}

TEST_F(MainWindowTest, FeedbackAsksForAMessageThenThanksAndCloses)
{
    launch();
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Send feedback")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(TestDesktop::waitFor([] { return focused() == u"text:Your feedback"; })) << focused().toStdString();
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Send feedback")));
    keys({ QStringLiteral("Return") });
    EXPECT_TRUE(shows(label, QStringLiteral("Please enter a short message.")));

    ASSERT_TRUE(moveFocusTo(QStringLiteral("text"), QStringLiteral("Your feedback")));
    type(QStringLiteral("The history search could be faster"));
    EXPECT_TRUE(gone(label, QStringLiteral("Please enter a short message.")));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Send feedback")));
    const std::unique_ptr<QProcess> thanks = watchFor(label, QStringLiteral("Your feedback has been sent."));
    ASSERT_TRUE(thanks->waitForStarted(10000));
    TestDesktop::settle(1500); // the reader up and looking
    QElapsedTimer sinceSend;
    sinceSend.start();
    keys({ QStringLiteral("Return") });
    EXPECT_TRUE(sawShowing(*thanks));
    EXPECT_TRUE(gone(label, QStringLiteral("Your feedback has been sent.")));
    EXPECT_TRUE(gone(QStringLiteral("text"), QStringLiteral("Your feedback")));
    EXPECT_GE(sinceSend.elapsed(), 1400);
}

// MARK: the settings pages

TEST_F(MainWindowTest, DictationSwitchAndSliderStoreTheirSettings)
{
    launch(fullAccess());
    openSettingsAt(QStringLiteral("Dictation"));
    ASSERT_TRUE(shows(label, QStringLiteral("20% of the current volume")));
    ASSERT_TRUE(moveFocusTo(checkBox, QStringLiteral("Format lists automatically")));
    keys({ QStringLiteral("space") });
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        const QVariant value = stored(QStringLiteral("settings.dictation.formatLists"));
        return value.typeId() == QMetaType::Bool && !value.toBool();
    }));

    ASSERT_TRUE(
        moveFocusTo(QStringLiteral("slider"), QStringLiteral("Volume while recording"), QStringLiteral("shift+Tab")));
    keys({ QStringLiteral("Right") });
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        const QVariant value = stored(QStringLiteral("settings.duckAudioIntensity"));
        return value.isValid() && value.toDouble() == 0.25;
    })) << stored(QStringLiteral("settings.duckAudioIntensity")).toString().toStdString();
    EXPECT_TRUE(shows(label, QStringLiteral("25% of the current volume")));
}

TEST_F(MainWindowTest, TheMicrophonePopoverFollowsTheSoundServerAndStoresTheChoice)
{
    if (!PulseOutput::available())
        GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
    launch(fullAccess());
    openSettingsAt(QStringLiteral("Dictation"));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Auto Detect (*")));
    keys({ QStringLiteral("space") });
    const QString virtmic = sourceDescription(QStringLiteral("virtmic"));
    ASSERT_FALSE(virtmic.isEmpty());
    EXPECT_TRUE(shows(button, virtmic));
    EXPECT_TRUE(TestDesktop::waitFor([] { return focused() == u"push button:Auto Detect"; }, 5000))
        << focused().toStdString();

    // Plugged in while the popover is open. Sinks and sources share one namespace, so the
    // sink under it has a name of its own.
    const LoadedModule sink({ QStringLiteral("module-null-sink"), QStringLiteral("sink_name=pods_sink") });
    const LoadedModule source({ QStringLiteral("module-remap-source"), QStringLiteral("master=pods_sink.monitor"),
        QStringLiteral("source_name=pods"), QStringLiteral("source_properties=\"device.description='AirPods Pro'\"") });
    ASSERT_TRUE(sink.isLoaded() && source.isLoaded());
    ASSERT_TRUE(shows(button, QStringLiteral("AirPods Pro")));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("AirPods Pro"), QStringLiteral("Down")));
    keys({ QStringLiteral("space") });
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        return stored(QStringLiteral("audio.input.selectionMode")).toString() == u"specific"
            && stored(QStringLiteral("audio.input.selectedDeviceUID")).toString() == u"pods";
    }));
    // A choice closes the popover.
    EXPECT_TRUE(gone(button, virtmic));
}

TEST_F(MainWindowTest, OpenAtLoginWritesAValidEntryAndRemovesIt)
{
    launch(fullAccess());
    openSettingsAt(QStringLiteral("System"));
    const QString entry = pelko->profile() + QStringLiteral("/.config/autostart/pelko.desktop");
    ASSERT_FALSE(QFile::exists(entry));
    ASSERT_TRUE(moveFocusTo(checkBox, QStringLiteral("Open at login")));
    keys({ QStringLiteral("space") });
    ASSERT_TRUE(TestDesktop::waitFor([&] { return QFile::exists(entry); }));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), { entry });
    ASSERT_TRUE(validate.waitForFinished(20'000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    keys({ QStringLiteral("space") });
    EXPECT_TRUE(TestDesktop::waitFor([&] { return !QFile::exists(entry); }));
}

TEST_F(MainWindowTest, ConnectingGmailOpensTheServersAddressInTheBrowser)
{
    // A stand-in browser first on PATH that notes the address it is given.
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString opened = bin.filePath(QStringLiteral("opened"));
    QFile script(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened.toUtf8() + "\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const QString address = QStringLiteral("https://accounts.example.com/o/oauth2/auth?state=e2e&scope=mail");
    backend.setReply(QStringLiteral("/connectors/status"),
        FakeReply::json({ { QStringLiteral("connectors"),
            QJsonArray { QJsonObject { { QStringLiteral("provider"), QStringLiteral("gmail") },
                { QStringLiteral("isConnected"), false } } } } }));
    backend.setReply(QStringLiteral("/connectors/link"),
        FakeReply::json({ { QStringLiteral("result"), QJsonObject { { QStringLiteral("redirect_url"), address } } } }));
    launch(fullAccess(), { { QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH") } });
    openSettingsAt(QStringLiteral("Connectors"));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Connect Gmail")));
    keys({ QStringLiteral("space") });

    QByteArray noted;
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        QFile file(opened);
        noted = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return !noted.isEmpty();
    }));
    EXPECT_EQ(noted, address.toUtf8() + '\n');
    EXPECT_TRUE(
        shows(label, QStringLiteral("Opened Gmail authorization in your browser. Refresh after approving access.")));
    const QList<RecordedRequest> links = backend.requests(QStringLiteral("/connectors/link"));
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first().json().value(QStringLiteral("provider")).toString(), QStringLiteral("gmail"));
}

} // namespace

// MARK: the dictionary's file and folder choosers

// Both choosers open in the running program (their QML comes from the installed modules) and
// take a path typed into their location field (Ctrl+L), as a keyboard user picks one.
// Without a pointer: a word added, then edited from its row's Edit button.
TEST_F(MainWindowTest, ADictionaryEntryIsEditedByKeysAlone)
{
    launch(fullAccess());
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Dictionary")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Add New")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(shows(button, QStringLiteral("Cancel")));
    type(QStringLiteral("Kubernetes"));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(dictionaryHolds("Kubernetes"));

    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Edit Kubernetes")));
    keys({ QStringLiteral("space") });
    ASSERT_TRUE(shows(button, QStringLiteral("Save changes")));
    keys({ QStringLiteral("ctrl+a") });
    type(QStringLiteral("Kubectl"));
    keys({ QStringLiteral("Return") });
    EXPECT_TRUE(dictionaryHolds("Kubectl"));
    EXPECT_TRUE(gone(button, QStringLiteral("Save changes")));
}

// The newest row's more menu deletes it without a pointer: the other row stays, in the window
// and in the stored history.
TEST_F(MainWindowTest, AHistoryRowIsDeletedByKeysAlone)
{
    const QString kept = QStringLiteral("The dictation that stays.");
    const QString doomed = QStringLiteral("The dictation to delete.");
    launch({}, {}, { kept, doomed });
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("History")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(shows(QStringLiteral("list item"), doomed));
    ASSERT_TRUE(moveFocusTo(QStringLiteral("push button"), QStringLiteral("More options for dictation")));
    keys({ QStringLiteral("space") });
    ASSERT_TRUE(moveFocusTo(QStringLiteral("menu item"), QStringLiteral("Delete"), QStringLiteral("Down")));
    keys({ QStringLiteral("Return") });
    EXPECT_TRUE(gone(QStringLiteral("list item"), doomed))
        << QJsonDocument(showing(QStringLiteral("list item"), doomed)).toJson().toStdString()
        << focused().toStdString();
    EXPECT_TRUE(shows(QStringLiteral("list item"), kept));
    EXPECT_TRUE(TestDesktop::waitFor([&] { return storedHistory(*pelko, userID).size() == 1; }));
    const lirwen::DictationItemList left = storedHistory(*pelko, userID);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().enhancedText, kept);
}

TEST_F(MainWindowTest, TheDictionaryImportsAFileAndAFolderChosenByKeys)
{
    launch(fullAccess());
    const QDir home(pelko->profile());
    ASSERT_TRUE(home.mkpath(QStringLiteral("words")));
    {
        QFile csv(home.filePath(QStringLiteral("words/words.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("kubernetes\nteh,the\n");
    }
    ASSERT_TRUE(home.mkpath(QStringLiteral("Documents/superwhisper/settings")));
    {
        QFile settings(home.filePath(QStringLiteral("Documents/superwhisper/settings/settings.json")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"vocabulary":["Pelko"],"replacements":[]})");
    }

    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Dictionary")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(shows(button, QStringLiteral("Import")));
    // The import sheet's row opens the chooser; the path goes into its location field.
    const auto chooseFrom = [&](const QString &source, const QString &path) {
        ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Import")));
        keys({ QStringLiteral("Return") });
        ASSERT_TRUE(shows(button, source));
        ASSERT_TRUE(moveFocusTo(button, source));
        keys({ QStringLiteral("space") });
        ASSERT_TRUE(shows(button, QStringLiteral("Cancel")));
        ASSERT_TRUE(TestDesktop::waitFor([] { return focused().startsWith(u"list item"); })) << focused().toStdString();
        keys({ QStringLiteral("ctrl+l") });
        type(path);
        keys({ QStringLiteral("Return") });
    };

    chooseFrom(QStringLiteral("From a CSV file, choose file"), home.filePath(QStringLiteral("words/words.csv")));
    EXPECT_TRUE(dictionaryHolds("kubernetes"));
    ASSERT_TRUE(shows(button, QStringLiteral("OK")));
    keys({ QStringLiteral("Return") });
    ASSERT_TRUE(gone(button, QStringLiteral("OK")));

    // A folder typed is opened; "Import" chooses it.
    chooseFrom(
        QStringLiteral("Superwhisper, import automatically"), home.filePath(QStringLiteral("Documents/superwhisper")));
    ASSERT_TRUE(moveFocusTo(button, QStringLiteral("Import")));
    keys({ QStringLiteral("space") });
    EXPECT_TRUE(dictionaryHolds("Pelko"));
    // The tear-down's stop checks the exit: the dialogs' popups once crashed it.
}

// The main window of the running program driven by the keyboard alone (one click on the
// backdrop), read back over the accessibility bus, the settings file and the fakes' logs.
#include "E2eFixture.h"
#include "platform/JsonFileUserDefaults.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace lirwen::test;

namespace {

const QString button = QStringLiteral("push button");
const QString label = QStringLiteral("label");

class MainWindowTest : public E2eFixture {
protected:
    void TearDown() override
    {
        if (pelko) {
            EXPECT_EQ(pelko->stop(), 0);
        }
        E2eFixture::TearDown();
    }

    // The program signed in with the onboarding done, its dashboard in the active window.
    void launch(const QJsonObject &metadata = {}, const QHash<QString, QString> &environment = {})
    {
        PelkoLauncher::Options accessible = options();
        accessible.environment = environment;
        accessible.environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        pelko = std::make_unique<PelkoLauncher>(accessible);
        ASSERT_FALSE(signIn(*pelko, false, metadata).isNull());
        completeOnboarding(*pelko);
        ASSERT_TRUE(pelko->start());
        ASSERT_TRUE(pelko->waitForLog(QStringLiteral("Application finished launching")));
        ASSERT_TRUE(shows(button, QStringLiteral("Settings")));
        ASSERT_TRUE(TestDesktop::waitFor([&] {
            window = QString::fromUtf8(TestDesktop::run(QStringLiteral("xdotool"),
                                           { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("^Pelko$") }))
                         .trimmed();
            return !window.isEmpty() && !window.contains(u'\n');
        }));
        ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), window }));
        ASSERT_TRUE(TestDesktop::waitFor([&] { return TestDesktop::focusedWindow() == window; }))
            << TestDesktop::focusedWindow().toStdString();
    }
    static QJsonObject fullAccess() { return { { QStringLiteral("full_access"), true } }; }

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
    // Presses `key` (Tab) until the element of that role and name has the keyboard focus.
    static bool moveFocusTo(const QString &role, const QString &name, const QString &key = QStringLiteral("Tab"))
    {
        const QString wanted = role + QLatin1Char(':') + name;
        QStringList seen;
        for (int step = 0; step < 30; ++step) {
            const QString now = focused();
            if (now == wanted)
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

    std::unique_ptr<PelkoLauncher> pelko;
    QString window;
};

// MARK: the dashboard, the account page and the feedback sheet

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

} // namespace

// The sign-in screen in a real window on the test display: keys typed by xdotool, the
// password field read back by an independent AT-SPI reader.
#include "../OnboardingFixture.h"
#include "account/AuthorizationManager.h"
#include "kit/ViewSetup.h"
#include "snapshots/OnboardingStepsRig.h"
#include "support/TestDesktop.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace lirwen::test {

namespace {

// Qt's AT-SPI bridge registers only when told the bus wants it; set before the application.
const bool accessibilityOn = qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

class SignInDesktopTest : public OnboardingFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(accessibilityOn);
        PELKO_TAKE_TEST_DESKTOP(lock, X11Platform);
    }

    // A view in a window of its own, active.
    void show(AuthenticationViewModel &screen) { showView(QStringLiteral("AuthenticationView"), &screen); }
    void showView(const QString &type, QObject *viewModel)
    {
        prepareViewEngine(engine, clock);
        window.setTitle(QStringLiteral("Pelko sign-in desktop test"));
        window.resize(1060, 750);
        window.setColor(Qt::white);
        QVariantMap properties { { QStringLiteral("viewModel"), QVariant::fromValue(viewModel) } };
        if (type == u"OnboardingView")
            properties.insert(QStringLiteral("stepViews"), QVariant::fromValue(&steps.steps));
        QObject *view = createView(
            engine, QUrl(QStringLiteral("qrc:/Lirwen/Onboarding/") + type + QStringLiteral(".qml")), properties);
        ASSERT_TRUE(view);
        item.reset(qobject_cast<QQuickItem *>(view));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(window.width(), window.height()));
        window.show();
        const auto id = TestDesktop::waitForWindow(window.title());
        ASSERT_TRUE(id);
        TestDesktop::xdotoolServingEvents(
            { QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*id) });
        ASSERT_TRUE(TestDesktop::waitFor([&] { return window.isActive(); }, 10000));
    }
    // The reader asks this process over D-Bus: the event loop runs while it reads.
    static QJsonObject readFocusServingEvents()
    {
        QProcess reader;
        reader.setProcessEnvironment(TestDesktop::environment());
        reader.start(TestDesktop::python(), { TestDesktop::scriptPath(QStringLiteral("atspi_focus.py")) });
        TestDesktop::waitFor([&] { return reader.state() == QProcess::NotRunning; }, 30000);
        return QJsonDocument::fromJson(reader.readAllStandardOutput().trimmed()).object();
    }
    // The elements of this process with that role and name (`*`: any), as AT-SPI shows them.
    static QJsonArray find(const QString &role, const QString &name)
    {
        return TestDesktop::atspiFind(QStringLiteral("onboarding_desktop"), role, name);
    }
    static bool shows(const QString &role, const QString &name)
    {
        return TestDesktop::waitFor([&] { return !find(role, name).isEmpty(); }, 10000);
    }
    static void keys(const QStringList &arguments)
    {
        ASSERT_TRUE(TestDesktop::xdotoolServingEvents(arguments));
        TestDesktop::settle(150);
    }
    QString focusedName() const
    {
        QQuickItem *focused = window.activeFocusItem();
        return focused ? focused->objectName() : QString();
    }

    std::optional<DesktopLock> lock;
    std::unique_ptr<AuthenticationViewModel> screenModel; // outlive the view
    OnboardingStepsRig steps { rig, clock };
    std::unique_ptr<OnboardingViewModel> flowModel;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
};

} // namespace

TEST_F(SignInDesktopTest, AtSpiReadsNoClearPassword)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("hunter22"), recordedPlatform());
    screenModel = std::make_unique<AuthenticationViewModel>(rig.context(), false, [] {});
    AuthenticationViewModel &screen = *screenModel;
    screen.openEmailEntry();
    screen.setEmail(QStringLiteral("ada@example.com"));
    screen.submitEmail();
    ASSERT_TRUE(waitUntil([&] { return screen.emailForm() != nullptr; }));
    show(screen);
    ASSERT_TRUE(TestDesktop::waitFor([&] { return focusedName() == u"signInPasswordInput"; }, 10000))
        << focusedName().toStdString();
    ASSERT_TRUE(TestDesktop::xdotoolServingEvents(
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("hunter22") }));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return screen.emailModel().password() == u"hunter22"; }, 10000))
        << screen.emailModel().password().toStdString();

    QJsonObject focus;
    TestDesktop::waitFor([&] {
        focus = readFocusServingEvents();
        return !focus.isEmpty();
    });
    ASSERT_FALSE(focus.isEmpty()) << "the reader found no focused element";
    const std::string seen = QJsonDocument(focus).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_FALSE(focus.value("text").toString().contains(QStringLiteral("hunter"))) << seen;
    EXPECT_EQ(focus.value("role").toString(), QStringLiteral("password text")) << seen;
}

// The e-mail road through the flow by keyboard alone, read back over AT-SPI.
TEST_F(SignInDesktopTest, EmailSignInByKeyboardMovesTheFlowOn)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret"), recordedPlatform());
    flowModel = makeFlow();
    showView(QStringLiteral("OnboardingView"), flowModel.get());
    ASSERT_TRUE(shows(QStringLiteral("heading"), QStringLiteral("Let's get you started")));
    EXPECT_TRUE(find(QStringLiteral("push button"), QStringLiteral("Back")).isEmpty()); // no chrome on sign-in
    keys({ "key", "Tab", "Tab", "Tab" });
    ASSERT_EQ(focusedName(), QStringLiteral("emailOption"));
    keys({ "key", "space" });
    ASSERT_EQ(focusedName(), QStringLiteral("emailEntryFieldInput"));
    keys({ "type", "--delay", "40", " Ada@Example.COM " });
    const QJsonArray field = find(QStringLiteral("text"), QStringLiteral("*"));
    ASSERT_FALSE(field.isEmpty());
    EXPECT_EQ(field.first().toObject().value("text").toString(), QStringLiteral("ada@example.com"));
    keys({ "key", "Return" });
    ASSERT_TRUE(shows(QStringLiteral("heading"), QStringLiteral("Welcome back")));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return focusedName() == u"signInPasswordInput"; }, 10000));
    keys({ "type", "--delay", "40", "secre" });
    keys({ "key", "Return" });
    TestDesktop::settle(300);
    EXPECT_TRUE(fake.requests(QStringLiteral("token")).isEmpty());
    // A wrong password fails, and the caret stays in the field for the next try.
    keys({ "type", "x" });
    keys({ "key", "Return" });
    ASSERT_TRUE(TestDesktop::waitFor([&] { return fake.requests(QStringLiteral("token")).size() == 1; }));
    TestDesktop::settle(500);
    EXPECT_TRUE(TestDesktop::waitFor([&] { return focusedName() == u"signInPasswordInput"; }, 5000))
        << focusedName().toStdString();
    keys({ "key", "BackSpace" });
    keys({ "type", "t" });
    keys({ "key", "Return" });
    ASSERT_TRUE(TestDesktop::waitFor([&] { return flowModel->currentStep() == OnboardingStep::Permissions; }));
    // The chrome comes in with the step after sign-in.
    EXPECT_TRUE(flowModel->showsHeader());
    EXPECT_EQ(rig.defaults.stringValue(AuthenticationViewModel::lastLoginMethodKey), QStringLiteral("email"));
    for (const QString &key : rig.defaults.keys())
        EXPECT_FALSE(rig.defaults.object(key).toString().contains(QStringLiteral("secret"))) << key.toStdString();
}

// The guest road by keyboard alone: the guest option, the sheet opened and closed with Escape,
// and "Finish" by Return. The steps between are walked by keyboard in FlowStepsViewTest.
TEST_F(SignInDesktopTest, GuestRoadByKeyboardCompletesOnboarding)
{
    flowModel = makeFlow();
    showView(QStringLiteral("OnboardingView"), flowModel.get());
    ASSERT_TRUE(shows(QStringLiteral("push button"), QStringLiteral("Continue without an account")));
    keys({ "key", "Tab", "Tab", "Tab", "Tab" });
    ASSERT_EQ(focusedName(), QStringLiteral("guestOption"));
    keys({ "key", "space" });
    ASSERT_TRUE(TestDesktop::waitFor([&] { return flowModel->currentStep() == OnboardingStep::Permissions; }));
    EXPECT_TRUE(rig.auth->currentUser() && rig.auth->currentUser()->isAnonymous);
    flowModel->setCurrentStep(OnboardingStep::LearnEmail);
    flowModel->goToNextStep();
    ASSERT_TRUE(flowModel->showsAllSet());
    ASSERT_TRUE(TestDesktop::waitFor([&] { return focusedName() == u"finishButton"; }, 10000))
        << focusedName().toStdString();
    keys({ "key", "Tab" });
    ASSERT_EQ(focusedName(), QStringLiteral("signUpFreeButton"));
    keys({ "key", "space" });
    ASSERT_TRUE(TestDesktop::waitFor([&] { return flowModel->accountSheet()->isOpen(); }));
    keys({ "key", "Escape" });
    ASSERT_TRUE(TestDesktop::waitFor([&] { return !flowModel->accountSheet()->isOpen(); }));
    EXPECT_FALSE(rig.defaults.contains(AuthorizationManager::onboardingCompletedSetting.key()));
    keys({ "key", "Return" });
    EXPECT_TRUE(TestDesktop::waitFor(
        [&] { return rig.defaults.boolValue(AuthorizationManager::onboardingCompletedSetting.key()) == true; }, 10000));
}

} // namespace lirwen::test

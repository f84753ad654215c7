#include "account/AuthenticationManager.h"
#include "account/AuthorizationManager.h"
#include "app/AppInfo.h"
#include "onboarding/AccountSheetViewModel.h"
#include "onboarding/SignInContext.h"
#include "platform/Env.h"
#include "platform/UserDefaults.h"
#include "shell/AppViewModel.h"
#include "shell/MainWindowFit.h"
#include "snapshots/MainWindowFixture.h"
#include "snapshots/OnboardingStepsRig.h"
#include "snapshots/SignInRig.h"
#include "support/AuthManagerFixture.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class AppViewTest : public AuthManagerFixture {
protected:
    AppViewTest() { makeBundleManager().setInitializingSession(true); }

    // Every screen as the composition root makes it: the onboarding over the sign-in rig with
    // its step screens, the sign-in and the account sheet over this manager, and a dashboard
    // over the main window's fixture pages.
    AppViewModel::ScreenModels screens()
    {
        const SignInContext context { *manager, defaults, window.appInfo, window.opener };
        return AppViewModel::ScreenModels {
            .onboarding =
                [this](QObject *parent) {
                    return new OnboardingViewModel(signInRig.context(), signInRig.dictionary, signInRig.permissions,
                        *signInRig.authorization, pagesClock, OnboardingStep::Auth, parent);
                },
            .signIn = [context](QObject *parent) { return new AuthenticationViewModel(context, false, {}, parent); },
            .dashboard =
                [this](QObject *parent) {
                    ++dashboardsMade;
                    MainWindowFixture &f = window;
                    return new DashboardViewModel(DashboardViewModel::Services { *f.manager, f.notifications,
                                                      f.promotions, pagesClock, *f.gate, f.updater, f.pages },
                        parent);
                },
            .onboardingSteps = steps.steps,
            .accountSheet = [context](QObject *parent) { return new AccountSheetViewModel(context, parent); },
        };
    }

    void setSignedIn(bool signedIn)
    {
        if (!signedIn) {
            manager->setSession(std::nullopt);
            return;
        }
        AuthSession session;
        session.accessToken = QStringLiteral("token");
        session.expiresAt = 4'000'000'000;
        session.user.id = QUuid::createUuid();
        manager->setSession(session);
    }

    ManualClock pagesClock { QDateTime(QDate(2026, 5, 12), QTime(10, 30), Qt::UTC) };
    MainWindowFixture window { pagesClock, nullptr, MainWindowFixture::Options {} };
    SignInRig signInRig { pagesClock };
    OnboardingStepsRig steps { signInRig, pagesClock };
    int dashboardsMade = 0;
};

TEST_F(AppViewTest, ChoosesTheScreenFromTheRestoreTheOnboardingAndTheSession)
{
    setSignedIn(true);
    AppViewModel model(*manager, defaults, screens());
    // Restoring: loading, whatever the onboarding says.
    EXPECT_EQ(model.screen(), AppViewModel::Screen::Loading);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::Loading);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), false);

    // A session, onboarding not completed: the onboarding.
    manager->setInitializingSession(false);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::Onboarding);
    EXPECT_EQ(model.signIn(), nullptr);

    // Completed: the dashboard; left in the sign-in choice or signed out: the sign-in.
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::Dashboard);
    manager->setAwaitingSignInChoice(true);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::SignIn);
    manager->setAwaitingSignInChoice(false);
    setSignedIn(false);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::SignIn);
}

TEST_F(AppViewTest, EachSwitchToTheDashboardMakesAFreshModelAndDropsItAfter)
{
    manager->setInitializingSession(false);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    setSignedIn(true);
    AppViewModel model(*manager, defaults, screens());
    ASSERT_EQ(model.screen(), AppViewModel::Screen::Dashboard);
    QPointer<DashboardViewModel> first = model.dashboard();
    ASSERT_TRUE(first);
    EXPECT_EQ(dashboardsMade, 1);

    // Signed out: no dashboard, and the old one goes once the view let go of it.
    setSignedIn(false);
    EXPECT_EQ(model.dashboard(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    setSignedIn(true);
    ASSERT_TRUE(model.dashboard());
    EXPECT_EQ(dashboardsMade, 2);
    // Staying on the dashboard makes none.
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    EXPECT_EQ(dashboardsMade, 2);
}

TEST_F(AppViewTest, EachSwitchToTheSignInMakesAFreshScreen)
{
    manager->setInitializingSession(false);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    AppViewModel model(*manager, defaults, screens());
    ASSERT_EQ(model.screen(), AppViewModel::Screen::SignIn);
    QPointer<AuthenticationViewModel> first = model.signIn();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->email().isEmpty());
    first->setEmail(QStringLiteral("ada@example.com"));

    setSignedIn(true);
    EXPECT_EQ(model.signIn(), nullptr);
    setSignedIn(false);
    ASSERT_TRUE(model.signIn());
    EXPECT_NE(model.signIn(), first.data());
    EXPECT_TRUE(model.signIn()->email().isEmpty());
    // The screen left goes once the view let go of it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
}

// The dashboard presents the sheet's sign-in screen itself, a fresh one at each showing, and
// whichever way the sheet goes, the dashboard's flag and the sheet's model go down together.
TEST_F(AppViewTest, TheDashboardPresentsTheAccountSheetsSignInScreen)
{
    manager->setInitializingSession(false);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    setSignedIn(true);
    AppViewModel model(*manager, defaults, screens());
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750), Appearance::Light, {}, {} });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Shell"), QStringLiteral("AppView"),
        { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } }))
        << view.problemText().toStdString();
    view.advance(100);
    AccountSheetViewModel *sheet = model.accountSheet();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(view.item(QStringLiteral("accountSheetContent")));

    window.notifications.post(Notifications::openAccountSheet);
    view.advance(300);
    EXPECT_TRUE(sheet->isOpen());
    EXPECT_EQ(view.geometry(QStringLiteral("accountSheetContent")).size(), QSizeF(520, 640));
    EXPECT_TRUE(view.item(QStringLiteral("signInTitle")));
    EXPECT_TRUE(view.item(QStringLiteral("googleOption")));
    const QImage image = view.grab();
    const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QStringLiteral("AppView-accountSheet.png")));
    const QPointer<AuthenticationViewModel> first = sheet->authentication();

    QTest::keyClick(view.window(), Qt::Key_Escape);
    view.advance(300);
    EXPECT_FALSE(model.dashboard()->showAccountSheet());
    EXPECT_FALSE(sheet->isOpen());
    EXPECT_FALSE(view.item(QStringLiteral("accountSheetContent")));

    window.notifications.post(Notifications::openAccountSheet);
    view.advance(300);
    EXPECT_TRUE(sheet->isOpen());
    EXPECT_NE(sheet->authentication(), first.data());
    ASSERT_TRUE(view.click(QStringLiteral("accountSheetClose")));
    view.advance(300);
    EXPECT_FALSE(model.dashboard()->showAccountSheet());
    EXPECT_FALSE(sheet->isOpen());
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

// The sign-in's view is switched away before its model goes: no binding reads a model that
// is gone (the screen's model stays until after the switch).
TEST_F(AppViewTest, LeavingTheSignInLeavesNoBindingWithoutItsModel)
{
    manager->setInitializingSession(false);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    AppViewModel model(*manager, defaults, screens());
    ASSERT_EQ(model.screen(), AppViewModel::Screen::SignIn);
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750), Appearance::Light, {}, {} });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Shell"), QStringLiteral("AppView"),
        { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } }))
        << view.problemText().toStdString();
    view.advance(100);
    ASSERT_TRUE(view.item(QStringLiteral("googleOption")));
    QPointer<AuthenticationViewModel> signIn = model.signIn();
    setSignedIn(true);
    ASSERT_EQ(model.screen(), AppViewModel::Screen::Dashboard);
    view.advance(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    view.advance(100);
    EXPECT_FALSE(signIn);
    EXPECT_FALSE(model.signIn());
    EXPECT_TRUE(view.item(QStringLiteral("sidebar")));
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
}

struct ScreenCase {
    const char *name;
    bool restoring;
    bool completed;
    bool signedIn;
    const char *item;
    AppViewModel::Screen screen;
};

void PrintTo(const ScreenCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppViewScreenTest : public AppViewTest, public ::testing::WithParamInterface<ScreenCase> { };

// Each screen rendered in the window's minimum size; the image is kept for a look when
// PELKO_SNAPSHOT_DIR names a folder.
TEST_P(AppViewScreenTest, RendersTheChosenScreen)
{
    const ScreenCase &c = GetParam();
    setSignedIn(c.signedIn);
    manager->setInitializingSession(c.restoring);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), c.completed);
    AppViewModel model(*manager, defaults, screens());
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750), Appearance::Light, {}, {} });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Shell"), QStringLiteral("AppView"),
        { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } }))
        << view.problemText().toStdString();
    view.advance(100);
    EXPECT_TRUE(view.item(QString::fromLatin1(c.item))) << c.item;
    // The dashboard is the real one, with its sidebar and right pane.
    EXPECT_EQ(bool(view.item(QStringLiteral("sidebar"))), c.screen == AppViewModel::Screen::Dashboard);
    EXPECT_EQ(bool(view.item(QStringLiteral("rightPane"))), c.screen == AppViewModel::Screen::Dashboard);
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
    const QImage image = view.grab();
    EXPECT_EQ(image.size(), QSize(1060, 750));
    const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QStringLiteral("AppView-%1.png").arg(QString::fromLatin1(c.name))));
}

INSTANTIATE_TEST_SUITE_P(Screens, AppViewScreenTest,
    ::testing::Values(ScreenCase { "loading", true, false, false, "loading", AppViewModel::Screen::Loading },
        ScreenCase { "onboarding", false, false, true, "onboarding", AppViewModel::Screen::Onboarding },
        ScreenCase { "signIn", false, true, false, "signIn", AppViewModel::Screen::SignIn },
        ScreenCase { "dashboard", false, true, true, "dashboard", AppViewModel::Screen::Dashboard }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// On a laptop screen or at a large scale the window is smaller than its designed size: every
// control of every page is still reached with Tab and scrolled inside the window.
TEST_F(AppViewTest, OnASmallOrScaledScreenEveryControlIsReachedInsideTheWindow)
{
    manager->setInitializingSession(false);
    defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
    setSignedIn(true);
    AppViewModel model(*manager, defaults, screens());
    const struct {
        const char *screen;
        QRect workArea;
    } screens[] = {
        { "1366x768", QRect(0, 32, 1366, 736) },
        { "1280x800 at 1.25", QRect(0, 26, 1024, 614) },
        { "1920x1080 at 1.5", QRect(0, 21, 1280, 699) },
    };
    for (const auto &s : screens) {
        SCOPED_TRACE(s.screen);
        const MainWindowFit fit = MainWindowFit::compute(QSize(1060, 750), s.workArea, QMargins(0, 30, 0, 0));
        ViewSnapshot view(ViewSnapshot::Options { fit.size, Appearance::Light, {}, {} });
        ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Shell"), QStringLiteral("AppView"),
            { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } }))
            << view.problemText().toStdString();
        view.window()->requestActivate();
        view.advance(100);
        const QRectF window(QPointF(0, 0), QSizeF(fit.size));
        // Every item Tab reaches, on each page and in the settings card, lies inside the window.
        auto walk = [&](const QString &where) {
            QSet<QQuickItem *> seen;
            for (int i = 0; i < 80; ++i) {
                QTest::keyClick(view.window(), Qt::Key_Tab);
                view.advance(16);
                QQuickItem *focused = view.window()->activeFocusItem();
                if (!focused || seen.contains(focused))
                    break;
                seen.insert(focused);
                const QRectF r = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
                EXPECT_TRUE(window.adjusted(-1, -1, 1, 1).contains(r))
                    << where.toStdString() << ": " << focused->objectName().toStdString() << " at " << r.x() << ","
                    << r.y() << " " << r.width() << "x" << r.height();
            }
            EXPECT_GT(seen.size(), 3) << where.toStdString();
        };
        for (const char *page : { "home", "history", "dictionary" }) {
            model.dashboard()->select(QString::fromLatin1(page));
            view.advance(100);
            walk(QString::fromLatin1(page));
        }
        model.dashboard()->presentSettings(QStringLiteral("General"));
        view.advance(600);
        EXPECT_TRUE(window.contains(view.geometry(QStringLiteral("settingsCard")))) << "the card is whole";
        walk(QStringLiteral("settings"));
        const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR");
        if (!folder.isEmpty())
            view.grab().save(
                QDir(folder).filePath(QStringLiteral("AppView-%1.png").arg(QString::fromLatin1(s.screen))));
        model.dashboard()->closeSettings();
        view.advance(100);
        EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
    }
}

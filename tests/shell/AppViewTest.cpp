#include "AuthManagerFixture.h"
#include "account/AuthenticationManager.h"
#include "account/EmailAuthViewModel.h"
#include "app/AppInfo.h"
#include "platform/Env.h"
#include "platform/UserDefaults.h"
#include "shell/AppViewModel.h"
#include "support/InMemoryKeychain.h"
#include "support/ManualClock.h"
#include "support/TestEnvironment.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

class AppViewTest : public AuthManagerFixture {
protected:
    AppViewTest() { auth->setInitializingSession(true); }

    void setSignedIn(bool signedIn)
    {
        if (!signedIn) {
            auth->setSession(std::nullopt);
            return;
        }
        AuthSession session;
        session.accessToken = QStringLiteral("token");
        session.expiresAt = 4'000'000'000;
        session.user.id = QUuid::createUuid();
        auth->setSession(session);
    }
};

TEST_F(AppViewTest, ChoosesTheScreenFromTheRestoreTheOnboardingAndTheSession)
{
    setSignedIn(true);
    AppViewModel model(*auth, defaults);
    // Restoring: loading, whatever the onboarding says.
    EXPECT_EQ(model.screen(), AppViewModel::Screen::Loading);
    defaults.set(AppViewModel::onboardingCompletedKey, true);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::Loading);
    defaults.set(AppViewModel::onboardingCompletedKey, false);

    // A session, onboarding not completed: the onboarding.
    auth->setInitializingSession(false);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::Onboarding);
    EXPECT_EQ(model.emailAuthViewModel(), nullptr);

    // Completed: the dashboard; left in the sign-in choice or signed out: the sign-in.
    defaults.set(AppViewModel::onboardingCompletedKey, true);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::Dashboard);
    auth->setAwaitingSignInChoice(true);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::SignIn);
    auth->setAwaitingSignInChoice(false);
    setSignedIn(false);
    EXPECT_EQ(model.screen(), AppViewModel::Screen::SignIn);
}

TEST_F(AppViewTest, EachSwitchToTheSignInMakesAFreshForm)
{
    auth->setInitializingSession(false);
    defaults.set(AppViewModel::onboardingCompletedKey, true);
    AppViewModel model(*auth, defaults);
    ASSERT_EQ(model.screen(), AppViewModel::Screen::SignIn);
    QPointer<EmailAuthViewModel> first = model.emailAuthViewModel();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->step(), EmailAuthStep::SignIn);
    EXPECT_TRUE(first->email().isEmpty());
    first->setEmail(QStringLiteral("ada@example.com"));

    setSignedIn(true);
    EXPECT_EQ(model.emailAuthViewModel(), nullptr);
    setSignedIn(false);
    ASSERT_TRUE(model.emailAuthViewModel());
    EXPECT_NE(model.emailAuthViewModel(), first.data());
    EXPECT_TRUE(model.emailAuthViewModel()->email().isEmpty());
}

struct ScreenCase {
    const char *name;
    bool restoring;
    bool completed;
    bool signedIn;
    const char *item;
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
    auth->setInitializingSession(c.restoring);
    defaults.set(AppViewModel::onboardingCompletedKey, c.completed);
    AppViewModel model(*auth, defaults);
    ViewSnapshot view(ViewSnapshot::Options { QSize(1060, 750), Appearance::Light, {}, {} });
    ASSERT_TRUE(view.load(QStringLiteral("Lirwen.Shell"), QStringLiteral("AppView"),
        { { QStringLiteral("viewModel"), QVariant::fromValue(&model) } }))
        << view.problemText().toStdString();
    view.advance(100);
    EXPECT_TRUE(view.item(QString::fromLatin1(c.item))) << c.item;
    EXPECT_TRUE(view.ok()) << view.problemText().toStdString();
    const QImage image = view.grab();
    EXPECT_EQ(image.size(), QSize(1060, 750));
    const QString folder = qEnvironmentVariable("PELKO_SNAPSHOT_DIR");
    if (!folder.isEmpty())
        image.save(QDir(folder).filePath(QStringLiteral("AppView-%1.png").arg(QString::fromLatin1(c.name))));
}

INSTANTIATE_TEST_SUITE_P(Screens, AppViewScreenTest,
    ::testing::Values(ScreenCase { "loading", true, false, false, "loading" },
        ScreenCase { "onboarding", false, false, true, "onboarding" },
        ScreenCase { "signIn", false, true, false, "signIn" },
        ScreenCase { "dashboard", false, true, true, "dashboard" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

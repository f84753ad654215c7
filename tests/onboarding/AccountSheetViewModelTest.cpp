#include "OnboardingFixture.h"

#include <QSignalSpy>

namespace lirwen::test {

class AccountSheetTest : public OnboardingFixture {
protected:
    AccountSheetViewModel sheet { rig.context() };
};

TEST_F(AccountSheetTest, ClosesOnlyWhenTheUserBecomesSignedIn)
{
    sheet.open();
    rig.signInLocally(true); // a guest is not signed in
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.isOpen());
    signInWithPassword();
    EXPECT_TRUE(waitUntil([&] { return !sheet.isOpen(); }));
    // Opened while signed in: it stays until closed by hand; signing out does not close it.
    sheet.open();
    rig.signOutLocally();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.isOpen());
    sheet.close();
    EXPECT_FALSE(sheet.isOpen());
}

TEST_F(AccountSheetTest, EveryCloseClearsTheErrorAndEveryOpenStartsAFreshScreen)
{
    sheet.open();
    AuthenticationViewModel *first = sheet.authentication();
    first->openEmailEntry();
    rig.auth->setErrorMessage(QStringLiteral("Unable to verify email. Please try again."));
    QSignalSpy errors(rig.auth.get(), &AuthenticationManager::errorMessageChanged);
    sheet.close();
    EXPECT_FALSE(rig.auth->errorMessage());
    sheet.close(); // already clear: no second notice
    EXPECT_EQ(errors.count(), 1);
    sheet.open();
    EXPECT_NE(sheet.authentication(), first);
    EXPECT_TRUE(sheet.authentication()->isSheet());
    EXPECT_FALSE(sheet.authentication()->offersGuest());
    EXPECT_FALSE(sheet.authentication()->isEmailEntryExpanded());
}

// A sign-in still running when the sheet closes finishes against the shared form model and
// the manager alone, and touches nothing of the screen that has gone.
TEST_F(AccountSheetTest, ASignInOutlivesTheSheet)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"), recordedPlatform());
    sheet.open();
    QPointer<AuthenticationViewModel> screen = sheet.authentication();
    screen->openEmailEntry();
    screen->setEmail(QStringLiteral("ada@example.com"));
    screen->submitEmail();
    ASSERT_TRUE(waitUntil([&] { return screen->emailForm() != nullptr; }));
    QPointer<EmailAuthFormController> form = screen->emailForm();
    form->setPassword(QStringLiteral("secret-1"));
    fake.stallNext(QStringLiteral("token"));
    form->signIn();
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    sheet.close();
    sheet.open(); // the old screen goes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull() && form.isNull());
    fake.releaseStalled();
    ASSERT_TRUE(waitUntil([&] { return rig.auth->isSignedIn(); }));
    // The change to signed-in closes the open sheet.
    EXPECT_TRUE(waitUntil([&] { return !rig.auth->isEmailAuthLoading() && !sheet.isOpen(); }));
}

TEST_F(AccountSheetTest, AnEmailCheckOutlivesTheSheet)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"), {}, QStringLiteral("google"));
    sheet.open();
    QPointer<AuthenticationViewModel> screen = sheet.authentication();
    screen->openEmailEntry();
    screen->setEmail(QStringLiteral("ada@example.com"));
    fake.stallNext(QStringLiteral("check-user"));
    screen->submitEmail();
    ASSERT_TRUE(waitUntil([&] { return fake.stalledCount() == 1; }));
    sheet.close();
    sheet.open();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(screen.isNull());
    fake.releaseStalled();
    ASSERT_TRUE(waitUntil([&] { return !rig.auth->isEmailAuthLoading(); }));
    EXPECT_EQ(sheet.authentication()->step(), AuthenticationViewModel::AuthStep::Initial);
}

} // namespace lirwen::test

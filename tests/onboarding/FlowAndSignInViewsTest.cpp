#include "OnboardingFixture.h"
#include "account/AuthorizationManager.h"
#include "snapshots/OnboardingStepsRig.h"
#include "support/snapshot/ImageChecks.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

namespace lirwen::test {

// The views in an offscreen window over the real view models, driven by pointer and keys.
class FlowAndSignInViewsTest : public OnboardingFixture {
protected:
    void open(const QString &type, QObject *viewModel, QSize size = QSize(1060, 750))
    {
        QCoreApplication::processEvents();
        view = std::make_unique<ViewSnapshot>(ViewSnapshot::Options { size });
        QVariantMap properties { { QStringLiteral("viewModel"), QVariant::fromValue(viewModel) } };
        if (type == u"OnboardingView")
            properties.insert(QStringLiteral("stepViews"), QVariant::fromValue(&steps.steps));
        ASSERT_TRUE(view->load(QStringLiteral("Lirwen.Onboarding"), type, properties))
            << view->problemText().toStdString();
        view->window()->requestActivate();
        view->advance(100);
    }
    void key(int key)
    {
        QTest::keyClick(view->window(), Qt::Key(key), Qt::NoModifier);
        view->advance(50);
        QCoreApplication::processEvents();
    }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(view->window(), c.toLatin1());
        view->advance(50);
    }
    QQuickItem *focused() const { return view->window()->activeFocusItem(); }
    // The flow at the all-set screen of a guest, its account sheet opened by "Sign up free".
    std::unique_ptr<OnboardingViewModel> openAllSetSheet()
    {
        rig.signInLocally(true);
        auto flow = makeFlow(OnboardingStep::LearnEmail);
        flow->goToNextStep();
        open(QStringLiteral("OnboardingView"), flow.get());
        EXPECT_TRUE(view->click(QStringLiteral("signUpFreeButton")));
        view->advance(300);
        EXPECT_TRUE(flow->accountSheet()->isOpen());
        return flow;
    }

    OnboardingStepsRig steps { rig, clock };
    std::unique_ptr<ViewSnapshot> view;
};

// One field whose echo mode switches: the text survives each switch, copy gives nothing while
// masked, and no second field holds the text in clear.
TEST_F(FlowAndSignInViewsTest, ThePasswordFieldMasksOneField)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret-1"));
    AuthenticationViewModel screen(rig.context(), false, [] {});
    screen.openEmailEntry();
    screen.setEmail(QStringLiteral("ada@example.com"));
    screen.submitEmail();
    ASSERT_TRUE(waitUntil([&] { return screen.emailForm() != nullptr; }));
    open(QStringLiteral("AuthenticationView"), &screen, QSize(720, 760));
    QQuickItem *input = view->item(QStringLiteral("signInPasswordInput"));
    ASSERT_TRUE(input);
    ASSERT_EQ(focused(), input); // the caret is in the password on entry
    type(QStringLiteral("hunter22"));
    EXPECT_EQ(screen.emailModel().password(), QStringLiteral("hunter22"));
    EXPECT_EQ(input->property("echoMode").toInt(), 2); // TextInput.Password
    EXPECT_TRUE(input->property("inputMethodHints").toInt() & Qt::ImhHiddenText);

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QMetaObject::invokeMethod(input, "selectAll");
    QMetaObject::invokeMethod(input, "copy");
    QMetaObject::invokeMethod(input, "cut");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(input->property("text").toString(), QStringLiteral("hunter22"));

    // The only text fields of the form: the password (the address is a display field).
    int textInputs = 0;
    for (QQuickItem *item : view->root()->findChildren<QQuickItem *>())
        if (item->inherits("QQuickTextInput") && item->isVisible())
            ++textInputs;
    EXPECT_EQ(textInputs, 1);

    for (const int echo : { 0, 2, 0 }) {
        ASSERT_TRUE(view->click(QStringLiteral("signInPasswordEye")));
        view->advance(50);
        EXPECT_EQ(input->property("echoMode").toInt(), echo);
        EXPECT_EQ(input->property("text").toString(), QStringLiteral("hunter22"));
        QQuickItem *eye = view->item(QStringLiteral("signInPasswordEye"));
        EXPECT_EQ(eye->property("text").toString(),
            echo == 0 ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    }
    EXPECT_FALSE(input->property("inputMethodHints").toInt() & Qt::ImhHiddenText);
    EXPECT_TRUE(input->property("inputMethodHints").toInt() & Qt::ImhSensitiveData);
}

// The sign-up fields' focused outline goes with the caret: Tab from the name lights the
// password's, and Tab on to its eye button puts it out.
TEST_F(FlowAndSignInViewsTest, TheSignUpOutlineFollowsTheCaret)
{
    AuthenticationViewModel screen(rig.context(), false, [] {});
    screen.openEmailEntry();
    screen.setEmail(QStringLiteral("new@example.com"));
    screen.submitEmail();
    ASSERT_TRUE(waitUntil([&] { return screen.emailForm() != nullptr; }));
    open(QStringLiteral("AuthenticationView"), &screen, QSize(720, 860));
    auto outline = [&](const char *field) {
        QQuickItem *item = view->item(QString::fromLatin1(field) + QStringLiteral("Outline"));
        EXPECT_TRUE(item) << field;
        return item ? item->property("border").value<QObject *>()->property("color").value<QColor>() : QColor();
    };
    ASSERT_EQ(focused(), view->item(QStringLiteral("fullNameFieldInput")));
    const QColor lit = outline("fullNameField");
    const QColor plain = outline("signUpPassword");
    ASSERT_NE(lit, plain);
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), view->item(QStringLiteral("signUpPasswordInput")));
    EXPECT_EQ(outline("signUpPassword"), lit);
    EXPECT_EQ(outline("fullNameField"), plain);
    key(Qt::Key_Tab);
    ASSERT_EQ(focused(), view->item(QStringLiteral("signUpPasswordEye")));
    EXPECT_EQ(outline("signUpPassword"), plain) << "the outline stayed after the caret left";
}

TEST_F(FlowAndSignInViewsTest, TypedCapitalsAndBlanksShowNormalisedAndFiveCharactersDoNotSubmit)
{
    fake.addUser(QStringLiteral("ada@example.com"), QStringLiteral("secret"), recordedPlatform());
    AuthenticationViewModel screen(rig.context(), false, [] {});
    open(QStringLiteral("AuthenticationView"), &screen, QSize(720, 860));
    ASSERT_TRUE(view->click(QStringLiteral("emailOption")));
    view->advance(50);
    ASSERT_EQ(focused(), view->item(QStringLiteral("emailEntryFieldInput")));
    type(QStringLiteral(" Ada@Example.COM "));
    EXPECT_EQ(view->item(QStringLiteral("emailEntryFieldInput"))->property("text").toString(),
        QStringLiteral("ada@example.com"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        view->advance(16);
        return screen.emailForm() != nullptr && view->item(QStringLiteral("signInPasswordInput"));
    }));
    view->advance(50);
    EXPECT_EQ(view->item(QStringLiteral("signInTitle"))->property("text").toString(), QStringLiteral("Welcome back"));
    ASSERT_EQ(focused(), view->item(QStringLiteral("signInPasswordInput")));
    type(QStringLiteral("secre"));
    key(Qt::Key_Return);
    EXPECT_TRUE(fake.requests(QStringLiteral("token")).isEmpty());
    type(QStringLiteral("t"));
    key(Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return rig.auth->isSignedIn(); }));
    EXPECT_EQ(rig.defaults.stringValue(AuthenticationViewModel::lastLoginMethodKey), QStringLiteral("email"));
}

// "Sign up free" opens a sheet with the address of the last e-mail sign-in entered; a click
// outside the sheet keeps it and what was typed.
TEST_F(FlowAndSignInViewsTest, TheAllSetSheetRestoresTheLastEmailAndOutlivesAClickOutside)
{
    rig.defaults.set(AuthenticationViewModel::lastLoginMethodKey, QStringLiteral("email"));
    rig.defaults.set(AuthenticationViewModel::lastLoginEmailKey, QStringLiteral("ada@example.com"));
    const auto flow = openAllSetSheet();
    ASSERT_TRUE(flow->accountSheet()->isOpen());
    EXPECT_TRUE(flow->accountSheet()->authentication()->isEmailEntryExpanded());
    QQuickItem *field = view->item(QStringLiteral("emailEntryFieldInput"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("ada@example.com"));
    ASSERT_TRUE(view->click(QStringLiteral("emailEntryFieldInput")));
    key(Qt::Key_End);
    type(QStringLiteral(".uk"));
    view->click(QPointF(8, 8));
    view->advance(300);
    EXPECT_TRUE(flow->accountSheet()->isOpen());
    EXPECT_EQ(flow->accountSheet()->authentication()->email(), QStringLiteral("ada@example.com.uk"));
}

// Return in the account sheet over the all-set screen belongs to the sheet's form; with the
// sheet closed it presses "Finish".
TEST_F(FlowAndSignInViewsTest, ReturnInTheSheetNeverFinishesOnboarding)
{
    const auto flow = openAllSetSheet();
    ASSERT_TRUE(flow->accountSheet()->isOpen());
    const QRectF sheet = view->geometry(QStringLiteral("accountSheetBackground"));
    EXPECT_EQ(sheet.size(), QSizeF(520, 640));
    ASSERT_TRUE(view->click(QStringLiteral("emailOption")));
    view->advance(50);
    type(QStringLiteral("ada@example"));
    key(Qt::Key_Return); // an invalid address: nothing at all
    key(Qt::Key_Return);
    EXPECT_FALSE(rig.defaults.contains(AuthorizationManager::onboardingCompletedSetting.key()));
    EXPECT_TRUE(flow->accountSheet()->isOpen());

    rig.auth->setErrorMessage(QStringLiteral("Please enter a valid email address."));
    key(Qt::Key_Escape);
    view->advance(300);
    EXPECT_FALSE(flow->accountSheet()->isOpen());
    EXPECT_FALSE(rig.auth->errorMessage());
    key(Qt::Key_Return);
    EXPECT_EQ(rig.defaults.boolValue(AuthorizationManager::onboardingCompletedSetting.key()), true);
}

TEST_F(FlowAndSignInViewsTest, FinishStaysWithinItsWidthAndTheBadgeOverhangsItsOption)
{
    rig.signInLocally(false);
    auto flow = makeFlow(OnboardingStep::LearnEmail);
    flow->goToNextStep();
    open(QStringLiteral("OnboardingView"), flow.get());
    EXPECT_EQ(view->geometry(QStringLiteral("finishButton")).width(), 400);
    EXPECT_EQ(view->geometry(QStringLiteral("finishButton")).bottom(), 750 - 60);
    EXPECT_FALSE(view->item(QStringLiteral("signUpFreeButton"))->isVisible());

    rig.defaults.set(AuthenticationViewModel::lastLoginMethodKey, QStringLiteral("apple"));
    AuthenticationViewModel screen(rig.context(), false, [] {});
    open(QStringLiteral("AuthenticationView"), &screen, QSize(720, 860));
    const QRectF apple = view->geometry(QStringLiteral("appleOption"));
    QRectF badge;
    int badges = 0;
    for (QQuickItem *item : view->namedItems())
        if (item->objectName() == QLatin1String("lastUsedBadge") && item->isVisible()) {
            badge = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            ++badges;
        }
    ASSERT_EQ(badges, 1);
    EXPECT_EQ(badge.right(), apple.right() + 6);
    EXPECT_EQ(badge.top(), apple.top() - 6);
    EXPECT_TRUE(colorAt(view->grab(), badge.center().toPoint() + QPoint(int(badge.width() / 2) - 3, 0),
        QColor(QStringLiteral("#e0ebff")), 8));
}

TEST_F(FlowAndSignInViewsTest, TabReachesEveryControlInReadingOrderAndSpacePresses)
{
    AuthenticationViewModel screen(rig.context(), false, [] {});
    open(QStringLiteral("AuthenticationView"), &screen, QSize(720, 860));
    QStringList order;
    for (int i = 0; i < 7; ++i) {
        key(Qt::Key_Tab);
        order << (focused() ? focused()->objectName() : QString());
    }
    EXPECT_EQ(order,
        (QStringList {
            "googleOption", "appleOption", "emailOption", "guestOption", "termsLink", "privacyLink", "googleOption" }));
    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab);
    ASSERT_EQ(focused()->objectName(), QStringLiteral("termsLink"));
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    EXPECT_EQ(rig.opener.opened(),
        (QList<QUrl> {
            QUrl(QStringLiteral("https://pelko.app/terms")), QUrl(QStringLiteral("https://pelko.app/privacy")) }));
}

TEST_F(FlowAndSignInViewsTest, TheBarKeepsItsPlaceAndFillsByItsSegments)
{
    rig.signInLocally(true);
    rig.setGrants(true, false);
    auto flow = makeFlow(OnboardingStep::Permissions);
    open(QStringLiteral("OnboardingView"), flow.get());
    const QRectF onPermissions = view->geometry(QStringLiteral("onboardingProgressBar"));
    EXPECT_EQ(view->item(QStringLiteral("onboardingBackButton"))->opacity(), 0);
    const QRectF track = view->geometry(QStringLiteral("progressTrack_permissions"));
    EXPECT_EQ(track.height(), 3);
    EXPECT_NEAR(view->geometry(QStringLiteral("progressFill_permissions")).width(), track.width() / 3, 0.5);
    EXPECT_EQ(view->geometry(QStringLiteral("progressFill_setup")).width(), 0);
    flow->goToNextStep();
    view->advance(1500); // the spring settles
    EXPECT_EQ(view->geometry(QStringLiteral("onboardingProgressBar")), onPermissions);
    EXPECT_EQ(view->item(QStringLiteral("onboardingBackButton"))->opacity(), 1);
    EXPECT_NEAR(view->geometry(QStringLiteral("progressFill_permissions")).width(), track.width() * 2 / 3, 0.5);
    EXPECT_TRUE(colorAt(view->grab(), view->geometry(QStringLiteral("progressFill_permissions")).center().toPoint(),
        QColor(QStringLiteral("#007AFF")), 8));
}

TEST_F(FlowAndSignInViewsTest, TheColumnScrollsOnlyWhenItDoesNotFit)
{
    for (const int height : { 860, 480 }) {
        AuthenticationViewModel screen(rig.context(), height == 860, [] {});
        open(QStringLiteral("AuthenticationView"), &screen, QSize(720, height));
        EXPECT_EQ(view->item(QStringLiteral("signInScrollBar"))->isVisible(), height == 480) << height;
        EXPECT_EQ(view->item(QStringLiteral("signInScroll"))->property("interactive").toBool(), height == 480);
        // The sheet form offers no guest start.
        EXPECT_EQ(view->item(QStringLiteral("guestOption"))->isVisible(), height != 860);
    }
}

TEST_F(FlowAndSignInViewsTest, TheSheetOpensAgainAfterEscapeAndTheCloseButton)
{
    rig.signInLocally(true);
    auto flow = makeFlow(OnboardingStep::LearnEmail);
    flow->goToNextStep();
    open(QStringLiteral("OnboardingView"), flow.get());
    QQuickItem *background = nullptr;
    for (int round = 0; round < 3; ++round) {
        flow->openAccountSheet();
        view->advance(300);
        background = view->item(QStringLiteral("accountSheetBackground"));
        ASSERT_TRUE(background && background->isVisible()) << round;
        if (round == 0) {
            key(Qt::Key_Escape);
        } else {
            ASSERT_TRUE(view->click(QStringLiteral("accountSheetClose")));
        }
        view->advance(300);
        EXPECT_FALSE(flow->accountSheet()->isOpen()) << round;
        background = view->item(QStringLiteral("accountSheetBackground"));
        EXPECT_TRUE(!background || !background->isVisible()) << round;
    }
}

} // namespace lirwen::test

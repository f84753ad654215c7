#include "onboarding/ShortcutSetupViewModel.h"
#include "shortcuts/ShortcutViewModel.h"
#include "snapshots/ShortcutViewRig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using M = ModifierKey;

namespace {

// X keycodes of the fake key source.
constexpr int altR = 108, altL = 64, shiftL = 50, keyK = 45;

QList<bool> lit(const ShortcutSetupViewModel &model)
{
    QList<bool> out;
    for (const QVariant &cap : model.shortcutView()->caps())
        out << cap.toMap().value(QStringLiteral("active")).toBool();
    return out;
}

class ShortcutSetupTest : public ::testing::Test {
protected:
    ShortcutSetupTest() { rig.monitor.tearDownTap(); }

    ShortcutViewRig rig;
};

TEST_F(ShortcutSetupTest, HeldRightOptionLightsItsCapAndLeftOptionNothing)
{
    ShortcutSetupViewModel model(rig.monitor, rig.views);
    model.appeared();
    EXPECT_TRUE(rig.monitor.isTapRunning());
    EXPECT_EQ(lit(model), QList<bool> { false });
    rig.source.press(altL);
    EXPECT_EQ(lit(model), QList<bool> { false });
    EXPECT_TRUE(model.pressedModifiers().contains(M::LeftOption)); // tracked, not drawn
    rig.source.release(altL);
    rig.source.press(altR);
    EXPECT_EQ(lit(model), QList<bool> { true });
    rig.source.press(keyK);
    EXPECT_EQ(lit(model), QList<bool> { true });
    EXPECT_TRUE(model.pressedKeys().contains(40)); // K as the program numbers it
    rig.source.release(altR);
    EXPECT_EQ(lit(model), QList<bool> { false });
}

TEST_F(ShortcutSetupTest, TwoKeyShortcutDarkensOnlyTheReleasedCap)
{
    rig.store.save({ std::nullopt, { M::RightOption, M::LeftShift } }, ShortcutName::dictation());
    ShortcutSetupViewModel model(rig.monitor, rig.views);
    model.appeared();
    rig.source.press(altR);
    rig.source.press(shiftL);
    EXPECT_EQ(lit(model), (QList<bool> { true, true }));
    rig.source.release(shiftL);
    // Right Option is drawn before Left Shift.
    EXPECT_EQ(lit(model), (QList<bool> { true, false }));
}

TEST_F(ShortcutSetupTest, KeysUnderTheModalAreIgnoredAndEveryChangeDarkens)
{
    ShortcutSetupViewModel model(rig.monitor, rig.views);
    model.appeared();
    rig.source.press(altR);
    ASSERT_EQ(lit(model), QList<bool> { true });
    model.changeShortcutTapped();
    EXPECT_EQ(lit(model), QList<bool> { false });
    rig.source.release(altR);
    rig.source.press(altR);
    EXPECT_EQ(lit(model), QList<bool> { false });
    EXPECT_TRUE(model.pressedModifiers().empty());
    model.setShortcutChangePresented(false);
    EXPECT_EQ(lit(model), QList<bool> { false }); // until the next key
    rig.source.release(altR);
    rig.source.press(altR);
    EXPECT_EQ(lit(model), QList<bool> { true });
}

TEST_F(ShortcutSetupTest, AChangeInTheModalShowsAtOnce)
{
    ShortcutSetupViewModel model(rig.monitor, rig.views);
    model.appeared();
    model.changeShortcutTapped();
    rig.store.save({ std::nullopt, { M::RightCommand } }, ShortcutName::dictation());
    ASSERT_EQ(model.shortcutView()->capList().size(), 1);
    EXPECT_EQ(model.shortcutView()->displayedShortcut().modifiers, ModifierSet { M::RightCommand });
}

TEST_F(ShortcutSetupTest, LeavingStopsTheTapOnlyWithoutTheCoordinator)
{
    for (const bool coordinatorRunning : { false, true }) {
        if (coordinatorRunning)
            rig.monitor.setEventHandler({ [](const ShortcutKeyEvent &) { return false; }, [] {} });
        ShortcutSetupViewModel model(rig.monitor, rig.views);
        model.appeared();
        rig.source.press(altR);
        model.disappeared();
        EXPECT_FALSE(rig.monitor.hasKeyStateObserver());
        EXPECT_EQ(rig.monitor.isTapRunning(), coordinatorRunning);
        EXPECT_TRUE(model.pressedModifiers().empty());
        rig.source.release(altR);
    }
}

// The observer goes with the model even when the step was never hidden.
TEST_F(ShortcutSetupTest, DestroyedWithoutLeavingThenAKey)
{
    auto model = std::make_unique<ShortcutSetupViewModel>(rig.monitor, rig.views);
    model->appeared();
    model.reset();
    EXPECT_FALSE(rig.monitor.hasKeyStateObserver());
    EXPECT_FALSE(rig.monitor.isTapRunning());
    rig.monitor.startTap();
    rig.source.press(altR);
    rig.source.release(altR);
}

TEST_F(ShortcutSetupTest, RecommendationBreaksBetweenWords)
{
    ShortcutSetupViewModel model(rig.monitor, rig.views);
    EXPECT_EQ(
        model.recommendationWords(), (QStringList { "key", "at", "the", "bottom", "right", "of", "the", "keyboard." }));
    EXPECT_EQ(model.recommendedCap().value(QStringLiteral("isModifier")).toBool(), true);
    EXPECT_EQ(model.recommendedCap().value(QStringLiteral("label")).toString(), "Right Alt");
}

const QString rightCtrlReason = QStringLiteral(
    "Right Alt is AltGr on this keyboard layout and types characters, so Pelko recommends Right Ctrl.");

TEST_F(ShortcutSetupTest, WhereRightAltIsAltGrItRecommendsRightCtrlAndSaysWhyForAStoredRightAlt)
{
    rig.store.save({ std::nullopt, { M::RightOption } }, ShortcutName::dictation());
    ShortcutSetupViewModel model(rig.monitor, rig.views);
    EXPECT_EQ(model.altGrNotice(), QString());
    QSignalSpy cap(&model, &ShortcutSetupViewModel::layoutChanged);
    rig.layout.altGr = true;
    rig.notifications.post(Notifications::keyboardLayoutDidChange);
    EXPECT_EQ(cap.count(), 1);
    EXPECT_EQ(model.recommendedCap().value(QStringLiteral("label")).toString(), "Right Ctrl");
    EXPECT_EQ(model.altGrNotice(),
        QString::fromUtf8("Right Alt is AltGr on this keyboard layout and types characters: "
                          "choose another key with \u201CNo, change shortcut\u201D."));
    // Changed in the modal to the recommendation: the line says why it is the one.
    rig.store.save({ std::nullopt, { M::RightControl } }, ShortcutName::dictation());
    EXPECT_EQ(model.altGrNotice(), rightCtrlReason);
    // Another key altogether: nothing to explain.
    rig.store.save({ std::nullopt, { M::RightShift } }, ShortcutName::dictation());
    EXPECT_EQ(model.altGrNotice(), QString());
}

// A new user on an AltGr layout is offered Right Ctrl, with the reason beside it; back on a
// layout without AltGr the line goes.
TEST_F(ShortcutSetupTest, WhereRightAltIsAltGrTheDefaultRightCtrlSaysWhy)
{
    rig.layout.altGr = true;
    ShortcutSetupViewModel model(rig.monitor, rig.views);
    EXPECT_EQ(model.recommendedCap().value(QStringLiteral("label")).toString(), "Right Ctrl");
    EXPECT_EQ(model.altGrNotice(), rightCtrlReason);
    rig.layout.altGr = false;
    rig.notifications.post(Notifications::keyboardLayoutDidChange);
    EXPECT_EQ(model.altGrNotice(), QString());
}

} // namespace

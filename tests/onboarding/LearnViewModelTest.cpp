#include "account/AuthorizationManager.h"
#include "snapshots/LearnRig.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using Status = DictationProcessingStatus;

namespace {

struct NameCase {
    const char *full;
    const char *first;
};

class FirstNames : public ::testing::TestWithParam<NameCase> { };

TEST_P(FirstNames, FirstWordOrThere)
{
    EXPECT_EQ(LearnViewModel::firstName(QString::fromUtf8(GetParam().full)), QString::fromUtf8(GetParam().first));
}

INSTANTIATE_TEST_SUITE_P(Names, FirstNames,
    ::testing::Values(NameCase { "Jo Example", "Jo" }, NameCase { "Jo", "Jo" }, NameCase { "", "there" },
        NameCase { "  \t\n ", "there" }, NameCase { "  Ana\tMaria Lopez ", "Ana" }, NameCase { "Zoë", "Zoë" }));

TEST(LearnStep, AppearingTurnsTheShortcutsOnOnceAndTakesTheBaseline)
{
    LearnRig rig;
    rig.addDictation();
    LearnViewModel &model = rig.make();
    model.appeared();
    EXPECT_TRUE(rig.shortcuts.shortcutsEnabled());
    EXPECT_EQ(rig.shortcuts.installs, 1);
    EXPECT_FALSE(model.currentTried()); // the item before appearing is not a practice
    EXPECT_FALSE(rig.emailDemoActive);

    LearnRig running;
    running.shortcuts.setShortcutsEnabled(true);
    running.make().appeared();
    EXPECT_EQ(running.shortcuts.installs, 0);
}

TEST(LearnStep, OnlyFinishedDictationsOnADemoStepCountAndOnce)
{
    LearnRig rig;
    LearnViewModel &model = rig.make();
    model.appeared();
    QSignalSpy tried(&model, &LearnViewModel::triedChanged);
    rig.addDictation(Status::Processing);
    EXPECT_FALSE(model.currentTried());
    rig.addDictation(Status::Failed); // a failed dictation is still a practice
    EXPECT_TRUE(model.currentTried());
    EXPECT_EQ(tried.count(), 1);
    rig.addDictation();
    EXPECT_EQ(tried.count(), 1);
    EXPECT_TRUE(model.isTried(LearnViewModel::learnMessage));
    EXPECT_FALSE(model.isTried(LearnViewModel::learnEmail));
    EXPECT_FALSE(model.tooltipVisible()); // gone for good once the message is dictated
}

TEST(LearnStep, AFallingCountKeepsTheBaseline)
{
    LearnRig rig;
    rig.addDictation();
    rig.addDictation();
    LearnViewModel &model = rig.make();
    model.appeared();
    runTask(rig.history.removeItem(rig.history.items().first().id));
    EXPECT_FALSE(model.currentTried());
    rig.addDictation(); // back to the baseline: nothing new
    EXPECT_FALSE(model.currentTried());
    rig.addDictation();
    EXPECT_TRUE(model.currentTried());
}

TEST(LearnStep, DictationOnTheListStepEnablesNothing)
{
    LearnRig rig;
    LearnViewModel &model = rig.make(LearnViewModel::learnList);
    model.appeared();
    rig.addDictation();
    EXPECT_FALSE(model.currentTried());
    QSignalSpy next(&model, &LearnViewModel::nextStepRequested);
    model.continueTapped();
    EXPECT_EQ(next.count(), 0);
    model.skipTapped();
    EXPECT_EQ(next.count(), 1);
    EXPECT_FALSE(model.showsEmailCard());
}

TEST(LearnStep, EmailStepSetsTheFlagAndTheFocusAfterTheUpdate)
{
    LearnRig rig;
    LearnViewModel &model = rig.make();
    model.appeared();
    model.setFocusedField(LearnViewModel::learnMessage);
    EXPECT_FALSE(model.tooltipVisible());
    model.setOnboardingStep(LearnViewModel::learnEmail);
    EXPECT_TRUE(rig.emailDemoActive);
    EXPECT_EQ(model.focusedField(), LearnViewModel::learnMessage); // deferred to after the update
    QCoreApplication::processEvents();
    EXPECT_EQ(model.focusedField(), LearnViewModel::learnEmail);
    EXPECT_EQ(model.heading(), "Pelko punctuates, formats, and fixes mistake.");
    EXPECT_EQ(model.leadText(), "You can double-tap");

    model.setOnboardingStep(LearnViewModel::learnMessage);
    EXPECT_FALSE(rig.emailDemoActive);
    EXPECT_EQ(model.focusedField(), QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(model.focusedField(), QString());
}

TEST(LearnStep, TriedStaysWhenGoingBack)
{
    LearnRig rig;
    LearnViewModel &model = rig.make();
    model.appeared();
    rig.addDictation();
    model.setOnboardingStep(LearnViewModel::learnEmail);
    EXPECT_FALSE(model.currentTried());
    model.setOnboardingStep(LearnViewModel::learnMessage);
    EXPECT_TRUE(model.currentTried());
}

TEST(LearnStep, LeavingBeforeCompletionTurnsOffAndResets)
{
    for (const bool completed : { false, true }) {
        LearnRig rig;
        LearnViewModel &model = rig.make(LearnViewModel::learnEmail);
        model.appeared();
        EXPECT_TRUE(rig.emailDemoActive);
        if (completed)
            rig.defaults.set(AuthorizationManager::onboardingCompletedSetting.key(), true);
        model.disappeared();
        EXPECT_FALSE(rig.emailDemoActive);
        EXPECT_EQ(rig.shortcuts.shortcutsEnabled(), completed);
        EXPECT_EQ(rig.shortcuts.removals, completed ? 0 : 1);
        EXPECT_EQ(rig.resets, completed ? 0 : 1);
    }
}

TEST(LearnStep, PlaceholdersNameTheShortcutAndTheUser)
{
    LearnRig rig;
    rig.userName.name = QStringLiteral("Jo Example");
    LearnViewModel &model = rig.make();
    EXPECT_EQ(model.composePlaceholder(), "Hold down on Right Alt and start speaking...");
    rig.store.save({ Key { 40 }, { ModifierKey::LeftControl, ModifierKey::LeftShift } }, ShortcutName::dictation());
    EXPECT_EQ(model.composePlaceholder(), "Hold down on Left Ctrl + Left Shift + K and start speaking...");
    EXPECT_TRUE(model.emailPlaceholder().endsWith(QStringLiteral("\n\nBest,\nJo")));
    EXPECT_TRUE(model.emailPlaceholder().contains(
        QStringLiteral("Can we meet tomorrow at 9 am, actually no 10 am to discuss the new project?")));
}

TEST(LearnStep, UnreadableStoredShortcutNamesTheDefault)
{
    for (const QVariant &stored : { QVariant(QByteArray("{not json")), QVariant(QStringLiteral("[]")), QVariant(7) }) {
        LearnRig rig;
        rig.defaults.set(QStringLiteral("shortcut.dictation"), stored);
        EXPECT_EQ(rig.make().composePlaceholder(), "Hold down on Right Alt and start speaking...");
    }
}

} // namespace

#include "app/ShowInDockManager.h"
#include "app/ShowInMenuBarManager.h"
#include "platform/UserDefaults.h"
#include "support/FakeActivationPolicy.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

using namespace lirwen;
using lirwen::test::FakeActivationPolicy;
using Policy = ActivationPolicy::Policy;

namespace {

class WrittenKeys {
public:
    explicit WrittenKeys(UserDefaults &defaults)
    {
        QObject::connect(&defaults, &UserDefaults::valueChanged, &m_context, [this](const QString &k) { keys << k; });
    }
    QStringList keys;

private:
    QObject m_context;
};

} // namespace

TEST(VisibilityManagersTest, FirstLaunchShowsBothAndWritesNothing)
{
    UserDefaults defaults;
    FakeActivationPolicy policy;
    const ShowInDockManager dock(defaults, policy);
    const ShowInMenuBarManager menuBar(defaults);
    EXPECT_TRUE(dock.showInDock());
    EXPECT_TRUE(menuBar.showInMenuBar());
    EXPECT_TRUE(defaults.keys().isEmpty());
}

TEST(VisibilityManagersTest, ReadTheStoredValueOnceWithTheLooseBooleanReading)
{
    const std::pair<QVariant, bool> stored[] = { { false, false }, { true, true }, { 0, false },
        { QStringLiteral("NO"), false }, { QStringLiteral("yes"), true }, { QVariantMap(), false } };
    for (const auto &[value, expected] : stored) {
        UserDefaults defaults;
        defaults.set(ShowInDockManager::key, value);
        defaults.set(ShowInMenuBarManager::key, value);
        FakeActivationPolicy policy;
        const ShowInDockManager dock(defaults, policy);
        const ShowInMenuBarManager menuBar(defaults);
        EXPECT_EQ(dock.showInDock(), expected) << value.toString().toStdString();
        EXPECT_EQ(menuBar.showInMenuBar(), expected);
        // Never read again: the in-memory value stays the truth.
        defaults.set(ShowInDockManager::key, !expected);
        EXPECT_EQ(dock.showInDock(), expected);
    }
}

TEST(VisibilityManagersTest, EveryAssignmentWritesAndOnlyAChangeNotifies)
{
    UserDefaults defaults;
    FakeActivationPolicy policy;
    ShowInDockManager dock(defaults, policy);
    ShowInMenuBarManager menuBar(defaults);
    QSignalSpy dockChanged(&dock, &ShowInDockManager::showInDockChanged);
    QSignalSpy menuBarChanged(&menuBar, &ShowInMenuBarManager::showInMenuBarChanged);
    WrittenKeys written(defaults);

    dock.setShowInDock(true);
    menuBar.setShowInMenuBar(true);
    EXPECT_EQ(dockChanged.count(), 0);
    EXPECT_EQ(menuBarChanged.count(), 0);
    EXPECT_EQ(written.keys, (QStringList { ShowInDockManager::key, ShowInMenuBarManager::key }));
    EXPECT_EQ(defaults.boolValue(ShowInDockManager::key), true);

    dock.setShowInDock(false);
    menuBar.setShowInMenuBar(false);
    EXPECT_EQ(dockChanged.count(), 1);
    EXPECT_EQ(menuBarChanged.count(), 1);
    EXPECT_EQ(defaults.boolValue(ShowInDockManager::key), false);
    EXPECT_EQ(defaults.boolValue(ShowInMenuBarManager::key), false);
    // Setting a policy is the caller's next step, not the assignment's.
    EXPECT_TRUE(policy.changes.isEmpty());
}

TEST(VisibilityManagersTest, AStoredFalseGivesTheAccessoryPolicyAndASecondCallDoesNothing)
{
    UserDefaults defaults;
    defaults.set(ShowInDockManager::key, false);
    FakeActivationPolicy policy;
    ShowInDockManager dock(defaults, policy);
    dock.applyActivationPolicy();
    dock.applyActivationPolicy();
    EXPECT_EQ(policy.changes, QList<Policy> { Policy::Accessory });
    EXPECT_TRUE(policy.activations.isEmpty()); // not active: nothing activated
}

TEST(VisibilityManagersTest, HidingWhileActiveBringsTheKeyWindowBackNowAndAfterThisTurn)
{
    UserDefaults defaults;
    FakeActivationPolicy policy;
    QWindow window;
    policy.active = true;
    policy.key = &window;
    ShowInDockManager dock(defaults, policy);
    dock.setShowInDock(false);
    dock.applyActivationPolicy();
    EXPECT_EQ(policy.changes, QList<Policy> { Policy::Accessory });
    ASSERT_EQ(policy.activations.size(), 1);
    EXPECT_EQ(policy.activations[0], &window);
    QCoreApplication::processEvents();
    ASSERT_EQ(policy.activations.size(), 2);
    EXPECT_EQ(policy.activations[1], &window);

    // Active without a key window: the application alone is activated.
    policy.key = nullptr;
    dock.setShowInDock(true);
    dock.applyActivationPolicy();
    QCoreApplication::processEvents();
    ASSERT_EQ(policy.activations.size(), 4);
    EXPECT_EQ(policy.activations[3], nullptr);
}

TEST(VisibilityManagersTest, ARefusedChangeKeepsTheChoiceAndTheNextCallTriesAgain)
{
    UserDefaults defaults;
    FakeActivationPolicy policy;
    policy.refuses = true;
    policy.active = true;
    ShowInDockManager dock(defaults, policy);
    dock.setShowInDock(false);
    dock.applyActivationPolicy();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dock.showInDock());
    EXPECT_EQ(policy.policy, Policy::Regular);
    EXPECT_TRUE(policy.activations.isEmpty());

    policy.refuses = false;
    dock.applyActivationPolicy();
    EXPECT_EQ(policy.refusedChanges, 1);
    EXPECT_EQ(policy.changes, QList<Policy> { Policy::Accessory });
}

TEST(VisibilityManagersTest, AWindowGoneBeforeTheSecondPassIsNotActivated)
{
    UserDefaults defaults;
    FakeActivationPolicy policy;
    auto window = std::make_unique<QWindow>();
    policy.active = true;
    policy.key = window.get();
    ShowInDockManager dock(defaults, policy);
    dock.setShowInDock(false);
    dock.applyActivationPolicy();
    window.reset();
    QCoreApplication::processEvents();
    ASSERT_EQ(policy.activations.size(), 2);
    EXPECT_EQ(policy.activations[1], nullptr);
}

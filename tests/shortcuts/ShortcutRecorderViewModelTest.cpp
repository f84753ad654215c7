#include "shortcuts/ShortcutRecorderViewModel.h"

#include "snapshots/ShortcutViewRig.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using M = ModifierKey;

namespace {

constexpr int altR = 108, controlL = 37, keyA = 38, keyK = 45;

Shortcut keys(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) };
}

class RecorderViewModelTest : public testing::Test {
protected:
    std::unique_ptr<ShortcutRecorderViewModel> make(const ShortcutName &name, bool autoStart = false)
    {
        return std::make_unique<ShortcutRecorderViewModel>(name, rig.monitor, rig.store, rig.layout, autoStart);
    }
    ShortcutViewRig rig;
};

TEST_F(RecorderViewModelTest, TheResetButtonShowsWhileTheStoredShortcutIsNotTheDefault)
{
    auto model = make(ShortcutName::dictation());
    EXPECT_FALSE(model->showsResetButton());
    QList<std::optional<Shortcut>> reported;
    QObject::connect(model.get(), &ShortcutRecorderViewModel::storedShortcutReported,
        [&](const std::optional<Shortcut> &shortcut) { reported << shortcut; });
    model->beginRecording();
    rig.source.press(controlL);
    rig.source.press(keyK);
    EXPECT_TRUE(model->showsResetButton());
    model->resetToDefault();
    EXPECT_FALSE(model->showsResetButton());
    EXPECT_EQ(reported, (QList<std::optional<Shortcut>> { keys({ M::LeftControl }, 40), keys({ M::RightOption }) }));
}

TEST_F(RecorderViewModelTest, ANameWithoutDefaultShowsNoShortcutAndResetRemovesIt)
{
    auto model = make(ShortcutName::showLastQuickFix());
    EXPECT_FALSE(model->hasStoredShortcut());
    EXPECT_FALSE(model->showsResetButton());
    rig.store.save(keys({ M::LeftControl }, 40), ShortcutName::showLastQuickFix());
    auto stored = make(ShortcutName::showLastQuickFix());
    EXPECT_TRUE(stored->showsResetButton());
    QList<std::optional<Shortcut>> reported;
    QObject::connect(stored.get(), &ShortcutRecorderViewModel::storedShortcutReported,
        [&](const std::optional<Shortcut> &shortcut) { reported << shortcut; });
    stored->resetToDefault();
    EXPECT_FALSE(stored->hasStoredShortcut());
    EXPECT_FALSE(stored->showsResetButton());
    EXPECT_EQ(reported, (QList<std::optional<Shortcut>> { std::nullopt }));
    EXPECT_FALSE(rig.defaults.dataValue(ShortcutName::showLastQuickFix().storageKey()).has_value());
}

TEST_F(RecorderViewModelTest, RecordingTheStoredShortcutEndsTheRecordingWithoutAChange)
{
    auto model = make(ShortcutName::dictation());
    QSignalSpy reported(model.get(), &ShortcutRecorderViewModel::storedShortcutReported);
    QSignalSpy ended(model.get(), &ShortcutRecorderViewModel::recordingEnded);
    model->beginRecording();
    rig.source.press(altR);
    rig.source.release(altR);
    EXPECT_FALSE(model->isMonitoring());
    EXPECT_EQ(reported.count(), 0);
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(RecorderViewModelTest, ClickingWhileRecordingChangesNothingAndTheNextRecordingStartsClean)
{
    auto model = make(ShortcutName::dictation());
    model->beginRecording();
    rig.source.press(keyA);
    EXPECT_TRUE(model->hasErrorMessage());
    model->beginRecording(); // a second click
    EXPECT_TRUE(model->hasErrorMessage());
    rig.source.release(keyA);
    rig.source.press(controlL);
    rig.source.release(controlL);
    EXPECT_FALSE(model->isMonitoring());
    model->beginRecording();
    EXPECT_FALSE(model->hasErrorMessage());
    EXPECT_FALSE(model->hasCurrentShortcut());
}

TEST_F(RecorderViewModelTest, AutoStartShowsTheRecordingAtOnceAndTheMessageTurnsTheBorderRed)
{
    auto model = make(ShortcutName::dictation(), true);
    ViewSnapshot snapshot;
    ASSERT_TRUE(snapshot.load(QStringLiteral("Lirwen.Shortcuts"), QStringLiteral("ShortcutRecorderView"),
        { { "viewModel", QVariant::fromValue(model.get()) } }))
        << snapshot.problemText().toStdString();
    snapshot.advance(300);
    EXPECT_TRUE(model->isMonitoring());
    EXPECT_TRUE(snapshot.item("pressKeysNow")->isVisible());
    EXPECT_DOUBLE_EQ(snapshot.item("pressKeysNow")->opacity(), 0.5);
    EXPECT_EQ(snapshot.item("recordingField")->property("borderColor").value<QColor>(), QColor("#007AFF"));
    EXPECT_GE(snapshot.geometry("recordingField").width(), 200);
    rig.source.press(keyA);
    snapshot.advance(300);
    EXPECT_TRUE(snapshot.item("errorMessage")->isVisible());
    EXPECT_NE(snapshot.item("recordingField")->property("borderColor").value<QColor>(), QColor("#007AFF"));
    // A view destroyed mid-recording lets the keyboard go.
    model.reset();
    EXPECT_FALSE(rig.monitor.hasRecorderHandler());
    EXPECT_FALSE(rig.source.grabs().wholeKeyboard);
}

TEST_F(RecorderViewModelTest, AtRestTheDefaultShowsTheFieldAlone)
{
    auto model = make(ShortcutName::dictation());
    ViewSnapshot snapshot;
    ASSERT_TRUE(snapshot.load(QStringLiteral("Lirwen.Shortcuts"), QStringLiteral("ShortcutRecorderView"),
        { { "viewModel", QVariant::fromValue(model.get()) } }));
    snapshot.advance(100);
    EXPECT_FALSE(model->isMonitoring());
    EXPECT_FALSE(snapshot.item("resetButton")->isVisible());
    EXPECT_GE(snapshot.geometry("restField").width(), 200);
    ASSERT_TRUE(snapshot.click("restField"));
    EXPECT_TRUE(model->isMonitoring());
}

} // namespace

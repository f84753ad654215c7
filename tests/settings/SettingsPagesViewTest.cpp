#include "audio/SystemVolumeDucker.h"
#include "settings/DictationSettingsViewModel.h"
#include "settings/QuickFixSettingsViewModel.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

std::unique_ptr<ViewSnapshot> openCase(const char *viewName, const char *caseName)
{
    static const SnapshotCatalog catalog = snapshotCatalog();
    const SnapshotView *view = catalog.view(QString::fromLatin1(viewName));
    EXPECT_TRUE(view);
    if (!view)
        return nullptr;
    const SnapshotCase *found = SnapshotCatalog::findCase(*view, QString::fromLatin1(caseName));
    EXPECT_TRUE(found);
    if (!found)
        return nullptr;
    auto snapshot = SnapshotCatalog::open(*view, *found, {});
    EXPECT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    return snapshot;
}

template <typename Model> Model *modelOf(ViewSnapshot &snapshot)
{
    return qobject_cast<Model *>(snapshot.root()->property("model").value<QObject *>());
}

TEST(DictationSettingsView, TheSwitchesAndTheSliderWriteTheirSettings)
{
    auto snapshot = openCase("ui.dictationSettings", "defaults");
    ASSERT_TRUE(snapshot);
    auto *model = modelOf<DictationSettingsViewModel>(*snapshot);
    ASSERT_TRUE(model);

    ASSERT_TRUE(snapshot->click(QStringLiteral("formatListsRowSwitch")));
    EXPECT_FALSE(model->formatLists());

    // Right moves the slider one 5 % step and the subtitle follows.
    QQuickItem *slider = snapshot->item(QStringLiteral("intensitySlider"));
    ASSERT_TRUE(slider);
    slider->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(snapshot->window(), Qt::Key_Right);
    snapshot->advance(16);
    EXPECT_NEAR(model->intensity(), 0.25, 1e-9);
    EXPECT_EQ(model->intensityText(), QStringLiteral("25% of the current volume"));

    // Ducking off dims the slider row at once.
    ASSERT_TRUE(snapshot->click(QStringLiteral("duckRowSwitch")));
    EXPECT_FALSE(model->duckAudioWhileRecording());
    snapshot->advance(16);
    QQuickItem *row = snapshot->item(QStringLiteral("intensityRow"));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isEnabled());
    EXPECT_DOUBLE_EQ(row->opacity(), 0.5);
}

TEST(DictationSettingsView, ThePickerButtonsShowTheSummaries)
{
    auto snapshot = openCase("ui.dictationSettings", "microphonePicker");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(
        snapshot->item(QStringLiteral("microphoneButton"))->property("text").toString(), QStringLiteral("AirPods Pro"));
    EXPECT_TRUE(snapshot->item(QStringLiteral("selectedMark")) != nullptr);
}

TEST(QuickFixSettingsView, ResetIsEnabledOnlyForAModifiedPrompt)
{
    const struct {
        const char *name;
        bool enabled;
    } cases[] = { { "default", false }, { "modified", true } };
    for (const auto &c : cases) {
        auto snapshot = openCase("ui.quickFixSettings", c.name);
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->item(QStringLiteral("resetPromptButton"))->isEnabled(), c.enabled) << c.name;
    }
    auto snapshot = openCase("ui.quickFixSettings", "modified");
    ASSERT_TRUE(snapshot->click(QStringLiteral("resetPromptButton")));
    auto *model = modelOf<QuickFixSettingsViewModel>(*snapshot);
    EXPECT_FALSE(model->isPromptModified());
    EXPECT_EQ(snapshot->item(QStringLiteral("promptEditor"))->property("text").toString(), model->prompt());
}

TEST(SystemSettingsView, SectionsShowByPermissionsLinksAndBrowsers)
{
    // The settings button only where the desktop has a page the program opens; else its hint.
    const struct {
        const char *name;
        bool grant, badge, settingsButton, settingsHint, website, legal;
    } cases[] = {
        { "notGranted", true, false, false, false, false, false },
        { "grantedWithLinks", false, true, true, false, false, true },
        { "grantedNoSettingsPage", false, true, false, true, false, false },
        { "websiteRows", false, true, true, false, true, false },
    };
    for (const auto &c : cases) {
        auto snapshot = openCase("ui.systemSettings", c.name);
        ASSERT_TRUE(snapshot);
        snapshot->advance(32);
        EXPECT_EQ(snapshot->item(QStringLiteral("grantButton"))->isVisible(), c.grant) << c.name;
        EXPECT_EQ(snapshot->item(QStringLiteral("enabledBadge"))->isVisible(), c.badge) << c.name;
        EXPECT_EQ(snapshot->item(QStringLiteral("seeInSettingsButton"))->isVisible(), c.settingsButton) << c.name;
        EXPECT_EQ(snapshot->item(QStringLiteral("settingsHint"))->isVisible(), c.settingsHint) << c.name;
        EXPECT_EQ(snapshot->item(QStringLiteral("websiteSection"))->isVisible(), c.website) << c.name;
        EXPECT_EQ(snapshot->item(QStringLiteral("legalSection"))->isVisible(), c.legal) << c.name;
    }
}

} // namespace

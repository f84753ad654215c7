#include "platform/UserDefaults.h"
#include "settings/ShortcutsSettingsSectionModel.h"
#include "shortcuts/ShortcutCoordinator.h"
#include "snapshots/ShortcutViewRig.h"
#include "support/snapshot/SnapshotCatalog.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

struct SectionCase {
    const char *name;
    FixedFeatureFlags flags;
    QStringList rows;
};

class SectionRows : public ::testing::TestWithParam<SectionCase> { };

// Row order and which rows show, read off the rendered General page.
TEST_P(SectionRows, FollowTheAssistantFlag)
{
    const SnapshotCatalog catalog = snapshotCatalog();
    const SnapshotView *view = catalog.view(QStringLiteral("ui.general"));
    ASSERT_TRUE(view);
    const SnapshotCase *found = SnapshotCatalog::findCase(*view, QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(found);
    auto snapshot = SnapshotCatalog::open(*view, *found, {});
    ASSERT_TRUE(snapshot->ok()) << snapshot->problemText().toStdString();
    QStringList shown;
    for (QQuickItem *item : snapshot->namedItems()) {
        if (item->objectName().endsWith(QStringLiteral("Row")) && item->isVisible())
            shown << item->objectName();
    }
    EXPECT_EQ(shown, GetParam().rows);
    EXPECT_TRUE(snapshot->item(QStringLiteral("sectionTitle"))->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Flags, SectionRows,
    ::testing::Values(SectionCase { "signedOut", {}, { "dictationRow", "cancelRow", "handsFreeEnterRow" } },
        SectionCase { "assistant", { FeatureFlag::AssistantMode },
            { "dictationRow", "assistantRow", "conversationRow", "cancelRow", "handsFreeEnterRow" } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ShortcutsSettingsSection, HandsFreeEnterIsOnUntilSwitchedOff)
{
    ShortcutViewRig rig;
    ShortcutsSettingsSectionModel model(rig.views, rig.flags, rig.defaults);
    EXPECT_TRUE(model.handsFreeEnterAutoSubmit());
    QSignalSpy changed(&model, &ShortcutsSettingsSectionModel::handsFreeEnterAutoSubmitChanged);
    model.setHandsFreeEnterAutoSubmit(false);
    EXPECT_EQ(rig.defaults.boolValue(ShortcutCoordinator::handsFreeEnterAutoSubmitSetting.key()), false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(model.handsFreeEnterAutoSubmit());
}

TEST(ShortcutsSettingsSection, TheAssistantRowsFollowAChangeOfTheFlags)
{
    ShortcutViewRig rig(nullptr, {});
    ShortcutsSettingsSectionModel model(rig.views, rig.flags, rig.defaults);
    EXPECT_FALSE(model.showsAssistantRows());
    QSignalSpy changed(&model, &ShortcutsSettingsSectionModel::showsAssistantRowsChanged);
    rig.flags.set({ FeatureFlag::AssistantMode });
    EXPECT_TRUE(model.showsAssistantRows());
    rig.flags.set({});
    EXPECT_FALSE(model.showsAssistantRows());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace

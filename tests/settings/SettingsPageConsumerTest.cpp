#include "audio/SystemVolumeDucker.h"
#include "dictation/LocalPostFormatting.h"
#include "insertion/QuickFixService.h"
#include "settings/DictationSettingsViewModel.h"
#include "settings/QuickFixSettingsViewModel.h"
#include "settings/ShortcutsSettingsSectionModel.h"
#include "shortcuts/ShortcutCoordinator.h"
#include "snapshots/ShortcutViewRig.h"
#include "support/CountingCharacterPaletteTerminator.h"
#include "support/FakeLocaleServices.h"
#include "support/FakeSystemVolume.h"
#include "support/ManualClock.h"
#include "support/TestCase.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

// Each settings page beside the code that acts on its settings, over one set of user defaults.
struct PageAndConsumerRig {
    test::ShortcutViewRig shortcuts;
    UserDefaults &defaults = shortcuts.defaults;
    QTemporaryDir folder;
    test::FakeLocaleServices locales;
    test::FakeSystemVolume volume;
    test::ManualClock clock;
    test::CountingCharacterPaletteTerminator palette;

    DictationSettingsViewModel dictationPage { defaults };
    LocalPostFormatting formatting { defaults, locales };
    SystemVolumeDucker ducker { volume, defaults, folder.filePath(SystemVolumeDucker::stateFileName) };
    QuickFixSettingsViewModel quickFixPage { defaults };
    ShortcutsSettingsSectionModel shortcutsPage { shortcuts.views, shortcuts.flags, defaults };
    ShortcutCoordinator coordinator { shortcuts.store, defaults, shortcuts.notifications, clock, shortcuts.monitor,
        palette };
};

struct PageAndConsumerCase {
    const char *name;
    std::function<QVariantList(PageAndConsumerRig &)> page;
    std::function<QVariantList(PageAndConsumerRig &)> consumer;
    // Moves every control of the case away from its default.
    std::function<void(PageAndConsumerRig &)> changeOnPage;
};

void PrintTo(const PageAndConsumerCase &c, std::ostream *out)
{
    *out << c.name;
}

class SettingsPageAndConsumer : public ::testing::TestWithParam<PageAndConsumerCase> { };

// As texts, so that a failure message shows them.
QStringList texts(const QVariantList &values)
{
    QStringList out;
    for (const QVariant &value : values)
        out << value.toString();
    return out;
}

TEST_P(SettingsPageAndConsumer, SeeTheSameDefaultAndTheSameChange)
{
    const PageAndConsumerCase &c = GetParam();
    PageAndConsumerRig rig;
    const QStringList shownAtFirst = texts(c.page(rig));
    EXPECT_EQ(shownAtFirst, texts(c.consumer(rig)));

    c.changeOnPage(rig);
    const QStringList shownAfter = texts(c.page(rig));
    EXPECT_EQ(shownAfter, texts(c.consumer(rig)));
    for (qsizetype i = 0; i < shownAfter.size(); ++i)
        EXPECT_NE(shownAfter[i], shownAtFirst[i]) << "control " << i;
}

const PageAndConsumerCase pageAndConsumerCases[] = {
    { "formatting",
        [](PageAndConsumerRig &r) {
            return QVariantList { r.dictationPage.formatLists(), r.dictationPage.formatParagraphs(),
                r.dictationPage.noSpaceBeforeQuestionOrExclamation() };
        },
        [](PageAndConsumerRig &r) {
            const QString asked = QStringLiteral("Ready ?");
            return QVariantList { r.formatting.isFormatListsEnabled(), r.formatting.isFormatParagraphsEnabled(),
                r.formatting.applyQuestionExclamationSpacing(asked, RecordingMode::Dictation) != asked };
        },
        [](PageAndConsumerRig &r) {
            r.dictationPage.setFormatLists(!r.dictationPage.formatLists());
            r.dictationPage.setFormatParagraphs(!r.dictationPage.formatParagraphs());
            r.dictationPage.setNoSpaceBeforeQuestionOrExclamation(
                !r.dictationPage.noSpaceBeforeQuestionOrExclamation());
        } },
    { "ducking",
        [](PageAndConsumerRig &r) {
            return QVariantList { r.dictationPage.duckAudioWhileRecording(), r.dictationPage.intensity() };
        },
        [](PageAndConsumerRig &r) {
            return QVariantList { r.ducker.isDuckingEnabled(), r.ducker.duckIntensity() };
        },
        [](PageAndConsumerRig &r) {
            r.dictationPage.setDuckAudioWhileRecording(!r.dictationPage.duckAudioWhileRecording());
            r.dictationPage.setSliderValue(0.5);
        } },
    // The service reads the declaration at the moment it shows a result.
    { "quickFixChanges", [](PageAndConsumerRig &r) { return QVariantList { r.quickFixPage.showsChanges() }; },
        [](PageAndConsumerRig &r) { return QVariantList { QuickFixService::showsChangesSetting.read(r.defaults) }; },
        [](PageAndConsumerRig &r) { r.quickFixPage.setShowsChanges(!r.quickFixPage.showsChanges()); } },
    { "handsFreeEnter",
        [](PageAndConsumerRig &r) { return QVariantList { r.shortcutsPage.handsFreeEnterAutoSubmit() }; },
        [](PageAndConsumerRig &r) { return QVariantList { r.coordinator.handsFreeEnterAutoSubmit() }; },
        [](PageAndConsumerRig &r) {
            r.shortcutsPage.setHandsFreeEnterAutoSubmit(!r.shortcutsPage.handsFreeEnterAutoSubmit());
        } },
};

INSTANTIATE_TEST_SUITE_P(
    Families, SettingsPageAndConsumer, ::testing::ValuesIn(pageAndConsumerCases), test::CaseName());

} // namespace
} // namespace lirwen

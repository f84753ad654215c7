#include "app/Language.h"
#include "app/SpeechLanguageSettings.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/SystemVolumeDucker.h"
#include "insertion/QuickFixPreferences.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/DictationSettingsViewModel.h"
#include "settings/LanguagePickerModel.h"
#include "settings/MicrophonePickerModel.h"
#include "settings/QuickFixSettingsViewModel.h"
#include "support/FakeAudioDeviceList.h"
#include "support/FakeLocaleServices.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

namespace lirwen {
namespace {

TEST(DictationSettingsTest, IntensityTextShowsTheStoredShareAndCountsOddValuesAsTheyApply)
{
    const struct {
        double stored;
        const char *text;
    } cases[] = {
        { 0, "Muted" },
        { 0.05, "5% of the current volume" },
        { 0.125, "13% of the current volume" },
        { 1, "100% of the current volume" },
        { 5, "100% of the current volume" },
        { -1, "Muted" },
    };
    for (const auto &c : cases) {
        UserDefaults defaults;
        defaults.set(SystemVolumeDucker::intensitySetting.key(), c.stored);
        DictationSettingsViewModel model(defaults);
        EXPECT_EQ(model.intensityText(), QString::fromUtf8(c.text)) << c.stored;
        // Reading never writes: the odd value stays until the user moves the slider.
        EXPECT_EQ(defaults.doubleValue(SystemVolumeDucker::intensitySetting.key()), c.stored);
    }
    // Not storable in the settings file, but a value from outside may still be one.
    for (const double odd : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        EXPECT_EQ(DictationSettingsViewModel::intensityText(odd), QStringLiteral("20% of the current volume"));
        EXPECT_EQ(DictationSettingsViewModel::shownIntensity(odd), 0.2);
    }
}

TEST(DictationSettingsTest, TheSliderStoresFivePercentSteps)
{
    const struct {
        double slider;
        double stored;
        const char *text;
    } cases[] = {
        { 0.33, 0.35, "35% of the current volume" },
        { 0.32, 0.30, "30% of the current volume" },
        { 0.025, 0.05, "5% of the current volume" },
        { 0.024, 0, "Muted" },
        { 1, 1, "100% of the current volume" },
    };
    for (const auto &c : cases) {
        UserDefaults defaults;
        DictationSettingsViewModel model(defaults);
        model.setSliderValue(c.slider);
        EXPECT_NEAR(defaults.doubleValue(SystemVolumeDucker::intensitySetting.key()).value_or(-1), c.stored, 1e-9)
            << c.slider;
        EXPECT_EQ(model.intensityText(), QString::fromUtf8(c.text)) << c.slider;
    }
}

TEST(DictationSettingsTest, DefaultsWithNoKeysAndValuesWrittenElsewhereShowAtOnce)
{
    UserDefaults defaults;
    DictationSettingsViewModel model(defaults);
    EXPECT_TRUE(model.formatLists());
    EXPECT_TRUE(model.formatParagraphs());
    EXPECT_FALSE(model.noSpaceBeforeQuestionOrExclamation());
    EXPECT_FALSE(model.noCapsCasualMessages());
    EXPECT_FALSE(model.noCapsWorkMessages());
    EXPECT_TRUE(model.duckAudioWhileRecording());
    EXPECT_EQ(model.intensityText(), QStringLiteral("20% of the current volume"));
    EXPECT_TRUE(defaults.keys().isEmpty());

    QSignalSpy changes(&model, &DictationSettingsViewModel::valuesChanged);
    defaults.set(QStringLiteral("settings.dictation.formatLists"), false);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(model.formatLists());
    defaults.set(QStringLiteral("unrelated"), true);
    EXPECT_EQ(changes.count(), 1);

    // A value of the wrong type reads as its default.
    defaults.set(QStringLiteral("settings.duckAudioWhileRecording"), QStringLiteral("no"));
    EXPECT_TRUE(model.duckAudioWhileRecording());

    model.setDuckAudioWhileRecording(false);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("settings.duckAudioWhileRecording")), false);
    model.setNoCapsWorkMessages(true);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("settings.style.noCaps.workMessages")), true);
    // Turning ducking off keeps the intensity for when it comes back on.
    EXPECT_FALSE(defaults.contains(SystemVolumeDucker::intensitySetting.key()));
}

class MicrophonePickerTest : public ::testing::Test {
protected:
    void setDevices(QList<AudioDeviceList::Device> devices, std::optional<AudioDeviceList::Device> systemDefault)
    {
        m_list.setDevices(std::move(devices));
        m_list.setDefault(std::move(systemDefault));
        // The manager reads the list on a turn of its own.
        QCoreApplication::sendPostedEvents();
    }
    QStringList titles() const
    {
        QStringList titles;
        for (const QVariant &row : m_picker.rows()) {
            const QVariantMap map = row.toMap();
            QString title
                = map.value(QStringLiteral("kind")).toString() + u':' + map.value(QStringLiteral("title")).toString();
            if (map.value(QStringLiteral("isSelected")).toBool())
                title += u'*';
            titles << title;
        }
        return titles;
    }

    NotificationCenter m_center;
    test::FakeAudioDeviceList m_list { m_center };
    UserDefaults m_defaults;
    AudioInputDeviceManager m_manager { m_list, m_center, m_defaults };
    MicrophonePickerModel m_picker { m_manager };
};

TEST_F(MicrophonePickerTest, NoDevicesListOnlyAutoDetect)
{
    m_manager.useSystemDefault();
    EXPECT_EQ(m_picker.summary(), QStringLiteral("Auto Detect"));
    EXPECT_EQ(titles(), QStringList { QStringLiteral("auto:Auto Detect*") });
}

TEST_F(MicrophonePickerTest, GroupsMarksAndSummaryFollowTheManager)
{
    const AudioDeviceList::Device macbook { 1, QStringLiteral("MacBook Pro Microphone"), QStringLiteral("mic-a") };
    const AudioDeviceList::Device byUid { 2, QStringLiteral("Internal"), QStringLiteral("X-BuiltInMicrophoneDevice") };
    const AudioDeviceList::Device airPods { 3, QStringLiteral("AirPods Pro"), QStringLiteral("pods") };
    m_manager.useSystemDefault();
    QSignalSpy changes(&m_picker, &MicrophonePickerModel::rowsChanged);
    setDevices({ macbook, byUid, airPods }, macbook);
    EXPECT_GE(changes.count(), 1);

    EXPECT_EQ(m_picker.summary(), QStringLiteral("Auto Detect (MacBook Pro Microphone)"));
    // The second built-in device is in neither group.
    EXPECT_EQ(titles(),
        (QStringList { QStringLiteral("auto:Auto Detect*"), QStringLiteral("builtIn:Built-in microphone"),
            QStringLiteral("divider:"), QStringLiteral("heading:Other microphones"),
            QStringLiteral("device:AirPods Pro") }));
    EXPECT_EQ(m_picker.rows().last().toMap().value(QStringLiteral("subtitle")).toString(),
        MicrophonePickerModel::airPodsNote);

    m_picker.choose(4);
    EXPECT_EQ(m_manager.selectedDeviceUID(), QStringLiteral("pods"));
    EXPECT_EQ(m_picker.summary(), QStringLiteral("AirPods Pro"));
    EXPECT_EQ(titles().last(), QStringLiteral("device:AirPods Pro*"));
    EXPECT_EQ(titles().first(), QStringLiteral("auto:Auto Detect"));

    m_picker.choose(2); // the divider does nothing
    EXPECT_EQ(m_manager.selectedDeviceUID(), QStringLiteral("pods"));

    // The chosen device goes away: "Auto Detect", nothing marked.
    setDevices({ macbook }, macbook);
    EXPECT_EQ(m_picker.summary(), QStringLiteral("Auto Detect"));
    EXPECT_EQ(
        titles(), (QStringList { QStringLiteral("auto:Auto Detect"), QStringLiteral("builtIn:Built-in microphone") }));

    m_picker.choose(1);
    EXPECT_EQ(m_manager.selectedDeviceUID(), QStringLiteral("mic-a"));
    EXPECT_EQ(m_picker.summary(), QStringLiteral("MacBook Pro Microphone"));
}

class LanguagePickerTest : public ::testing::Test {
protected:
    static Language language(const QString &code) { return *Language::lookupCode(code); }
    LanguagePickerModel picker(const QStringList &stored)
    {
        if (!stored.isEmpty())
            m_defaults.set(SpeechLanguageSettings::storageKey, stored);
        return LanguagePickerModel(m_defaults, m_settings, m_locales);
    }
    static QStringList codes(const QList<Language> &languages)
    {
        QStringList codes;
        for (const Language &l : languages)
            codes << l.code();
        return codes;
    }

    test::FakeLocaleServices m_locales;
    SpeechLanguageSettings m_settings { m_locales };
    UserDefaults m_defaults;
};

TEST_F(LanguagePickerTest, SummaryByCount)
{
    EXPECT_EQ(LanguagePickerModel::summary({}), QStringLiteral("No languages"));
    EXPECT_EQ(LanguagePickerModel::summary({ language("fr") }), QStringLiteral("French"));
    EXPECT_EQ(LanguagePickerModel::summary({ language("en"), language("fr") }), QStringLiteral("English, French"));
    EXPECT_EQ(LanguagePickerModel::summary({ language("en"), language("fr"), language("de") }),
        QStringLiteral("English and 2 more"));
}

TEST_F(LanguagePickerTest, TheLastLanguageStaysAndNothingIsStored)
{
    m_defaults.set(SpeechLanguageSettings::storageKey, QStringList { QStringLiteral("fr") });
    LanguagePickerModel model(m_defaults, m_settings, m_locales);
    m_defaults.remove(SpeechLanguageSettings::storageKey);
    model.toggleLanguage(QStringLiteral("fr"));
    EXPECT_EQ(codes(model.enabledLanguages()), QStringList { QStringLiteral("fr") });
    EXPECT_FALSE(m_defaults.contains(SpeechLanguageSettings::storageKey));
}

TEST_F(LanguagePickerTest, AddingSortsByEnglishNameAndRemovingKeepsTheOrder)
{
    m_defaults.set(SpeechLanguageSettings::storageKey, QStringList { QStringLiteral("fr") });
    LanguagePickerModel model(m_defaults, m_settings, m_locales);
    model.toggleLanguage(QStringLiteral("en"));
    EXPECT_EQ(model.summary(), QStringLiteral("English, French"));
    model.toggleLanguage(QStringLiteral("de"));
    EXPECT_EQ(model.summary(), QStringLiteral("English and 2 more"));
    EXPECT_EQ(m_defaults.stringListValue(SpeechLanguageSettings::storageKey),
        (QStringList { QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de") }));
    model.toggleLanguage(QStringLiteral("en"));
    EXPECT_EQ(codes(model.enabledLanguages()), (QStringList { QStringLiteral("fr"), QStringLiteral("de") }));
    EXPECT_EQ(m_defaults.stringListValue(SpeechLanguageSettings::storageKey),
        (QStringList { QStringLiteral("fr"), QStringLiteral("de") }));
}

TEST_F(LanguagePickerTest, SearchTrimsFoldsCaseAndFindsNativeNames)
{
    const QList<Language> &all = Language::all();
    EXPECT_EQ(LanguagePickerModel::filtered(all, QString()).size(), all.size());
    EXPECT_EQ(codes(LanguagePickerModel::filtered(all, QStringLiteral("  GERM \n"))),
        codes(LanguagePickerModel::filtered(all, QStringLiteral("germ"))));
    EXPECT_TRUE(codes(LanguagePickerModel::filtered(all, QStringLiteral("germ"))).contains(QStringLiteral("de")));
    EXPECT_TRUE(codes(LanguagePickerModel::filtered(all, QStringLiteral("Deutsch"))).contains(QStringLiteral("de")));
    EXPECT_EQ(
        codes(LanguagePickerModel::filtered(all, QStringLiteral("日本語"))), QStringList { QStringLiteral("ja") });
    EXPECT_TRUE(LanguagePickerModel::filtered(all, QStringLiteral("no language has this")).isEmpty());

    // The result is in code-point order of the English names.
    const QList<Language> found = LanguagePickerModel::filtered(all, QStringLiteral("an"));
    for (qsizetype i = 1; i < found.size(); ++i)
        EXPECT_LE(found.at(i - 1).englishName().toUcs4(), found.at(i).englishName().toUcs4());

    LanguagePickerModel model(m_defaults, m_settings, m_locales);
    QSignalSpy rows(&model, &LanguagePickerModel::rowsChanged);
    model.setSearchText(QStringLiteral("french"));
    EXPECT_EQ(rows.count(), 1);
    ASSERT_EQ(model.rows().size(), 1);
    EXPECT_EQ(model.rows().first().toMap().value(QStringLiteral("code")), QStringLiteral("fr"));
}

TEST(QuickFixSettingsTest, PromptEditsAreStoredAndResetRemovesTheKey)
{
    UserDefaults defaults;
    QuickFixSettingsViewModel model(defaults);
    EXPECT_EQ(model.prompt(), QuickFixPreferences::defaultPrompt);
    EXPECT_FALSE(model.isPromptModified());
    EXPECT_TRUE(model.showsSuccessPanel());
    EXPECT_FALSE(model.showsChanges());
    EXPECT_TRUE(defaults.keys().isEmpty());

    model.setPrompt(QuickFixPreferences::defaultPrompt + QStringLiteral(" \n"));
    EXPECT_FALSE(model.isPromptModified());
    EXPECT_FALSE(defaults.contains(QuickFixPreferences::promptKey));

    model.setPrompt(QStringLiteral("  Be terse.  "));
    EXPECT_TRUE(model.isPromptModified());
    EXPECT_EQ(defaults.stringValue(QuickFixPreferences::promptKey), QStringLiteral("  Be terse.  "));
    // The page made again shows the stored prompt trimmed.
    EXPECT_EQ(QuickFixSettingsViewModel(defaults).prompt(), QStringLiteral("Be terse."));

    model.resetToDefault();
    EXPECT_EQ(model.prompt(), QuickFixPreferences::defaultPrompt);
    EXPECT_FALSE(model.isPromptModified());
    EXPECT_FALSE(defaults.contains(QuickFixPreferences::promptKey));

    model.setPrompt(QString());
    EXPECT_TRUE(model.prompt().isEmpty());
    EXPECT_FALSE(defaults.contains(QuickFixPreferences::promptKey));
    EXPECT_EQ(QuickFixSettingsViewModel(defaults).prompt(), QuickFixPreferences::defaultPrompt);

    model.setShowsChanges(true);
    model.setShowsSuccessPanel(false);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("quickFix.showsChanges")), true);
    EXPECT_EQ(defaults.boolValue(QStringLiteral("quickFix.showsSuccessPanel")), false);
}

} // namespace
} // namespace lirwen

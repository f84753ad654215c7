#include "app/SpeechLanguageSettings.h"

#include "platform/Env.h"
#include "platform/IcuLocaleServices.h"
#include "platform/JsonFileUserDefaults.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

const QString key = QStringLiteral("settings.speechLanguages");

QStringList codesOf(const QList<Language> &languages)
{
    QStringList codes;
    for (const Language &language : languages)
        codes << language.code();
    return codes;
}

Language language(const char *code)
{
    return *Language::lookupCode(QString::fromLatin1(code));
}

// The current locale, and the language it gives as the default choice.
struct LocaleCase {
    QString lang;
    QString defaultCode;
};

void PrintTo(const LocaleCase &c, std::ostream *out)
{
    *out << "LANG=" << c.lang.toStdString();
}

const LocaleCase threeLocales[] = { { "en_US.UTF-8", "en" }, { "de_DE.UTF-8", "de" }, { "C", "en" } };

class DefaultLanguagesTest : public ::testing::TestWithParam<LocaleCase> { };

TEST_P(DefaultLanguagesTest, IsTheCurrentLocaleLanguageOrEnglish)
{
    const MapEnv env({ { "LANG", GetParam().lang } });
    const IcuLocaleServices locales(env);
    const SpeechLanguageSettings settings(locales);
    EXPECT_EQ(codesOf(settings.defaultLanguages()), QStringList { GetParam().defaultCode });
}

INSTANTIATE_TEST_SUITE_P(Locales, DefaultLanguagesTest,
    ::testing::Values(LocaleCase { "en_US.UTF-8", "en" }, LocaleCase { "de_DE.UTF-8", "de" }, LocaleCase { "C", "en" },
        LocaleCase { "C.UTF-8", "en" }, LocaleCase { "pt_BR.UTF-8", "pt" }, LocaleCase { "fil_PH", "fil" },
        LocaleCase { "no_NO.UTF-8", "nb" }, // through the alias table
        LocaleCase { "eo.UTF-8", "en" }, // not in the catalogue
        LocaleCase { "", "en" }));

// One stored value and what every reading operation makes of it. "*" stands for the default
// language of the current locale.
struct StoredCase {
    const char *name;
    QVariant stored; // invalid: nothing stored
    bool counts;
    QStringList storedCodes;
    QStringList selected;
    std::optional<QString> single;
    std::optional<QStringList> list;
};

void PrintTo(const StoredCase &c, std::ostream *out)
{
    *out << c.name;
}

const StoredCase storedCases[] = {
    { "Nothing", QVariant(), false, { "*" }, { "*" }, std::nullopt, std::nullopt },
    { "OneCode", QStringList { "fr" }, true, { "fr" }, { "fr" }, "fr", QStringList { "fr" } },
    { "TwoCodes", QStringList { "fr", "de" }, true, { "fr", "de" }, { "fr", "de" }, std::nullopt,
        QStringList { "fr", "de" } },
    { "AliasAndCodeOfOneLanguage", QStringList { "fra", "fr" }, true, { "fra", "fr" }, { "fr" }, "fr",
        QStringList { "fr" } },
    { "LocaleIdentifiers", QStringList { "en-US", "pt-BR" }, true, { "en-US", "pt-BR" }, { "en", "pt" }, std::nullopt,
        QStringList { "en", "pt" } },
    { "ScriptAndRegion", QStringList { "zh-Hant-TW" }, true, { "zh-Hant-TW" }, { "zh" }, "zh", QStringList { "zh" } },
    { "ExactRepeats", QStringList { "fr", "fr", " FR " }, true, { "fr", " FR " }, { "fr" }, "fr",
        QStringList { "fr" } },
    { "SomeUnknown", QStringList { "xx", "de", "zz-ZZ" }, true, { "xx", "de", "zz-ZZ" }, { "de" }, "de",
        QStringList { "de" } },
    { "AllUnknown", QStringList { "xx", "zz-ZZ" }, true, { "xx", "zz-ZZ" }, { "*" }, "*", QStringList { "*" } },
    { "SingleText", QStringLiteral("fr"), false, { "*" }, { "*" }, std::nullopt, std::nullopt },
    { "Number", QVariant(qint64(42)), false, { "*" }, { "*" }, std::nullopt, std::nullopt },
    { "Boolean", QVariant(true), false, { "*" }, { "*" }, std::nullopt, std::nullopt },
    { "EmptyList", QVariantList {}, false, { "*" }, { "*" }, std::nullopt, std::nullopt },
    { "TextAndNumber", QVariantList { QStringLiteral("fr"), qint64(1) }, false, { "*" }, { "*" }, std::nullopt,
        std::nullopt },
    { "Dictionary", QVariantMap { { "fr", true } }, false, { "*" }, { "*" }, std::nullopt, std::nullopt },
};

class StoredSelectionTest : public ::testing::TestWithParam<std::tuple<LocaleCase, StoredCase>> {
protected:
    QStringList resolved(QStringList codes) const
    {
        for (QString &code : codes) {
            if (code == QLatin1String("*"))
                code = std::get<0>(GetParam()).defaultCode;
        }
        return codes;
    }
};

TEST_P(StoredSelectionTest, ReadsTheStoredValueOrTheDefault)
{
    const auto &[locale, c] = GetParam();
    const MapEnv env({ { "LANG", locale.lang } });
    const IcuLocaleServices locales(env);
    const SpeechLanguageSettings settings(locales);
    UserDefaults defaults;
    defaults.set(key, c.stored);
    ASSERT_EQ(defaults.contains(key), c.stored.isValid());

    EXPECT_EQ(settings.hasStoredSelection(defaults), c.counts);
    EXPECT_EQ(settings.storedCodes(defaults), resolved(c.storedCodes));
    EXPECT_EQ(codesOf(settings.selectedLanguages(defaults)), resolved(c.selected));
    EXPECT_EQ(settings.transcriptionLanguage(defaults), c.single ? resolved({ *c.single }).first() : c.single);
    EXPECT_EQ(settings.transcriptionLanguages(defaults), c.list ? std::optional(resolved(*c.list)) : c.list);
    EXPECT_EQ(defaults.object(key), UserDefaults::normalized(c.stored)) << "reading changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Values, StoredSelectionTest,
    ::testing::Combine(::testing::ValuesIn(threeLocales), ::testing::ValuesIn(storedCases)));

class WritingSelectionTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    WritingSelectionTest()
        : m_env({ { "LANG", GetParam().lang } })
        , m_locales(m_env)
        , m_settings(m_locales)
    {
    }

    MapEnv m_env;
    IcuLocaleServices m_locales;
    SpeechLanguageSettings m_settings;
    UserDefaults m_defaults;
};

TEST_P(WritingSelectionTest, StoresCodesWithoutRepeatsInOrder)
{
    m_settings.setSelectedLanguages({ language("fr"), language("de"), language("fr") }, m_defaults);
    EXPECT_EQ(m_defaults.stringListValue(key), QStringList({ "fr", "de" }));
    EXPECT_EQ(m_settings.transcriptionLanguages(m_defaults), QStringList({ "fr", "de" }));
    EXPECT_EQ(m_settings.selectedLocales(m_defaults), QList<Locale>({ Locale("fr-FR"), Locale("de-DE") }));
}

TEST_P(WritingSelectionTest, AnEmptySelectionStoresTheDefault)
{
    m_settings.setSelectedLanguages({}, m_defaults);
    EXPECT_EQ(m_defaults.stringListValue(key), QStringList { GetParam().defaultCode });
    EXPECT_TRUE(m_settings.hasStoredSelection(m_defaults));
    EXPECT_EQ(m_settings.transcriptionLanguage(m_defaults), GetParam().defaultCode);
    EXPECT_EQ(m_settings.transcriptionLanguages(m_defaults), QStringList { GetParam().defaultCode });
}

TEST_P(WritingSelectionTest, LocalesAreStoredAsTheirLanguages)
{
    m_settings.setSelectedLocales(
        { Locale("en_US"), Locale("pt-BR"), Locale("en-GB"), Locale("xx_YY"), Locale("zh_Hant_TW") }, m_defaults);
    EXPECT_EQ(m_defaults.stringListValue(key), QStringList({ "en", "pt", "zh" }));

    m_settings.setSelectedLocales({ Locale("xx_YY") }, m_defaults);
    EXPECT_EQ(m_defaults.stringListValue(key), QStringList { GetParam().defaultCode });
    m_settings.setSelectedLocales({}, m_defaults);
    EXPECT_EQ(m_defaults.stringListValue(key), QStringList { GetParam().defaultCode });
}

TEST_P(WritingSelectionTest, ResetRemovesTheKey)
{
    m_settings.setSelectedLanguages({ language("fr") }, m_defaults);
    m_settings.reset(m_defaults);
    EXPECT_FALSE(m_defaults.contains(key));
    EXPECT_EQ(m_settings.transcriptionLanguages(m_defaults), std::nullopt);
    EXPECT_EQ(codesOf(m_settings.selectedLanguages(m_defaults)), QStringList { GetParam().defaultCode });
}

// A one-element list must come back from the settings file as a list, or the choice is lost.
TEST_P(WritingSelectionTest, AOneLanguageChoiceSurvivesTheSettingsFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("settings.json");
    {
        JsonFileUserDefaults stored(path);
        m_settings.setSelectedLanguages({ language("fr") }, stored);
        ASSERT_TRUE(stored.sync());
    }
    const JsonFileUserDefaults reloaded(path);
    EXPECT_TRUE(m_settings.hasStoredSelection(reloaded));
    EXPECT_EQ(m_settings.transcriptionLanguage(reloaded), "fr");
    EXPECT_EQ(m_settings.transcriptionLanguages(reloaded), QStringList { "fr" });
}

INSTANTIATE_TEST_SUITE_P(Locales, WritingSelectionTest, ::testing::ValuesIn(threeLocales));

// Nothing is cached: a change of locale or of the stored value applies to the next call.
TEST(SpeechLanguageSettingsTest, EveryCallReadsTheCurrentState)
{
    MapEnv env({ { "LANG", "de_DE.UTF-8" } });
    const IcuLocaleServices locales(env);
    const SpeechLanguageSettings settings(locales);
    UserDefaults defaults;
    EXPECT_EQ(codesOf(settings.selectedLanguages(defaults)), QStringList { "de" });
    env.set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(codesOf(settings.selectedLanguages(defaults)), QStringList { "fr" });
    defaults.set(key, QStringList { "sv" });
    EXPECT_EQ(settings.transcriptionLanguage(defaults), "sv");
    EXPECT_EQ(SpeechLanguageSettings::storageKey, key);
}

} // namespace

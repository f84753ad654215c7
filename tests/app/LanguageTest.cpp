#include "app/Language.h"

#include "platform/IcuLocaleServices.h"
#include "support/FakeLocaleServices.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace lirwen;

namespace {

// clang-format off
const QStringList expectedLocaleIdentifiers = {
    "af-ZA",  "am-ET",  "ar-SA", "hy-AM",  "as-IN",  "ast-ES", "az-AZ",  "be-BY", "bn-IN",  "bs-BA",
    "bg-BG",  "my-MM",  "yue-CN", "ca-ES", "ceb-PH", "ny-MW",  "zh-CN",  "hr-HR", "cs-CZ",  "da-DK",
    "nl-NL",  "en-US",  "et-EE", "fil-PH", "fi-FI",  "fr-FR",  "ff-SN",  "gl-ES", "lg-UG",  "ka-GE",
    "de-DE",  "el-GR",  "gu-IN", "ha-NG",  "he-IL",  "hi-IN",  "hu-HU",  "is-IS", "ig-NG",  "id-ID",
    "ga-IE",  "it-IT",  "ja-JP", "jv-ID",  "kea-CV", "kn-IN",  "kk-KZ",  "km-KH", "ko-KR",  "ku-TR",
    "ky-KG",  "lo-LA",  "lv-LV", "ln-CD",  "lt-LT",  "luo-KE", "lb-LU",  "mk-MK", "ms-MY",  "ml-IN",
    "mt-MT",  "mi-NZ",  "mr-IN", "mn-MN",  "ne-NP",  "nso-ZA", "nb-NO",  "oc-FR", "or-IN",  "ps-AF",
    "fa-IR",  "pl-PL",  "pt-BR", "pa-IN",  "ro-RO",  "ru-RU",  "sr-RS",  "sn-ZW", "sd-PK",  "sk-SK",
    "sl-SI",  "so-SO",  "es-ES", "sw-KE",  "sv-SE",  "ta-IN",  "tg-TJ",  "te-IN", "th-TH",  "tr-TR",
    "uk-UA",  "umb-AO", "ur-PK", "uz-UZ",  "vi-VN",  "cy-GB",  "wo-SN",  "xh-ZA", "yo-NG",  "zu-ZA",
};
// clang-format on

TEST(LanguageCatalogueTest, HoldsTheHundredRowsInTableOrder)
{
    const QList<Language> &catalogue = Language::catalogue();
    ASSERT_EQ(catalogue.size(), 100);
    QStringList identifiers;
    QSet<QString> codes;
    QStringList threeLetterCodes;
    for (const Language &language : catalogue) {
        identifiers << language.localeIdentifier();
        EXPECT_EQ(language.code(), language.localeIdentifier().section('-', 0, 0));
        EXPECT_EQ(language.id(), language.code());
        EXPECT_FALSE(language.englishName().isEmpty()) << language.code().toStdString();
        EXPECT_FALSE(language.nativeName().isEmpty()) << language.code().toStdString();
        EXPECT_EQ(language.locale(), Locale(language.localeIdentifier()));
        codes.insert(language.code());
        if (language.code().size() == 3)
            threeLetterCodes << language.code();
    }
    EXPECT_EQ(identifiers, expectedLocaleIdentifiers);
    EXPECT_EQ(codes.size(), 100);
    EXPECT_EQ(threeLetterCodes, QStringList({ "ast", "yue", "ceb", "fil", "kea", "luo", "nso", "umb" }));
}

TEST(LanguageCatalogueTest, FixedNamesHoldWhateverTheLocaleDataSays)
{
    const auto chinese = Language::lookupCode("zh");
    ASSERT_TRUE(chinese);
    EXPECT_EQ(chinese->englishName(), "Chinese (Mandarin)");
    EXPECT_EQ(chinese->localeIdentifier(), "zh-CN");
    const auto cantonese = Language::lookupCode("yue");
    ASSERT_TRUE(cantonese);
    EXPECT_EQ(cantonese->nativeName(), QStringLiteral("粵語"));
    EXPECT_EQ(cantonese->localeIdentifier(), "yue-CN");
    // Names from the locale data.
    EXPECT_EQ(Language::lookupCode("de")->englishName(), "German");
    EXPECT_EQ(Language::lookupCode("de")->nativeName(), "Deutsch");
    EXPECT_EQ(Language::lookupCode("de")->displayName(), "German (Deutsch)");
    EXPECT_EQ(Language::lookupCode("en")->displayName(), "English");
}

class NativeNameOverrideTest : public ::testing::TestWithParam<std::pair<QString, QString>> { };

TEST_P(NativeNameOverrideTest, ReplacesTheLocaleDataName)
{
    const auto language = Language::lookupCode(GetParam().first);
    ASSERT_TRUE(language);
    EXPECT_EQ(language->nativeName(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Overrides, NativeNameOverrideTest,
    ::testing::Values(std::pair<QString, QString> { "ast", "Asturianu" },
        std::pair<QString, QString> { "ceb", "Cebuano" }, std::pair<QString, QString> { "ff", "Fulfulde" },
        std::pair<QString, QString> { "fil", "Filipino" }, std::pair<QString, QString> { "kea", "Kabuverdianu" },
        std::pair<QString, QString> { "lg", "Luganda" }, std::pair<QString, QString> { "luo", "Dholuo" },
        std::pair<QString, QString> { "mi", QStringLiteral("Te reo Māori") },
        std::pair<QString, QString> { "nso", "Sesotho sa Leboa" }, std::pair<QString, QString> { "ny", "Chichewa" },
        std::pair<QString, QString> { "oc", "Occitan" }, std::pair<QString, QString> { "umb", "Umbundu" },
        std::pair<QString, QString> { "yue", QStringLiteral("粵語") }));

TEST(LanguageLookupTest, EveryAliasFindsItsTarget)
{
    // clang-format off
    const QList<std::pair<QString, QString>> aliases = {
        {"afr", "af"},  {"amh", "am"},  {"ara", "ar"},  {"hye", "hy"},  {"asm", "as"},   {"ast", "ast"}, {"aze", "az"},
        {"bel", "be"},  {"ben", "bn"},  {"bos", "bs"},  {"bul", "bg"},  {"mya", "my"},   {"cat", "ca"},  {"ceb", "ceb"},
        {"nya", "ny"},  {"hrv", "hr"},  {"ces", "cs"},  {"dan", "da"},  {"nld", "nl"},   {"eng", "en"},  {"est", "et"},
        {"fil", "fil"}, {"fin", "fi"},  {"fra", "fr"},  {"ful", "ff"},  {"glg", "gl"},   {"lug", "lg"},  {"kat", "ka"},
        {"deu", "de"},  {"ell", "el"},  {"guj", "gu"},  {"hau", "ha"},  {"heb", "he"},   {"hin", "hi"},  {"hun", "hu"},
        {"isl", "is"},  {"ibo", "ig"},  {"ind", "id"},  {"gle", "ga"},  {"ita", "it"},   {"jpn", "ja"},  {"jav", "jv"},
        {"kea", "kea"}, {"kan", "kn"},  {"kaz", "kk"},  {"khm", "km"},  {"kor", "ko"},   {"kur", "ku"},  {"kir", "ky"},
        {"lao", "lo"},  {"lav", "lv"},  {"lin", "ln"},  {"lit", "lt"},  {"luo", "luo"},  {"ltz", "lb"},  {"mkd", "mk"},
        {"msa", "ms"},  {"mal", "ml"},  {"mlt", "mt"},  {"cmn", "zh"},  {"zho", "zh"},   {"mri", "mi"},  {"mar", "mr"},
        {"mon", "mn"},  {"nep", "ne"},  {"nso", "nso"}, {"nor", "nb"},  {"no", "nb"},    {"oci", "oc"},  {"ori", "or"},
        {"pus", "ps"},  {"fas", "fa"},  {"pol", "pl"},  {"por", "pt"},  {"pan", "pa"},   {"ron", "ro"},  {"rus", "ru"},
        {"srp", "sr"},  {"sna", "sn"},  {"snd", "sd"},  {"slk", "sk"},  {"slv", "sl"},   {"som", "so"},  {"spa", "es"},
        {"swa", "sw"},  {"swe", "sv"},  {"tam", "ta"},  {"tgk", "tg"},  {"tel", "te"},   {"tha", "th"},  {"tur", "tr"},
        {"ukr", "uk"},  {"umb", "umb"}, {"urd", "ur"},  {"uzb", "uz"},  {"vie", "vi"},   {"cym", "cy"},  {"wol", "wo"},
        {"xho", "xh"},  {"yor", "yo"},  {"zul", "zu"},  {"yue", "yue"}, {"tl", "fil"},
    };
    // clang-format on
    EXPECT_EQ(aliases.size(), 103);
    for (const auto &[alias, code] : aliases) {
        const auto language = Language::lookupCode(alias);
        ASSERT_TRUE(language) << alias.toStdString();
        EXPECT_EQ(language->code(), code) << alias.toStdString();
        const auto upper = Language::lookupCode(alias.toUpper());
        EXPECT_EQ(upper, language) << alias.toStdString();
    }
}

struct LookupCase {
    QString text;
    std::optional<QString> code;
};

void PrintTo(const LookupCase &c, std::ostream *out)
{
    PrintTo(c.text, out);
}

class LookupCodeTest : public ::testing::TestWithParam<LookupCase> { };

TEST_P(LookupCodeTest, TrimsLowerCasesAndNeverSplits)
{
    const auto language = Language::lookupCode(GetParam().text);
    EXPECT_EQ(language ? std::optional(language->code()) : std::nullopt, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Codes, LookupCodeTest,
    ::testing::Values(LookupCase { "en", "en" }, LookupCase { "  en \n", "en" }, LookupCase { "EN", "en" },
        LookupCase { "eng", "en" }, LookupCase { "no", "nb" }, LookupCase { "nor", "nb" }, LookupCase { "nb", "nb" },
        LookupCase { "tl", "fil" }, LookupCase { "cmn", "zh" }, LookupCase { "zho", "zh" }, LookupCase { "Yue", "yue" },
        LookupCase { "", {} }, LookupCase { "   ", {} }, LookupCase { "en-US", {} }, LookupCase { "xx", {} }));

class LookupLocaleIdentifierTest : public ::testing::TestWithParam<LookupCase> { };

TEST_P(LookupLocaleIdentifierTest, UsesTheLocaleLanguageThenTheFirstPart)
{
    const auto language = Language::lookupLocaleIdentifier(GetParam().text);
    EXPECT_EQ(language ? std::optional(language->code()) : std::nullopt, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, LookupLocaleIdentifierTest,
    ::testing::Values(LookupCase { "en-US", "en" }, LookupCase { "en_US", "en" }, LookupCase { "zh-Hant-TW", "zh" },
        LookupCase { "pt_BR", "pt" }, LookupCase { "nb-NO", "nb" }, LookupCase { "no_NO", "nb" },
        LookupCase { "fil-PH", "fil" }, LookupCase { "tl_PH", "fil" }, LookupCase { "iw-IL", "he" },
        LookupCase { "yue-Hant-HK", "yue" }, LookupCase { "eng_GB", "en" }, LookupCase { "_de_", "de" },
        LookupCase { "fr", "fr" }, LookupCase { "xx-YY", {} }, LookupCase { "", {} }, LookupCase { "_-", {} },
        LookupCase { "C", {} }));

TEST(LanguageAllTest, IsTheCatalogueSortedByEnglishNameInTheCurrentLocale)
{
    const QList<Language> &all = Language::all();
    ASSERT_EQ(all.size(), 100);
    EXPECT_EQ(QSet<Language>(all.begin(), all.end()),
        QSet<Language>(Language::catalogue().begin(), Language::catalogue().end()));
    const LocaleServices &locales = IcuLocaleServices::shared();
    for (qsizetype i = 1; i < all.size(); ++i) {
        EXPECT_LE(locales.localizedCaseInsensitiveCompare(all[i - 1].englishName(), all[i].englishName()), 0)
            << all[i - 1].englishName().toStdString() << " before " << all[i].englishName().toStdString();
    }
    EXPECT_EQ(all.first().code(), "af");
    EXPECT_EQ(all.last().code(), "zu");
}

struct DisplayNameCase {
    QString english;
    QString native;
    QString displayName;
};

void PrintTo(const DisplayNameCase &c, std::ostream *out)
{
    PrintTo(c.english, out);
    PrintTo(c.native, out);
}

class DisplayNameTest : public ::testing::TestWithParam<DisplayNameCase> { };

TEST_P(DisplayNameTest, AddsTheNativeNameOnlyWhenItDiffersBeyondCaseAndAccents)
{
    const Language language("xx", GetParam().english, GetParam().native, "xx-XX");
    EXPECT_EQ(language.displayName(), GetParam().displayName);
}

INSTANTIATE_TEST_SUITE_P(Names, DisplayNameTest,
    ::testing::Values(DisplayNameCase { "German", "Deutsch", "German (Deutsch)" },
        DisplayNameCase { "Cebuano", "Cebuano", "Cebuano" },
        DisplayNameCase { "Kabuverdianu", "kabuverdianu", "Kabuverdianu" },
        DisplayNameCase { "Maori", QStringLiteral("MĀORI"), "Maori" },
        DisplayNameCase { QStringLiteral("Español"), "espanol", QStringLiteral("Español") },
        DisplayNameCase { "Asturian", "Asturianu", "Asturian (Asturianu)" },
        DisplayNameCase { "Cantonese", QStringLiteral("粵語"), QStringLiteral("Cantonese (粵語)") }));

TEST(LanguageTest, EqualityAndHashCoverAllFourFields)
{
    const Language base("fr", "French", QStringLiteral("français"), "fr-FR");
    EXPECT_EQ(base, Language("fr", "French", QStringLiteral("français"), "fr-FR"));
    EXPECT_EQ(qHash(base), qHash(Language("fr", "French", QStringLiteral("français"), "fr-FR")));
    EXPECT_NE(base, Language("fx", "French", QStringLiteral("français"), "fr-FR"));
    EXPECT_NE(base, Language("fr", "Frankish", QStringLiteral("français"), "fr-FR"));
    EXPECT_NE(base, Language("fr", "French", "francais", "fr-FR"));
    EXPECT_NE(base, Language("fr", "French", QStringLiteral("français"), "fr-CA"));
}

// Which name each step of the fallback chain yields, with locale data that knows only some names.
TEST(LanguageMakeTest, FallsBackStepByStepWhenTheLocaleDataLacksNames)
{
    test::FakeLocaleServices data;
    data.setLanguageName("aa", "en_US", "Afar");
    data.setLanguageName("aa", "aa-ET", "Qafar");
    data.setLocaleName("bb-XX", "en_US", "Bee (Exland)");
    data.setLocaleName("bb-XX", "bb-XX", "Bi (Iks)");
    data.setLanguageName("ast", "ast-ES", "asturianu");

    const Language fromCodeNames = Language::make("aa", "aa-ET", std::nullopt, data);
    EXPECT_EQ(fromCodeNames, Language("aa", "Afar", "Qafar", "aa-ET"));

    const Language fromIdentifierNames = Language::make("bb", "bb-XX", std::nullopt, data);
    EXPECT_EQ(fromIdentifierNames, Language("bb", "Bee (Exland)", "Bi (Iks)", "bb-XX"));

    const Language fromNothing = Language::make("cc", "cc-YY", std::nullopt, data);
    EXPECT_EQ(fromNothing, Language("cc", "cc", "cc", "cc-YY"));

    const Language givenEnglish = Language::make("aa", "aa-ET", QStringLiteral("Afar (given)"), data);
    EXPECT_EQ(givenEnglish.englishName(), "Afar (given)");
    EXPECT_EQ(givenEnglish.nativeName(), "Qafar");

    const Language englishAsNative = Language::make("dd", "dd-ZZ", QStringLiteral("Dee"), data);
    EXPECT_EQ(englishAsNative.nativeName(), "Dee");

    const Language overridden = Language::make("ast", "ast-ES", std::nullopt, data);
    EXPECT_EQ(overridden.englishName(), "ast");
    EXPECT_EQ(overridden.nativeName(), "Asturianu");
}

} // namespace

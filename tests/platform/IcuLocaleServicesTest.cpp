#include "platform/IcuLocaleServices.h"

#include "platform/Env.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>
#include <unicode/uloc.h>

using namespace lirwen;

namespace {

struct CurrentLocaleCase {
    QHash<QString, QString> env;
    QString identifier;
    std::optional<QString> languageCode;
};

void PrintTo(const CurrentLocaleCase &c, std::ostream *out)
{
    // In a fixed order: the hash's own order changes from run to run.
    const char *separator = "";
    for (const char *name : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        if (const auto it = c.env.constFind(QString::fromLatin1(name)); it != c.env.constEnd()) {
            *out << separator << name << '=' << it->toStdString();
            separator = " ";
        }
    }
    if (c.env.isEmpty())
        *out << "nothing set";
}

class CurrentLocaleTest : public ::testing::TestWithParam<CurrentLocaleCase> { };

TEST_P(CurrentLocaleTest, ComesFromTheEnvironmentInPosixOrder)
{
    const MapEnv env(GetParam().env);
    const IcuLocaleServices locales(env);
    EXPECT_EQ(locales.currentLocaleIdentifier(), GetParam().identifier);
    EXPECT_EQ(locales.currentLanguageCode(), GetParam().languageCode);
}

INSTANTIATE_TEST_SUITE_P(Env, CurrentLocaleTest,
    ::testing::Values(CurrentLocaleCase { { { "LANG", "en_US.UTF-8" } }, "en-US", "en" },
        CurrentLocaleCase { { { "LANG", "de_DE.UTF-8" } }, "de-DE", "de" },
        CurrentLocaleCase { { { "LANG", "de_DE.UTF-8" }, { "LC_ALL", "fr_FR.UTF-8" } }, "fr-FR", "fr" },
        CurrentLocaleCase { { { "LANG", "de_DE.UTF-8" }, { "LC_MESSAGES", "sv_SE.UTF-8" } }, "sv-SE", "sv" },
        CurrentLocaleCase { { { "LC_ALL", "tr_TR" }, { "LC_MESSAGES", "sv_SE" }, { "LANG", "de_DE" } }, "tr-TR", "tr" },
        CurrentLocaleCase { { { "LC_ALL", "" }, { "LANG", "pt_BR.UTF-8" } }, "pt-BR", "pt" },
        CurrentLocaleCase { { { "LANG", "sr_RS.UTF-8@latin" } }, "sr-RS", "sr" },
        CurrentLocaleCase { { { "LANG", "C" } }, "", std::nullopt },
        CurrentLocaleCase { { { "LANG", "C.UTF-8" } }, "", std::nullopt },
        CurrentLocaleCase { { { "LC_ALL", "POSIX" }, { "LANG", "de_DE" } }, "", std::nullopt },
        CurrentLocaleCase { {}, "", std::nullopt }));

struct IdentifierCase {
    QString identifier;
    std::optional<QString> languageCode;
    QString bcp47;
};

void PrintTo(const IdentifierCase &c, std::ostream *out)
{
    PrintTo(c.identifier, out);
}

class LocaleIdentifierTest : public ::testing::TestWithParam<IdentifierCase> { };

TEST_P(LocaleIdentifierTest, LanguageCodeAndBcp47Form)
{
    const IcuLocaleServices locales { MapEnv() };
    EXPECT_EQ(locales.languageCode(GetParam().identifier), GetParam().languageCode);
    EXPECT_EQ(locales.bcp47Identifier(GetParam().identifier), GetParam().bcp47);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, LocaleIdentifierTest,
    ::testing::Values(IdentifierCase { "en_US", "en", "en-US" }, IdentifierCase { "en-US", "en", "en-US" },
        IdentifierCase { "zh-Hant-TW", "zh", "zh-Hant-TW" }, IdentifierCase { "zh_Hant_TW", "zh", "zh-Hant-TW" },
        IdentifierCase { "fil_PH", "fil", "fil-PH" },
        IdentifierCase { "iw_IL", "he", "he-IL" }, // the old code for Hebrew
        IdentifierCase { "yue", "yue", "yue" }, IdentifierCase { "", std::nullopt, "und" },
        IdentifierCase { "und", std::nullopt, "und" }, IdentifierCase { "C", std::nullopt, "und" }));

struct NameCase {
    QString code;
    QString displayLocale;
    std::optional<QString> name;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.code.toStdString() << " in " << c.displayLocale.toStdString();
}

class LanguageDisplayNameTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(LanguageDisplayNameTest, NamesAKnownLanguageInAKnownLocaleOnly)
{
    const IcuLocaleServices locales { MapEnv() };
    EXPECT_EQ(locales.languageDisplayName(GetParam().code, GetParam().displayLocale), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Names, LanguageDisplayNameTest,
    ::testing::Values(NameCase { "de", "en_US", "German" }, NameCase { "de", "de-DE", "Deutsch" },
        NameCase { "fr", "de_DE", QStringLiteral("Französisch") },
        NameCase { "pt", "pt-BR", QStringLiteral("português") },
        NameCase { "nb", "en_US", QStringLiteral("Norwegian Bokmål") }, NameCase { "yue", "en_US", "Cantonese" },
        NameCase { "xx", "en_US", std::nullopt }, NameCase { "ny", "ny-MW", std::nullopt },
        NameCase { "en", "umb-AO", std::nullopt }));

TEST(IcuLocaleServicesTest, LocaleDisplayNameNamesLanguageAndRegion)
{
    const IcuLocaleServices locales { MapEnv() };
    EXPECT_EQ(locales.localeDisplayName("pt-BR", "en_US"), QStringLiteral("Portuguese (Brazil)"));
    EXPECT_EQ(locales.localeDisplayName("de_DE", "de-DE"), QStringLiteral("Deutsch (Deutschland)"));
    EXPECT_EQ(locales.localeDisplayName("umb-AO", "umb-AO"), std::nullopt);
    EXPECT_EQ(locales.localeDisplayName("qq-QQ", "en_US"), std::nullopt);
    EXPECT_EQ(locales.localeDisplayName("", "en_US"), std::nullopt);
}

// Without a locale of its own (C, POSIX, nothing set) a date comes out in English (United
// States) formats, never in those of ICU's root locale ("2026 M12 27 6:16 AM").
TEST(IcuLocaleServicesTest, DatesUnderTheCLocaleUseEnglishUnitedStatesFormats)
{
    const test::ScopedTimeZone utc("UTC");
    const QDateTime date(QDate(2026, 12, 27), QTime(6, 16), Qt::UTC);
    const QString american = IcuLocaleServices::formattedDate(date, QStringLiteral("yMMMdjm"), QStringLiteral("en-US"));
    ASSERT_TRUE(american.startsWith(QStringLiteral("Dec 27, 2026"))) << american.toStdString();
    const QList<QHash<QString, QString>> environments { { { "LANG", "C.UTF-8" } }, { { "LANG", "C" } },
        { { "LC_ALL", "POSIX" }, { "LANG", "de_DE.UTF-8" } }, {} };
    for (const QHash<QString, QString> &values : environments) {
        const MapEnv env(values);
        const IcuLocaleServices locales(env);
        EXPECT_EQ(locales.formattedDate(date, QStringLiteral("yMMMdjm")), american)
            << values.keys().join(' ').toStdString();
    }
    const MapEnv germanEnv({ { "LANG", "de_DE.UTF-8" } });
    const IcuLocaleServices german(germanEnv);
    EXPECT_TRUE(german.formattedDate(date, QStringLiteral("yMMMdjm")).startsWith(QStringLiteral("27.")))
        << german.formattedDate(date, QStringLiteral("yMMMdjm")).toStdString();
}

// ICU answers for a locale without data in its process default locale; that must not leak in.
TEST(IcuLocaleServicesTest, NoNameComesFromTheProcessDefaultLocale)
{
    const std::string previous = uloc_getDefault();
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("de_DE", &status);
    const IcuLocaleServices locales { MapEnv() };
    EXPECT_EQ(locales.languageDisplayName("en", "umb-AO"), std::nullopt);
    EXPECT_EQ(locales.localeDisplayName("oc-FR", "oc-FR"), std::nullopt);
    EXPECT_EQ(locales.languageDisplayName("en", "en_US"), QStringLiteral("English"));
    status = U_ZERO_ERROR;
    uloc_setDefault(previous.c_str(), &status);
}

struct CompareCase {
    QString locale;
    QString a;
    QString b;
    int order;
};

void PrintTo(const CompareCase &c, std::ostream *out)
{
    *out << c.a.toStdString() << " vs " << c.b.toStdString() << " in " << c.locale.toStdString();
}

class LocalizedCompareTest : public ::testing::TestWithParam<CompareCase> { };

TEST_P(LocalizedCompareTest, FollowsTheCurrentLocaleIgnoringCase)
{
    const MapEnv env({ { "LANG", GetParam().locale } });
    const IcuLocaleServices locales(env);
    EXPECT_EQ(locales.localizedCaseInsensitiveCompare(GetParam().a, GetParam().b), GetParam().order);
    EXPECT_EQ(locales.localizedCaseInsensitiveCompare(GetParam().b, GetParam().a), -GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocalizedCompareTest,
    ::testing::Values(CompareCase { "en_US.UTF-8", "apple", "APPLE", 0 }, CompareCase { "C", "apple", "Apple", 0 },
        CompareCase { "en_US.UTF-8", "a", QStringLiteral("ä"), -1 },
        CompareCase { "en_US.UTF-8", "Zulu", "afrikaans", 1 },
        CompareCase { "de_DE.UTF-8", QStringLiteral("Öl"), "Zulu", -1 },
        CompareCase { "sv_SE.UTF-8", QStringLiteral("Öl"), "Zulu", 1 }, // Swedish puts Ö after Z
        CompareCase { "cs_CZ.UTF-8", "Chinese", "Dutch", 1 }, // Czech "ch" follows "h"
        CompareCase { "C", "Chinese", "Dutch", -1 }));

TEST(IcuLocaleServicesTest, CompareFollowsAChangeOfTheEnvironment)
{
    MapEnv env({ { "LANG", "de_DE.UTF-8" } });
    const IcuLocaleServices locales(env);
    EXPECT_LT(locales.localizedCaseInsensitiveCompare(QStringLiteral("Öl"), "Zulu"), 0);
    env.set("LANG", "sv_SE.UTF-8");
    EXPECT_GT(locales.localizedCaseInsensitiveCompare(QStringLiteral("Öl"), "Zulu"), 0);
}

} // namespace

namespace {

struct LowerCase {
    QString lang;
    QString text;
    QString lower;
};

void PrintTo(const LowerCase &c, std::ostream *out)
{
    PrintTo(c.text, out);
    *out << " in " << c.lang.toStdString();
}

class LowercasedTest : public ::testing::TestWithParam<LowerCase> { };

TEST_P(LowercasedTest, FollowsTheCurrentLocaleRules)
{
    const MapEnv env({ { "LANG", GetParam().lang } });
    const IcuLocaleServices locales(env);
    EXPECT_EQ(locales.lowercased(GetParam().text), GetParam().lower);
}

INSTANTIATE_TEST_SUITE_P(Locales, LowercasedTest,
    ::testing::Values(LowerCase { "tr_TR.UTF-8", "ISTANBUL", QStringLiteral("ıstanbul") },
        LowerCase { "tr_TR.UTF-8", QStringLiteral("İzmir"), "izmir" },
        LowerCase { "en_US.UTF-8", "ISTANBUL", "istanbul" },
        // Outside Turkish the dotted capital keeps its dot as a combining mark.
        LowerCase { "en_US.UTF-8", QStringLiteral("İİİ"), QStringLiteral("i\u0307i\u0307i\u0307") },
        LowerCase { "de_DE.UTF-8", QStringLiteral("STRASSE ÄPFEL"), QStringLiteral("strasse äpfel") },
        LowerCase { "C", QStringLiteral("ΣΟΦΟΣ"), QStringLiteral("σοφος") }, // final sigma
        LowerCase { "C", "", "" }));

} // namespace

namespace {

struct ContainsCase {
    QString lang;
    QString text;
    QString query;
    bool contains;
};

void PrintTo(const ContainsCase &c, std::ostream *out)
{
    PrintTo(c.query, out);
    *out << " in ";
    PrintTo(c.text, out);
    *out << " under " << c.lang.toStdString();
}

class StandardContainsTest : public ::testing::TestWithParam<ContainsCase> { };

TEST_P(StandardContainsTest, IgnoresCaseAndDiacriticsInTheCurrentLocale)
{
    const MapEnv env({ { "LANG", GetParam().lang } });
    const IcuLocaleServices locales(env);
    EXPECT_EQ(locales.localizedStandardContains(GetParam().text, GetParam().query), GetParam().contains);
}

INSTANTIATE_TEST_SUITE_P(Locales, StandardContainsTest,
    ::testing::Values(ContainsCase { "en_US.UTF-8", QStringLiteral("Le Café"), "cafe", true },
        ContainsCase { "en_US.UTF-8", "Kubernetes", "BERN", true },
        ContainsCase { "C", QStringLiteral("na\u0308ive"), QStringLiteral("NAÏ"), true }, // decomposed text
        ContainsCase { "en_US.UTF-8", "Kubernetes", "docker", false }, ContainsCase { "en_US.UTF-8", "abc", "", false },
        ContainsCase { "en_US.UTF-8", "", "a", false }, ContainsCase { "en_US.UTF-8", "Smith, John", "h, j", true },
        ContainsCase { "en_US.UTF-8", "a-b", "ab", false }, // punctuation still counts
        ContainsCase { "sv_SE.UTF-8", QStringLiteral("Öl"), "ol", false }, // Swedish Ö is a letter of its own
        ContainsCase { "de_DE.UTF-8", QStringLiteral("Öl"), "ol", true }));

TEST(IcuLocaleServicesTest, StandardContainsSearchesManyTextsForOneQuery)
{
    const MapEnv env;
    const IcuLocaleServices locales(env);
    int found = 0;
    for (int i = 0; i < 1000; ++i)
        found += locales.localizedStandardContains(QStringLiteral("Term %1 caf\u00E9").arg(i), "CAFE") ? 1 : 0;
    EXPECT_EQ(found, 1000);
    EXPECT_TRUE(locales.localizedStandardContains("xyz", "Y")) << "another query replaces the kept one";
    EXPECT_FALSE(locales.localizedStandardContains("xyz", "CAFE"));
}

} // namespace

#include "insertion/QuickFixPreferences.h"

#include "platform/UnicodeText.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace lirwen;
namespace Prefs = QuickFixPreferences;

namespace {

Language language(const QString &englishName)
{
    return Language(englishName.left(2).toLower(), englishName, englishName, englishName.left(2).toLower());
}

TEST(QuickFixPreferencesTest, FixedTextsHaveTheirLengthsOnOneLine)
{
    const std::pair<const QString *, qsizetype> texts[]
        = { { &Prefs::defaultPrompt, 255 }, { &Prefs::markdownRule, 231 }, { &Prefs::mentionRule, 188 },
              { &Prefs::languageHintPrefix, 27 }, { &Prefs::languageHintSuffix, 134 } };
    for (const auto &[text, length] : texts) {
        EXPECT_EQ(UnicodeText::graphemeCount(*text), length) << text->toStdString();
        EXPECT_FALSE(text->contains(u'\n'));
    }
    EXPECT_TRUE(Prefs::languageHintPrefix.endsWith(u' '));
    EXPECT_TRUE(Prefs::languageHintSuffix.startsWith(u'.'));
}

TEST(QuickFixPreferencesTest, NothingStoredGivesTheDefaults)
{
    UserDefaults defaults;
    EXPECT_EQ(Prefs::prompt(defaults), Prefs::defaultPrompt);
    EXPECT_TRUE(Prefs::showsSuccessPanel(defaults));
}

TEST(QuickFixPreferencesTest, StoredPromptIsTrimmedOnReadOnly)
{
    UserDefaults defaults;
    defaults.set(Prefs::promptKey, QStringLiteral(" \n\t "));
    EXPECT_EQ(Prefs::prompt(defaults), Prefs::defaultPrompt);

    Prefs::setPrompt(QStringLiteral("  Be terse.\n"), defaults);
    EXPECT_EQ(Prefs::prompt(defaults), QStringLiteral("Be terse."));
    EXPECT_EQ(defaults.stringValue(Prefs::promptKey), QStringLiteral("  Be terse.\n"));

    defaults.set(Prefs::promptKey, qint64(42));
    EXPECT_EQ(Prefs::prompt(defaults), QStringLiteral("42"));
}

TEST(QuickFixPreferencesTest, SetPromptRemovesEmptyAndBuiltInTexts)
{
    for (const QString &text :
        { QString(), QStringLiteral("   "), QStringLiteral("  ") + Prefs::defaultPrompt + u' ' }) {
        UserDefaults defaults;
        defaults.set(Prefs::promptKey, QStringLiteral("custom"));
        Prefs::setPrompt(text, defaults);
        EXPECT_FALSE(defaults.contains(Prefs::promptKey)) << text.toStdString();
    }
    UserDefaults defaults;
    const QString changed = Prefs::defaultPrompt.chopped(1) + u'!';
    Prefs::setPrompt(changed, defaults);
    EXPECT_EQ(defaults.stringValue(Prefs::promptKey), changed);
}

TEST(QuickFixPreferencesTest, SystemPromptJoinsRulesWithBlankLines)
{
    UserDefaults defaults;
    defaults.set(Prefs::promptKey, QStringLiteral("Fix it."));
    EXPECT_EQ(Prefs::systemPrompt(true, true, defaults),
        QStringLiteral("Fix it.\n\n") + Prefs::markdownRule + QStringLiteral("\n\n") + Prefs::mentionRule);
    EXPECT_EQ(Prefs::systemPrompt(false, true, defaults), QStringLiteral("Fix it.\n\n") + Prefs::mentionRule);
    EXPECT_EQ(Prefs::systemPrompt(false, false, defaults), QStringLiteral("Fix it."));
}

TEST(QuickFixPreferencesTest, LanguageHintNamesTheLanguagesInOrder)
{
    EXPECT_EQ(Prefs::languageHint({}), std::nullopt);
    EXPECT_EQ(Prefs::languageHint({ language(QStringLiteral("English")) }),
        Prefs::languageHintPrefix + QStringLiteral("English") + Prefs::languageHintSuffix);
    EXPECT_EQ(Prefs::languageHint({ language(QStringLiteral("English")), language(QStringLiteral("French")) }),
        Prefs::languageHintPrefix + QStringLiteral("English and French") + Prefs::languageHintSuffix);
    EXPECT_EQ(Prefs::languageHint({ language(QStringLiteral("English")), language(QStringLiteral("French")),
                  language(QStringLiteral("German")) }),
        Prefs::languageHintPrefix + QStringLiteral("English, French and German") + Prefs::languageHintSuffix);
}

TEST(QuickFixPreferencesTest, ShowsSuccessPanelReadsStoredValues)
{
    const std::pair<QVariant, bool> cases[] = { { false, false }, { true, true }, { qint64(0), false },
        { qint64(3), true }, { QStringLiteral("YES"), true }, { QStringLiteral("no"), false } };
    for (const auto &[value, expected] : cases) {
        UserDefaults defaults;
        defaults.set(Prefs::showsSuccessPanelKey, value);
        EXPECT_EQ(Prefs::showsSuccessPanel(defaults), expected) << value.toString().toStdString();
    }
}

} // namespace

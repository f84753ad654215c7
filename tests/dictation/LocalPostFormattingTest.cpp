#include "dictation/LocalPostFormatting.h"

#include "platform/Env.h"
#include "platform/IcuLocaleServices.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

struct SwitchCase {
    const char *name;
    QVariant stored; // invalid: never written
    bool enabled;
};

void PrintTo(const SwitchCase &c, std::ostream *out)
{
    *out << c.name;
}

class FormattingSwitchTest : public ::testing::TestWithParam<SwitchCase> { };

TEST_P(FormattingSwitchTest, IsOnUnlessABooleanFalseIsStored)
{
    const MapEnv env;
    const IcuLocaleServices locales(env);
    for (const QString &key :
        { LocalPostFormatting::formatListsSetting.key(), LocalPostFormatting::formatParagraphsSetting.key() }) {
        UserDefaults defaults;
        defaults.set(key, GetParam().stored);
        const LocalPostFormatting formatting(defaults, locales);
        const bool enabled = key == LocalPostFormatting::formatListsSetting.key()
            ? formatting.isFormatListsEnabled()
            : formatting.isFormatParagraphsEnabled();
        EXPECT_EQ(enabled, GetParam().enabled) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, FormattingSwitchTest,
    ::testing::Values(SwitchCase { "NeverWritten", QVariant(), true }, SwitchCase { "True", QVariant(true), true },
        SwitchCase { "False", QVariant(false), false },
        SwitchCase { "TextFalse", QVariant(QStringLiteral("false")), true },
        SwitchCase { "NumberZero", QVariant(qint64(0)), true }));

TEST(FormattingSwitchTest, TheTwoSwitchesAreIndependent)
{
    const MapEnv env;
    const IcuLocaleServices locales(env);
    UserDefaults defaults;
    defaults.set(LocalPostFormatting::formatParagraphsSetting.key(), false);
    const LocalPostFormatting formatting(defaults, locales);
    EXPECT_TRUE(formatting.isFormatListsEnabled());
    EXPECT_FALSE(formatting.isFormatParagraphsEnabled());
}

AppContext app(const QString &name, std::optional<QString> title = std::nullopt)
{
    return AppContext { "com.example.app", name, std::nullopt, std::nullopt, std::move(title) };
}

struct NoCapsCase {
    const char *name;
    AppContext context;
    RecordingMode mode;
    QVariant workSwitch; // invalid: never written
    QVariant casualSwitch; // invalid: never written
    QString lang;
    QString text;
    QString expected;
};

void PrintTo(const NoCapsCase &c, std::ostream *out)
{
    *out << c.name;
}

class NoCapsStyleTest : public ::testing::TestWithParam<NoCapsCase> { };

TEST_P(NoCapsStyleTest, LowerCasesMessagingTargetsWhoseSwitchIsOn)
{
    const NoCapsCase &c = GetParam();
    const MapEnv env({ { "LANG", c.lang } });
    const IcuLocaleServices locales(env);
    UserDefaults defaults;
    defaults.set(LocalPostFormatting::noCapsWorkMessagesSetting.key(), c.workSwitch);
    defaults.set(LocalPostFormatting::noCapsCasualMessagesSetting.key(), c.casualSwitch);
    const LocalPostFormatting formatting(defaults, locales);
    EXPECT_EQ(formatting.applyNoCapsStyle(c.text, c.context, c.mode), c.expected);
}

const QVariant on(true);
const QVariant off(false);
const QVariant unset;
const auto dictation = RecordingMode::Dictation;
const auto assistant = RecordingMode::Assistant;

INSTANTIATE_TEST_SUITE_P(Targets, NoCapsStyleTest,
    ::testing::Values(
        NoCapsCase { "SlackWorkOn", app("Slack"), dictation, on, unset, "en_US.UTF-8", "Hello Team", "hello team" },
        NoCapsCase {
            "SlackInAssistantMode", app("Slack"), assistant, on, on, "en_US.UTF-8", "Hello Team", "Hello Team" },
        NoCapsCase {
            "SlackSwitchesNeverWritten", app("Slack"), dictation, unset, unset, "en_US.UTF-8", "Hello", "Hello" },
        NoCapsCase { "SlackUsesOnlyTheWorkSwitch", app("Slack"), dictation, off, on, "en_US.UTF-8", "Hello", "Hello" },
        NoCapsCase { "WorkAndCasualUsesTheWorkSwitch", app("Slack", "Discord"), dictation, off, on, "en_US.UTF-8",
            "Hello", "Hello" },
        NoCapsCase {
            "WorkAndCasualWorkOn", app("Slack", "Discord"), dictation, on, off, "en_US.UTF-8", "Hello", "hello" },
        NoCapsCase { "WhatsAppCasualOn", app("WhatsApp"), dictation, off, on, "en_US.UTF-8", "See You", "see you" },
        NoCapsCase { "WhatsAppCasualOff", app("WhatsApp"), dictation, on, off, "en_US.UTF-8", "See You", "See You" },
        NoCapsCase { "EmailKeepsCapitals", app("Mail", "Join us on Slack"), dictation, on, on, "en_US.UTF-8",
            "Dear Ann", "Dear Ann" },
        NoCapsCase { "OtherTarget", app("TextEdit"), dictation, on, on, "en_US.UTF-8", "Hello", "Hello" },
        NoCapsCase { "StringSwitchIsOff", app("Slack"), dictation, QVariant(QStringLiteral("true")), unset,
            "en_US.UTF-8", "Hello", "Hello" },
        NoCapsCase { "TurkishDotlessI", app("Slack"), dictation, on, unset, "tr_TR.UTF-8", "ISTANBUL Irmak",
            QStringLiteral("ıstanbul ırmak") },
        NoCapsCase {
            "EnglishDottedI", app("Slack"), dictation, on, unset, "en_US.UTF-8", "ISTANBUL Irmak", "istanbul irmak" },
        NoCapsCase { "CLocale", app("Slack"), dictation, on, unset, "C", QStringLiteral("ÄPFEL Und Öl"),
            QStringLiteral("äpfel und öl") }));

struct SpacingCase {
    QString text;
    QString expected;
};

void PrintTo(const SpacingCase &c, std::ostream *out)
{
    PrintTo(c.text, out);
}

class RemoveSpacesTest : public ::testing::TestWithParam<SpacingCase> { };

TEST_P(RemoveSpacesTest, DropsBlanksRightBeforeQuestionAndExclamationMarks)
{
    EXPECT_EQ(LocalPostFormatting::removeSpacesBeforeQuestionAndExclamation(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoveSpacesTest,
    ::testing::Values(SpacingCase { "Really ?", "Really?" }, SpacingCase { "Wow  \t !", "Wow!" },
        SpacingCase { "What?!", "What?!" }, SpacingCase { "What ? !", "What?!" }, SpacingCase { "a ? b !", "a? b!" },
        SpacingCase { " ?", "?" }, SpacingCase { "Line\n?", "Line\n?" },
        SpacingCase { "Line \n?", "Line \n?" }, // the blank before the line break stays
        SpacingCase { QStringLiteral("No-break\u00A0?"), "No-break?" },
        SpacingCase { QStringLiteral("Em\u2003!"), "Em!" },
        SpacingCase { QStringLiteral("Thumbs 👍 !"), QStringLiteral("Thumbs 👍!") },
        SpacingCase { QStringLiteral("Caf\u0065\u0301 ?"), QStringLiteral("Caf\u0065\u0301?") },
        // A space carrying a combining mark is a character that is not blank.
        SpacingCase { QStringLiteral("a \u0301?"), QStringLiteral("a \u0301?") },
        SpacingCase { "No marks here.", "No marks here." }, SpacingCase { "", "" }));

TEST(QuestionExclamationSpacingTest, AppliesOnlyInDictationWithTheSwitchOn)
{
    const MapEnv env;
    const IcuLocaleServices locales(env);
    UserDefaults defaults;
    const LocalPostFormatting formatting(defaults, locales);
    const QString text = QStringLiteral("Ready ? Go !");
    EXPECT_EQ(formatting.applyQuestionExclamationSpacing(text, RecordingMode::Dictation), text);
    defaults.set(LocalPostFormatting::noSpaceBeforeQuestionOrExclamationSetting.key(), true);
    EXPECT_EQ(formatting.applyQuestionExclamationSpacing(text, RecordingMode::Dictation), "Ready? Go!");
    EXPECT_EQ(formatting.applyQuestionExclamationSpacing(text, RecordingMode::Assistant), text);
    defaults.set(LocalPostFormatting::noSpaceBeforeQuestionOrExclamationSetting.key(), false);
    EXPECT_EQ(formatting.applyQuestionExclamationSpacing(text, RecordingMode::Dictation), text);
}

} // namespace

#include "shortcuts/Shortcut.h"

#include "shortcuts/ShortcutDecodingError.h"
#include "support/FakeKeyboardLayout.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace lirwen;
using M = ModifierKey;

namespace {

Shortcut shortcut(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return Shortcut { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) };
}

ModifierSet everyModifier()
{
    const auto &all = ModifierKeys::allCases();
    return ModifierSet(all.begin(), all.end());
}

} // namespace

TEST(ShortcutTest, DisplayStringListsModifiersInDisplayOrderThenTheKey)
{
    const std::pair<Shortcut, const char *> cases[] = {
        { shortcut({ M::RightOption }), "Right Alt" },
        { shortcut({ M::Function, M::LeftControl }), "Left Ctrl + Fn" },
        { shortcut({}, 36), "Return" },
        { shortcut({}), "" },
        { shortcut(everyModifier()),
            "Left Ctrl + Right Ctrl + Left Alt + Right Alt + Left Shift + Right Shift + "
            "Left Super + Right Super + Fn + Caps Lock" },
    };
    for (const auto &[s, text] : cases)
        EXPECT_EQ(s.displayString(), QString::fromUtf8(text)) << text;
    EXPECT_EQ(shortcut(everyModifier()).orderedModifiers(), ModifierKeys::displayOrder());

    const test::FakeKeyboardLayout french({ { 12, QStringLiteral("a") } });
    EXPECT_EQ(shortcut({ M::RightCommand }, 12).displayString(french), QStringLiteral("Right Super + A"));
}

TEST(ShortcutTest, StoredFormIsCompactJsonInOrdinalOrder)
{
    const std::pair<Shortcut, const char *> cases[] = {
        { shortcut({ M::RightOption }), R"({"modifiers":[{"rightOption":{}}]})" },
        { shortcut({ M::LeftShift, M::LeftCommand }, 1),
            R"({"key":{"rawValue":1},"modifiers":[{"leftCommand":{}},{"leftShift":{}}]})" },
        { shortcut({}), R"({"modifiers":[]})" },
        { shortcut({}, 36), R"({"key":{"rawValue":36},"modifiers":[]})" },
        { shortcut({ M::Function, M::LeftControl }), R"({"modifiers":[{"leftControl":{}},{"function":{}}]})" },
        { shortcut(everyModifier()),
            R"({"modifiers":[{"leftOption":{}},{"rightOption":{}},{"leftCommand":{}},{"rightCommand":{}},)"
            R"({"leftShift":{}},{"rightShift":{}},{"leftControl":{}},{"rightControl":{}},{"function":{}},{"capsLock":{}}]})" },
    };
    for (const auto &[s, json] : cases) {
        EXPECT_EQ(s.toJson(), QByteArray(json));
        EXPECT_EQ(Shortcut::fromJson(json), s) << json;
    }
}

TEST(ShortcutTest, DecodingReadsWhatOthersWrite)
{
    const std::pair<const char *, Shortcut> cases[] = {
        { R"({"modifiers":[]})", shortcut({}) },
        { R"({"key":null,"modifiers":[{"function":{}}]})", shortcut({ M::Function }) },
        { R"({"modifiers":[{"leftShift":{}}],"key":{"rawValue":1}})", shortcut({ M::LeftShift }, 1) },
        { R"( { "modifiers" : [ {"rightShift":{"ignored":1}} , {"rightShift":{}} ] } )", shortcut({ M::RightShift }) },
        { R"({"modifiers":[{"rightShift":{},"somethingElse":5}]})", shortcut({ M::RightShift }) },
        { R"({"modifiers":[{"capsLock":{}}],"extra":"ignored"})", shortcut({ M::CapsLock }) },
        { R"({"key":{"rawValue":36.0},"modifiers":[]})", shortcut({}, 36) },
    };
    for (const auto &[json, expected] : cases)
        EXPECT_EQ(Shortcut::fromJson(json), expected) << json;
}

TEST(ShortcutTest, MalformedStoredFormsFailWithTheirError)
{
    using Kind = ShortcutDecodingError::Kind;
    const std::pair<const char *, Kind> cases[] = {
        { R"({"modifiers":[{"leftShift":{},"rightShift":{}}]})", Kind::InvalidModifierCount },
        { R"({"modifiers":[{}]})", Kind::InvalidModifierCount },
        { R"({"modifiers":[{"hyper":{}}]})", Kind::InvalidModifierCount },
        { R"({"modifiers":[{"rightOption":true}]})", Kind::TypeMismatch },
        { R"({"modifiers":["rightOption"]})", Kind::TypeMismatch },
        { R"({"modifiers":{"rightOption":{}}})", Kind::TypeMismatch },
        { R"({"modifiers":null})", Kind::TypeMismatch },
        { R"({"key":{"rawValue":1}})", Kind::MissingModifiers },
        { R"({})", Kind::MissingModifiers },
        { R"({"key":{"rawValue":"1"},"modifiers":[]})", Kind::TypeMismatch },
        { R"({"key":{"rawValue":1.5},"modifiers":[]})", Kind::TypeMismatch },
        { R"({"key":{},"modifiers":[]})", Kind::TypeMismatch },
        { R"({"key":36,"modifiers":[]})", Kind::TypeMismatch },
        { R"([])", Kind::TypeMismatch },
        { R"("text")", Kind::NotJson },
        { "not json", Kind::NotJson },
        { "", Kind::NotJson },
    };
    for (const auto &[json, kind] : cases) {
        try {
            Shortcut::fromJson(json);
            ADD_FAILURE() << "decoded: " << json;
        } catch (const ShortcutDecodingError &error) {
            EXPECT_EQ(error.kind(), kind) << json;
        }
    }
    try {
        Shortcut::fromJson(R"({"modifiers":[{"leftShift":{},"rightShift":{}}]})");
    } catch (const ShortcutDecodingError &error) {
        EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
    }
}

TEST(ShortcutTest, EqualShortcutsHashEqually)
{
    EXPECT_EQ(shortcut({ M::RightOption, M::RightCommand }), shortcut({ M::RightCommand, M::RightOption }));
    EXPECT_NE(shortcut({ M::RightOption }), shortcut({ M::RightOption }, 0));
    EXPECT_NE(shortcut({}, 1), shortcut({}, 2));
    QSet<Shortcut> set { shortcut({ M::RightOption, M::RightCommand }), shortcut({ M::RightCommand, M::RightOption }),
        shortcut({ M::RightOption }), shortcut({ M::RightOption }, 0) };
    EXPECT_EQ(set.size(), 3);
    EXPECT_EQ(qHash(shortcut({ M::LeftShift }, 5)), qHash(shortcut({ M::LeftShift }, 5)));
}

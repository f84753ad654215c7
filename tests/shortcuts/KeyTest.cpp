#include "shortcuts/Key.h"

#include "shortcuts/ModifierKey.h"
#include "shortcuts/Shortcut.h"
#include "support/FakeKeyboardLayout.h"
#include "support/RawValueRoundTrip.h"

#include <gtest/gtest.h>

using namespace lirwen;

// The special keys' names are the table of KeyCapTest.EveryModifierAndSpecialKeyByItsLinuxName.
TEST(KeyTest, LabelsFromTheFixedTableWithoutALayout)
{
    const std::pair<qint64, const char *> cases[] = {
        { 0, "A" },
        { 1, "S" },
        { 12, "Q" },
        { 24, "=" },
        { 42, "\\" },
        { 44, "/" },
        { 50, "`" },
        { 64, "F17" },
        { 96, "F5" },
        // No entry: "Key " and the number.
        { 10, "Key 10" },
        { 52, "Key 52" },
        { 54, "Key 54" },
        { 63, "Key 63" },
        { 66, "Key 66" },
        { 93, "Key 93" },
        { 102, "Key 102" },
        { 127, "Key 127" },
        { 145, "Key 145" },
    };
    for (const auto &[code, label] : cases)
        EXPECT_EQ(Key::displayName(code), QString::fromUtf8(label)) << code;
}

TEST(KeyTest, CharacterKeysAskTheLayout)
{
    test::FakeKeyboardLayout layout({
        { 12, QStringLiteral("a") }, // a French layout: the capital, not the table's Q
        { 13, QStringLiteral("  z\n") }, // trimmed
        { 14, QStringLiteral(" \t\n") }, // only white space: the table
        { 15, QStringLiteral("ab") }, // longer text keeps its case
        { 16, QStringLiteral("é") }, { 17, QString::fromUtf8("e\u0301") }, // one user-perceived character
        { 36, QStringLiteral("x") }, // Return, Tab and Space are never asked
        { 48, QStringLiteral("x") }, { 49, QStringLiteral("x") },
        { 10, QStringLiteral("<") }, // the ISO key beside Left Shift is a character key
        { 96, QStringLiteral("x") }, // nor keys outside the character range
        { 18, QString() }, // empty: the table
        { 19, QString::fromUtf8("a\xCC\x88\xCC\x81") }, // a letter with two marks is one character
        { 20, QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA") }, // emoji and flag: two
        { 21, QString::fromUtf8("\xE3\x80\x80q\xE3\x80\x80") }, // ideographic spaces trimmed
    });
    const std::pair<qint64, QString> cases[] = {
        { 12, QStringLiteral("A") },
        { 13, QStringLiteral("Z") },
        { 14, QStringLiteral("E") },
        { 15, QStringLiteral("ab") },
        { 16, QStringLiteral("É") },
        { 17, QString::fromUtf8("E\u0301") },
        { 36, QStringLiteral("Return") },
        { 48, QStringLiteral("Tab") },
        { 49, QStringLiteral("Space") },
        { 10, QStringLiteral("<") },
        { 96, QStringLiteral("F5") },
        { 18, QStringLiteral("1") },
        { 0, QStringLiteral("A") },
        { 19, QString::fromUtf8("A\xCC\x88\xCC\x81") },
        { 20, QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA") },
        { 21, QStringLiteral("Q") },
    };
    for (const auto &[code, label] : cases)
        EXPECT_EQ(Key::displayName(code, layout), label) << code;
}

TEST(KeyTest, FunctionKeysMediaKeysAndAliases)
{
    EXPECT_EQ(Key::functionKeyCodes(),
        (std::set<qint64> {
            122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106, 64, 79, 80, 90 }));
    EXPECT_TRUE(Key::isFunctionKey(118));
    EXPECT_FALSE(Key::isFunctionKey(36));

    const std::pair<quint32, qint64> media[] = { { 0, 111 }, { 1, 103 }, { 2, 120 }, { 3, 122 }, { 7, 109 },
        { 13, 118 }, { 16, 100 }, { 17, 101 }, { 18, 98 }, { 19, 101 }, { 20, 98 } };
    for (const auto &[subtype, code] : media) {
        EXPECT_EQ(Key::mediaKeyCode(subtype << 16), code) << subtype;
        EXPECT_EQ(Key::mediaKeyCode((subtype << 16) | 0xFFFF), code) << subtype; // lower half ignored
    }
    for (quint32 other : { 4u, 5u, 6u, 8u, 12u, 14u, 15u, 21u, 0xFFFFu })
        EXPECT_FALSE(Key::mediaKeyCode(other << 16)) << other;
    EXPECT_EQ(Key::mediaKeyCode(7), 111); // subtype 0 in the upper half

    EXPECT_EQ(Key::functionKeyAliases().size(), 9);
    EXPECT_EQ(Key::equivalentKeyCodes(118), (std::set<qint64> { 118, 129, 131, 177 }));
    EXPECT_EQ(Key::equivalentKeyCodes(99), (std::set<qint64> { 99, 130, 160 }));
    EXPECT_EQ(Key::equivalentKeyCodes(122), (std::set<qint64> { 122, 145 }));
    EXPECT_EQ(Key::equivalentKeyCodes(96), (std::set<qint64> { 96, 176 }));
    EXPECT_EQ(Key::equivalentKeyCodes(111), (std::set<qint64> { 111 }));
    EXPECT_EQ(Key::equivalentKeyCodes(0), (std::set<qint64> { 0 }));
    EXPECT_EQ(Key::equivalentKeyCodes(129), (std::set<qint64> { 129 })); // an alias is no F key itself
}

INSTANTIATE_TYPED_TEST_SUITE_P(Shortcuts, RawValueRoundTrip, ModifierKey);

TEST(ModifierKeyTest, KeyCodesNamesAndSides)
{
    // The names are the table of KeyCapTest.EveryModifierAndSpecialKeyByItsLinuxName; the
    // stored case names keep their spelling.
    struct Case {
        ModifierKey key;
        qint64 code;
        const char *caseName;
        bool right;
    };
    const Case cases[] = {
        { ModifierKey::LeftOption, 58, "leftOption", false },
        { ModifierKey::RightOption, 61, "rightOption", true },
        { ModifierKey::LeftCommand, 55, "leftCommand", false },
        { ModifierKey::RightCommand, 54, "rightCommand", true },
        { ModifierKey::LeftShift, 56, "leftShift", false },
        { ModifierKey::RightShift, 60, "rightShift", true },
        { ModifierKey::LeftControl, 59, "leftControl", false },
        { ModifierKey::RightControl, 62, "rightControl", true },
        { ModifierKey::Function, 63, "function", false },
        { ModifierKey::CapsLock, 57, "capsLock", false },
    };
    QList<ModifierKey> ordinal;
    for (const auto &c : cases) {
        ordinal << c.key;
        EXPECT_EQ(ModifierKeys::keyCode(c.key), c.code);
        EXPECT_EQ(ModifierKeys::fromKeyCode(c.code), c.key);
        EXPECT_EQ(rawValue(c.key), QLatin1String(c.caseName));
        EXPECT_EQ(ModifierKeys::isRightSide(c.key), c.right);
    }
    EXPECT_EQ(ModifierKeys::allCases(), ordinal);
    for (qint64 code : { 0, 36, 53, 64, 65, 100, -1 })
        EXPECT_FALSE(ModifierKeys::fromKeyCode(code)) << code;

    EXPECT_TRUE(Shortcut::usesOnlyRightSideModifiers({}));
    EXPECT_TRUE(Shortcut::usesOnlyRightSideModifiers({ ModifierKey::RightOption, ModifierKey::RightCommand }));
    EXPECT_FALSE(Shortcut::usesOnlyRightSideModifiers({ ModifierKey::RightOption, ModifierKey::Function }));
    EXPECT_FALSE(Shortcut::usesOnlyRightSideModifiers({ ModifierKey::CapsLock }));
}

#include "shortcuts/ShortcutKeyGrabs.h"

#include "platform/DesktopKeyCodes.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace lirwen;
using M = ModifierKey;
using Session = ShortcutIntentEngine::Session::Kind;

namespace {

// An X server's default US modifier map: Shift 1, Lock 2, Control 4, Alt 8, Super 64.
unsigned usMask(int keycode)
{
    switch (keycode) {
    case 50:
    case 62:
        return 1;
    case 66:
        return 2;
    case 37:
    case 105:
        return 4;
    case 64:
    case 108:
        return 8;
    case 133:
    case 134:
        return 64;
    default:
        return 0;
    }
}

Shortcut shortcut(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return Shortcut { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) };
}

// "keycode/mask owner" of each grab, in order; "whole recorder" for the whole keyboard.
QStringList describe(const KeyGrabSet &grabs)
{
    QStringList out;
    if (grabs.wholeKeyboard)
        out << QStringLiteral("whole ") + grabs.wholeKeyboardOwner;
    for (const KeyGrab &grab : grabs.keys)
        out << QStringLiteral("%1/%2 %3").arg(grab.keycode).arg(grab.modifiers).arg(grab.owner);
    return out;
}

struct GrabCase {
    const char *name;
    ShortcutGrabInputs inputs;
    QStringList expected;
};

class ShortcutKeyGrabsTest : public testing::TestWithParam<GrabCase> { };

const QList<std::pair<QString, Shortcut>> freshInstall {
    { "dictation", shortcut({ M::RightOption }) },
    { "assistantMode", shortcut({ M::RightOption, M::RightCommand }) },
    { "openChat", shortcut({ M::RightCommand }) },
    { "quickFix", shortcut({ M::RightShift }) },
};

const QStringList freshInstallGrabs { "62/0 quickFix", "108/0 dictation", "108/64 assistantMode", "134/0 assistantMode",
    "134/8 assistantMode" };

} // namespace

TEST_P(ShortcutKeyGrabsTest, GrabsWhatCanBeSwallowed)
{
    EXPECT_EQ(describe(shortcutKeyGrabs(GetParam().inputs, usMask)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShortcutKeyGrabsTest,
    testing::Values(GrabCase { "freshInstall", { freshInstall }, freshInstallGrabs },
        GrabCase { "keyWithModifiers", { { { "quickFix", shortcut({ M::LeftShift, M::LeftControl }, 40) } } },
            { "45/5 quickFix" } },
        // Every code of F4 that has a key here; the alternates have none.
        GrabCase { "functionKey", { { { "showLastQuickFix", shortcut({}, 118) } } }, { "70/0 showLastQuickFix" } },
        GrabCase { "threeModifiers",
            { { { "assistantMode", shortcut({ M::LeftControl, M::LeftShift, M::LeftOption }) } } },
            { "37/0 assistantMode", "37/1 assistantMode", "37/8 assistantMode", "37/9 assistantMode",
                "50/0 assistantMode", "50/4 assistantMode", "50/8 assistantMode", "50/12 assistantMode",
                "64/0 assistantMode", "64/1 assistantMode", "64/4 assistantMode", "64/5 assistantMode" } },
        // Fn never reaches X11: shortcuts holding it grab nothing.
        GrabCase { "fnGrabsNothing",
            { { { "dictation", shortcut({ M::Function }) },
                { "assistantMode", shortcut({ M::Function, M::LeftControl }) },
                { "quickFix", shortcut({ M::Function }, 40) } } },
            {} },
        // Left and right share one bit: the monitor tells the sides apart afterwards.
        GrabCase { "rightControlKey", { { { "quickFix", shortcut({ M::RightControl }, 40) } } }, { "45/4 quickFix" } },
        GrabCase { "escapeWhileInterceptorsExist", { {}, Session::Idle, true, true, false }, { "9/0 escape" } },
        GrabCase { "returnDuringHandsFreeWithAutoSubmit", { {}, Session::DictationHandsFree, true, false, false },
            { "36/0 return" } },
        GrabCase { "noReturnWithoutAutoSubmit", { {}, Session::DictationHandsFree, false, false, false }, {} },
        GrabCase { "noReturnWhileHeld", { {}, Session::DictationHold, true, false, false }, {} },
        GrabCase { "noReturnInAssistantHandsFree", { {}, Session::AssistantHandsFree, true, false, false }, {} },
        GrabCase { "recorder", { freshInstall, Session::Idle, true, false, true },
            QStringList { "whole recorder" } + freshInstallGrabs }),
    [](const testing::TestParamInfo<GrabCase> &info) { return std::string(info.param.name); });

TEST(ShortcutKeyGrabsMasks, ModifiersWithoutABitGrabNothing)
{
    const auto noSuper = [](int keycode) { return keycode == 134 ? 0u : usMask(keycode); };
    const ShortcutGrabInputs inputs { { { "openChat", shortcut({ M::RightCommand }) },
        { "quickFix", shortcut({ M::RightCommand }, 40) } } };
    EXPECT_EQ(describe(shortcutKeyGrabs(inputs, noSuper)), QStringList {});
}

TEST(DesktopKeyCodesTest, PlacesOfTheKeys)
{
    const std::vector<std::pair<int, qint64>> places { { 38, 0 }, { 54, 8 }, { 55, 9 }, { 9, 53 }, { 36, 36 },
        { 22, 51 }, { 67, 122 }, { 64, 58 }, { 108, 61 }, { 133, 55 }, { 134, 54 }, { 50, 56 }, { 62, 60 }, { 37, 59 },
        { 105, 62 }, { 66, 57 }, { 45, 40 }, { 44, 38 }, { 65, 49 }, { 23, 48 }, { 96, 111 }, { 113, 123 },
        { 111, 126 }, { 119, 117 }, { 191, 105 }, { 198, 90 } };
    for (const auto &[x11, mac] : places) {
        EXPECT_EQ(DesktopKeyCodes::keyCode(x11), mac) << x11;
        EXPECT_EQ(DesktopKeyCodes::desktopKeycode(mac), x11) << mac;
    }
    EXPECT_EQ(DesktopKeyCodes::keyCode(250), std::nullopt);
    EXPECT_EQ(DesktopKeyCodes::desktopKeycode(63), std::nullopt); // Fn
    // No two keys share a place.
    std::set<qint64> codes;
    for (const auto &[x11, mac] : DesktopKeyCodes::table())
        EXPECT_TRUE(codes.insert(mac).second) << "mac code " << mac << " twice";
    // Every modifier but Fn has a key.
    for (const ModifierKey m : ModifierKeys::allCases())
        EXPECT_EQ(DesktopKeyCodes::desktopKeycode(ModifierKeys::keyCode(m)).has_value(), m != M::Function);
}

TEST(DesktopKeyCodesTest, MediaKeysAreSystemDefinedRecords)
{
    const std::vector<std::tuple<int, int, qint64>> media { { 123, 0, 111 }, { 122, 1, 103 }, { 233, 2, 120 },
        { 232, 3, 122 }, { 121, 7, 109 }, { 172, 16, 100 }, { 171, 17, 101 }, { 173, 18, 98 } };
    for (const auto &[x11, type, fKey] : media) {
        EXPECT_EQ(DesktopKeyCodes::mediaKeyType(x11), type) << x11;
        EXPECT_EQ(Key::mediaKeyCode(DesktopKeyCodes::mediaKeyData(type, true)), fKey) << x11;
        EXPECT_FALSE(DesktopKeyCodes::keyCode(x11).has_value()) << x11;
    }
    EXPECT_EQ(DesktopKeyCodes::mediaKeyData(0, true), 0x00000A00u);
    EXPECT_EQ(DesktopKeyCodes::mediaKeyData(0, false), 0x00000B00u);
}

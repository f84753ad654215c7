#include "shortcuts/ModifierKey.h"

namespace lirwen::ModifierKeys {

namespace {

struct Entry {
    ModifierKey key;
    qint64 keyCode;
    const char *displayName;
    const char *nameInShortcutText;
};

// In ordinal order.
constexpr Entry entries[] = {
    { ModifierKey::LeftOption, 58, "Left Option", "Left Option" },
    { ModifierKey::RightOption, 61, "Right Option", "Right Option" },
    { ModifierKey::LeftCommand, 55, "Left Cmd", "Left Cmd" },
    { ModifierKey::RightCommand, 54, "Right Cmd", "Right Cmd" },
    { ModifierKey::LeftShift, 56, "Left Shift", "Left Shift" },
    { ModifierKey::RightShift, 60, "Right Shift", "Right Shift" },
    { ModifierKey::LeftControl, 59, "Control", "Control" },
    { ModifierKey::RightControl, 62, "Right Ctrl", "Right Ctrl" },
    { ModifierKey::Function, 63, "Fn", "fn" },
    { ModifierKey::CapsLock, 57, "Caps Lock", "Caps Lock" },
};

const Entry &entryOf(ModifierKey key)
{
    return entries[static_cast<int>(key)];
}

} // namespace

const QList<ModifierKey> &allCases()
{
    static const QList<ModifierKey> cases = [] {
        QList<ModifierKey> out;
        for (const auto &e : entries)
            out << e.key;
        return out;
    }();
    return cases;
}

const QList<ModifierKey> &displayOrder()
{
    static const QList<ModifierKey> order { ModifierKey::LeftControl, ModifierKey::RightControl,
        ModifierKey::LeftOption, ModifierKey::RightOption, ModifierKey::LeftShift, ModifierKey::RightShift,
        ModifierKey::LeftCommand, ModifierKey::RightCommand, ModifierKey::Function, ModifierKey::CapsLock };
    return order;
}

std::optional<ModifierKey> fromKeyCode(qint64 keyCode)
{
    for (const auto &e : entries)
        if (e.keyCode == keyCode)
            return e.key;
    return std::nullopt;
}

qint64 keyCode(ModifierKey key)
{
    return entryOf(key).keyCode;
}

QString displayName(ModifierKey key)
{
    return QString::fromLatin1(entryOf(key).displayName);
}

QString nameInShortcutText(ModifierKey key)
{
    return QString::fromLatin1(entryOf(key).nameInShortcutText);
}

bool isRightSide(ModifierKey key)
{
    return key == ModifierKey::RightOption || key == ModifierKey::RightCommand || key == ModifierKey::RightShift
        || key == ModifierKey::RightControl;
}

} // namespace lirwen::ModifierKeys

namespace lirwen {

std::span<const RawValueEntry<ModifierKey>> RawValues<ModifierKey>::table()
{
    static constexpr RawValueEntry<ModifierKey> entries[] = {
        { ModifierKey::LeftOption, "leftOption" },
        { ModifierKey::RightOption, "rightOption" },
        { ModifierKey::LeftCommand, "leftCommand" },
        { ModifierKey::RightCommand, "rightCommand" },
        { ModifierKey::LeftShift, "leftShift" },
        { ModifierKey::RightShift, "rightShift" },
        { ModifierKey::LeftControl, "leftControl" },
        { ModifierKey::RightControl, "rightControl" },
        { ModifierKey::Function, "function" },
        { ModifierKey::CapsLock, "capsLock" },
    };
    return entries;
}

} // namespace lirwen

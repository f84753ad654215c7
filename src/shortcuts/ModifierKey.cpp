#include "shortcuts/ModifierKey.h"

namespace lirwen::ModifierKeys {

namespace {

struct Entry {
    ModifierKey key;
    qint64 keyCode;
    const char *displayName;
};

// In ordinal order. The names are those printed on a PC keyboard: the stored case names keep
// their own spelling ("rightOption" is Right Alt, "leftCommand" the left Super key).
constexpr Entry entries[] = {
    { ModifierKey::LeftOption, 58, "Left Alt" },
    { ModifierKey::RightOption, 61, "Right Alt" },
    { ModifierKey::LeftCommand, 55, "Left Super" },
    { ModifierKey::RightCommand, 54, "Right Super" },
    { ModifierKey::LeftShift, 56, "Left Shift" },
    { ModifierKey::RightShift, 60, "Right Shift" },
    { ModifierKey::LeftControl, 59, "Left Ctrl" },
    { ModifierKey::RightControl, 62, "Right Ctrl" },
    { ModifierKey::Function, 63, "Fn" },
    { ModifierKey::CapsLock, 57, "Caps Lock" },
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

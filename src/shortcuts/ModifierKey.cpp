#include "shortcuts/ModifierKey.h"

namespace lirwen::ModifierKeys {

namespace {

struct Entry {
    ModifierKey key;
    qint64 keyCode;
    const char *displayName;
    const char *nameInShortcutText;
    const char *caseName;
};

// In ordinal order.
constexpr Entry entries[] = {
    { ModifierKey::LeftOption, 58, "Left Option", "Left Option", "leftOption" },
    { ModifierKey::RightOption, 61, "Right Option", "Right Option", "rightOption" },
    { ModifierKey::LeftCommand, 55, "Left Cmd", "Left Cmd", "leftCommand" },
    { ModifierKey::RightCommand, 54, "Right Cmd", "Right Cmd", "rightCommand" },
    { ModifierKey::LeftShift, 56, "Left Shift", "Left Shift", "leftShift" },
    { ModifierKey::RightShift, 60, "Right Shift", "Right Shift", "rightShift" },
    { ModifierKey::LeftControl, 59, "Control", "Control", "leftControl" },
    { ModifierKey::RightControl, 62, "Right Ctrl", "Right Ctrl", "rightControl" },
    { ModifierKey::Function, 63, "Fn", "fn", "function" },
    { ModifierKey::CapsLock, 57, "Caps Lock", "Caps Lock", "capsLock" },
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

QString caseName(ModifierKey key)
{
    return QString::fromLatin1(entryOf(key).caseName);
}

std::optional<ModifierKey> fromCaseName(const QString &name)
{
    for (const auto &e : entries)
        if (name == QLatin1String(e.caseName))
            return e.key;
    return std::nullopt;
}

bool isRightSide(ModifierKey key)
{
    return key == ModifierKey::RightOption || key == ModifierKey::RightCommand || key == ModifierKey::RightShift
        || key == ModifierKey::RightControl;
}

} // namespace lirwen::ModifierKeys

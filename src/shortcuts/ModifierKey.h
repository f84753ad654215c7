#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <set>

namespace lirwen {

// The ten modifier keys, left and right told apart, in their ordinal order.
enum class ModifierKey {
    LeftOption,
    RightOption,
    LeftCommand,
    RightCommand,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Function,
    CapsLock,
};

// A set of modifiers; iterates in ordinal order.
using ModifierSet = std::set<ModifierKey>;

namespace ModifierKeys {

const QList<ModifierKey> &allCases();
// The order in which modifiers are listed wherever a shortcut is shown.
const QList<ModifierKey> &displayOrder();

// Virtual key code to modifier: 54 to 63; any other code gives none.
std::optional<ModifierKey> fromKeyCode(qint64 keyCode);
qint64 keyCode(ModifierKey key);
// The key-cap label ("Control", "Fn") and the name inside shortcut texts ("Control", "fn").
QString displayName(ModifierKey key);
QString nameInShortcutText(ModifierKey key);
// The case name of the stored form ("rightOption") and back.
QString caseName(ModifierKey key);
std::optional<ModifierKey> fromCaseName(const QString &name);

// Right Option, Right Command, Right Shift and Right Control; Fn and Caps Lock have no side.
bool isRightSide(ModifierKey key);

} // namespace ModifierKeys

} // namespace lirwen

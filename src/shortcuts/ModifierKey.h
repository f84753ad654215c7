#pragma once

#include "platform/RawValue.h"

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
// The name on a key cap and inside shortcut texts ("Right Alt", "Left Super").
QString displayName(ModifierKey key);
// Right Alt, Right Super, Right Shift and Right Ctrl; Fn and Caps Lock have no side.
bool isRightSide(ModifierKey key);

} // namespace ModifierKeys

// The case names of the stored form ("rightOption").
template <> struct RawValues<ModifierKey> {
    static std::span<const RawValueEntry<ModifierKey>> table();
};

} // namespace lirwen

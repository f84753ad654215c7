#pragma once

#include "shortcuts/ShortcutComponent.h"

#include <set>

namespace lirwen {

using PressedSet = std::set<ShortcutComponent>;

// One change of the keyboard state with what was held before and after it. A key-down that
// repeats a held key (auto-repeat) is still a down event; its before and after sets are equal.
struct ShortcutKeyEvent {
    enum class Kind { KeyDown, KeyUp, ModifierDown, ModifierUp };
    Kind kind = Kind::KeyDown;
    qint64 keyCode = 0; // for KeyDown and KeyUp
    ModifierKey modifier = ModifierKey::LeftOption; // for ModifierDown and ModifierUp
    ModifierSet previousModifiers;
    std::set<qint64> previousKeys;
    ModifierSet currentModifiers;
    std::set<qint64> currentKeys;

    bool isDown() const { return kind == Kind::KeyDown || kind == Kind::ModifierDown; }
    ShortcutComponent component() const;
    PressedSet before() const;
    PressedSet after() const;
};

} // namespace lirwen

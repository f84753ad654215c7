#pragma once

#include "shortcuts/ModifierKey.h"

#include <QtGlobal>

namespace lirwen {

// One part of a chord: a modifier or a key (by virtual key code).
struct ShortcutComponent {
    enum class Type { Modifier, Key };
    Type type = Type::Key;
    ModifierKey modifier = ModifierKey::LeftOption; // for Type::Modifier
    qint64 keyCode = 0; // for Type::Key

    static ShortcutComponent ofModifier(ModifierKey m) { return { Type::Modifier, m, 0 }; }
    static ShortcutComponent ofKey(qint64 code) { return { Type::Key, ModifierKey::LeftOption, code }; }

    friend bool operator==(const ShortcutComponent &, const ShortcutComponent &) = default;
    friend auto operator<=>(const ShortcutComponent &, const ShortcutComponent &) = default;
};

} // namespace lirwen

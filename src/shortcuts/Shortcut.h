#pragma once

#include "shortcuts/Key.h"
#include "shortcuts/ModifierKey.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace lirwen {

// An optional key plus a set of modifiers; without a key it is a modifier-only shortcut
// (for example Right Alt alone).
struct Shortcut {
    std::optional<Key> key;
    ModifierSet modifiers;

    friend bool operator==(const Shortcut &, const Shortcut &) = default;

    // True when every member is a right-side modifier; true for the empty set.
    static bool usesOnlyRightSideModifiers(const ModifierSet &modifiers);

    // The modifiers in ModifierKeys::displayOrder().
    QList<ModifierKey> orderedModifiers() const;
    // "Left Shift + Left Super + S": modifier names in display order, then the key's label.
    QString displayString(const KeyboardLayout &layout = UnavailableKeyboardLayout::shared()) const;

    // The stored JSON form, compact: {"key":{"rawValue":1},"modifiers":[{"leftCommand":{}},{"leftShift":{}}]},
    // modifiers in ordinal order. fromJson throws ShortcutDecodingError.
    QByteArray toJson() const;
    static Shortcut fromJson(const QByteArray &json);
    static Shortcut fromJsonValue(const QJsonValue &json);
};

size_t qHash(const Shortcut &shortcut, size_t seed = 0);

} // namespace lirwen

#pragma once

#include "shortcuts/Shortcut.h"
#include "shortcuts/ShortcutKeyEvent.h"

namespace lirwen {

// A set of keys held together.
struct ShortcutChord {
    PressedSet components;

    ShortcutChord() = default;
    explicit ShortcutChord(PressedSet c)
        : components(std::move(c))
    {
    }
    // One modifier component per modifier of the shortcut, plus its key when it has one.
    explicit ShortcutChord(const Shortcut &shortcut);

    bool isEmpty() const { return components.empty(); }
    bool contains(const ShortcutComponent &c) const { return components.count(c) > 0; }
    // Every component is in the pressed set; other keys held as well do not matter.
    bool isSatisfied(const PressedSet &pressed) const;
    // Not empty, not satisfied before the event, satisfied after it.
    bool isNewlyPressed(const ShortcutKeyEvent &event) const;
    // Not empty, satisfied before the event, not after it.
    bool isReleased(const ShortcutKeyEvent &event) const;

    friend bool operator==(const ShortcutChord &, const ShortcutChord &) = default;
    friend auto operator<=>(const ShortcutChord &, const ShortcutChord &) = default;
};

} // namespace lirwen

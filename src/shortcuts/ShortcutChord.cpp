#include "shortcuts/ShortcutChord.h"

#include <algorithm>

namespace lirwen {

ShortcutChord::ShortcutChord(const Shortcut &shortcut)
{
    for (ModifierKey m : shortcut.modifiers)
        components.insert(ShortcutComponent::ofModifier(m));
    if (shortcut.key)
        components.insert(ShortcutComponent::ofKey(shortcut.key->rawValue));
}

bool ShortcutChord::isSatisfied(const PressedSet &pressed) const
{
    if (pressed.size() < components.size())
        return false;
    return std::includes(pressed.begin(), pressed.end(), components.begin(), components.end());
}

bool ShortcutChord::isNewlyPressed(const ShortcutKeyEvent &event) const
{
    return !isEmpty() && !isSatisfied(event.before()) && isSatisfied(event.after());
}

bool ShortcutChord::isReleased(const ShortcutKeyEvent &event) const
{
    return !isEmpty() && isSatisfied(event.before()) && !isSatisfied(event.after());
}

} // namespace lirwen

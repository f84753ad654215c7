#include "shortcuts/ShortcutKeyEvent.h"

namespace lirwen {

namespace {

PressedSet pressed(const ModifierSet &modifiers, const std::set<qint64> &keys)
{
    PressedSet out;
    for (ModifierKey m : modifiers)
        out.insert(ShortcutComponent::ofModifier(m));
    for (qint64 code : keys)
        out.insert(ShortcutComponent::ofKey(code));
    return out;
}

} // namespace

ShortcutComponent ShortcutKeyEvent::component() const
{
    if (kind == Kind::KeyDown || kind == Kind::KeyUp)
        return ShortcutComponent::ofKey(keyCode);
    return ShortcutComponent::ofModifier(modifier);
}

PressedSet ShortcutKeyEvent::before() const
{
    return pressed(previousModifiers, previousKeys);
}

PressedSet ShortcutKeyEvent::after() const
{
    return pressed(currentModifiers, currentKeys);
}

} // namespace lirwen

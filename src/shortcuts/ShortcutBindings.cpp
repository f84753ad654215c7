#include "shortcuts/ShortcutBindings.h"

#include "shortcuts/ShortcutStore.h"

namespace lirwen {

namespace {

using Activation = ShortcutActivationBinding::Activation;

std::optional<ShortcutChord> chordOf(const std::optional<Shortcut> &shortcut)
{
    if (!shortcut)
        return std::nullopt;
    return ShortcutChord(*shortcut);
}

// A double tap when the shortcut is one of the given modifiers alone, else a single press.
ShortcutActivationBinding bindingOf(const Shortcut &shortcut, ModifierKey first, ModifierKey second)
{
    const bool tapped = !shortcut.key
        && (shortcut.modifiers == ModifierSet { first } || shortcut.modifiers == ModifierSet { second });
    return { ShortcutChord(shortcut), tapped ? Activation::DoubleTap : Activation::SinglePress };
}

} // namespace

ShortcutBindings ShortcutBindings::current(ShortcutStore &store)
{
    ShortcutBindings bindings;
    bindings.dictationChord = chordOf(store.load(ShortcutName::dictation()));
    bindings.assistantChord = chordOf(store.load(ShortcutName::assistantMode()));
    if (const auto openChat = store.load(ShortcutName::openChat()))
        bindings.openChatBinding = bindingOf(*openChat, ModifierKey::RightCommand, ModifierKey::LeftControl);
    const Shortcut quickFix = store.load(ShortcutName::quickFix()).value_or(store.defaultQuickFix());
    bindings.quickFixBinding = bindingOf(quickFix, ModifierKey::RightShift, ModifierKey::LeftShift);
    bindings.showLastQuickFixChord = chordOf(store.load(ShortcutName::showLastQuickFix()));
    return bindings;
}

} // namespace lirwen

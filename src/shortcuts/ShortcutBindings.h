#pragma once

#include "shortcuts/ShortcutActivationBinding.h"

#include <optional>

namespace lirwen {

class ShortcutStore;

// The engine's five bindings, built from the stored shortcuts.
struct ShortcutBindings {
    std::optional<ShortcutChord> dictationChord;
    std::optional<ShortcutChord> assistantChord;
    std::optional<ShortcutActivationBinding> openChatBinding;
    std::optional<ShortcutActivationBinding> quickFixBinding;
    std::optional<ShortcutChord> showLastQuickFixChord; // always a single press

    // From what the store loads now.
    static ShortcutBindings current(ShortcutStore &store);

    friend bool operator==(const ShortcutBindings &, const ShortcutBindings &) = default;
};

} // namespace lirwen

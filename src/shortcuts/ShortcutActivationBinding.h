#pragma once

#include "shortcuts/ShortcutChord.h"

namespace lirwen {

// A chord with the gesture that fires it.
struct ShortcutActivationBinding {
    enum class Activation { SinglePress, DoubleTap };
    ShortcutChord chord;
    Activation activation = Activation::SinglePress;

    friend bool operator==(const ShortcutActivationBinding &, const ShortcutActivationBinding &) = default;
};

} // namespace lirwen

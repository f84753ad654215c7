#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// The current keyboard layout: the text a character key shows with no modifier held.
// Asked on every call, so labels follow layout switches.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The untrimmed text for a virtual key code, or none when the layout cannot tell.
    virtual std::optional<QString> textForKey(qint64 keyCode) const = 0;
    // Right Alt is AltGr here (it shifts to the third level): as a shortcut it would take the
    // characters it types away. A layout that can change posts keyboardLayoutDidChange.
    virtual bool rightAltIsAltGr() const { return false; }
};

// A desktop without a layout service we can ask: every label comes from the fixed US table.
class UnavailableKeyboardLayout final : public KeyboardLayout {
public:
    std::optional<QString> textForKey(qint64) const override { return std::nullopt; }
    static const UnavailableKeyboardLayout &shared();
};

} // namespace lirwen

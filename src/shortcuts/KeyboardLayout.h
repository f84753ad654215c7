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
};

// A desktop without a layout service we can ask: every label comes from the fixed US table.
class UnavailableKeyboardLayout final : public KeyboardLayout {
public:
    std::optional<QString> textForKey(qint64) const override { return std::nullopt; }
    static const UnavailableKeyboardLayout &shared();
};

} // namespace lirwen

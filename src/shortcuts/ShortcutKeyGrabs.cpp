#include "shortcuts/ShortcutKeyGrabs.h"

#include "platform/DesktopKeyCodes.h"

namespace lirwen {

namespace {

constexpr qint64 escapeKeyCode = 53;

// The X mask of one modifier, or none when it has no key or no modifier bit on this server.
std::optional<unsigned> maskOf(ModifierKey modifier, const std::function<unsigned(int)> &modifierMask)
{
    const auto keycode = DesktopKeyCodes::desktopKeycode(ModifierKeys::keyCode(modifier));
    if (!keycode)
        return std::nullopt;
    const unsigned mask = modifierMask(*keycode);
    return mask ? std::optional<unsigned>(mask) : std::nullopt;
}

} // namespace

KeyGrabSet shortcutKeyGrabs(const ShortcutGrabInputs &inputs, const std::function<unsigned(int)> &modifierMask)
{
    KeyGrabSet grabs;
    if (inputs.recorderSet) {
        grabs.wholeKeyboard = true;
        grabs.wholeKeyboardOwner = QStringLiteral("recorder");
    }
    for (const auto &[name, shortcut] : inputs.shortcuts) {
        std::map<ModifierKey, unsigned> masks;
        bool expressible = true;
        for (const ModifierKey modifier : shortcut.modifiers) {
            const auto mask = maskOf(modifier, modifierMask);
            expressible = expressible && mask.has_value();
            if (mask)
                masks[modifier] = *mask;
        }
        if (!expressible)
            continue;
        if (shortcut.key) {
            unsigned mask = 0;
            for (const auto &[modifier, bits] : masks)
                mask |= bits;
            for (const qint64 code : Key::equivalentKeyCodes(shortcut.key->rawValue)) {
                if (const auto keycode = DesktopKeyCodes::desktopKeycode(code))
                    grabs.keys.insert({ *keycode, mask, name });
            }
            continue;
        }
        for (const ModifierKey modifier : shortcut.modifiers) {
            const auto keycode = DesktopKeyCodes::desktopKeycode(ModifierKeys::keyCode(modifier));
            if (!keycode)
                continue;
            std::vector<unsigned> others;
            for (const auto &[other, bits] : masks) {
                if (other != modifier)
                    others.push_back(bits);
            }
            for (unsigned subset = 0; subset < (1u << others.size()); ++subset) {
                unsigned mask = 0;
                for (size_t i = 0; i < others.size(); ++i) {
                    if (subset & (1u << i))
                        mask |= others[i];
                }
                grabs.keys.insert({ *keycode, mask, name });
            }
        }
    }
    if (inputs.escapeInterceptorsPresent)
        grabs.keys.insert({ *DesktopKeyCodes::desktopKeycode(escapeKeyCode), 0, QStringLiteral("escape") });
    if (inputs.session == ShortcutIntentEngine::Session::Kind::DictationHandsFree && inputs.returnAutoSubmit)
        grabs.keys.insert({ *DesktopKeyCodes::desktopKeycode(Key::returnKeyCode), 0, QStringLiteral("return") });
    return grabs;
}

} // namespace lirwen

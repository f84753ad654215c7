#include "shortcuts/X11KeyboardLayout.h"

#include "shortcuts/X11KeyCodes.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

namespace lirwen {

X11KeyboardLayout::X11KeyboardLayout(const QByteArray &displayName)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
}

X11KeyboardLayout::~X11KeyboardLayout()
{
    if (m_display)
        XCloseDisplay(m_display);
}

std::optional<QString> X11KeyboardLayout::textForKey(qint64 keyCode) const
{
    const auto keycode = X11KeyCodes::x11Keycode(keyCode);
    if (!m_display || !keycode)
        return std::nullopt;
    // The server's keymap, not a cached one: the layout may have changed since the last call.
    XkbDescPtr keyboard = XkbGetMap(m_display, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (!keyboard)
        return std::nullopt;
    XkbStateRec state {};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    KeySym keysym = NoSymbol;
    if (*keycode >= keyboard->min_key_code && *keycode <= keyboard->max_key_code) {
        const int groups = XkbKeyNumGroups(keyboard, *keycode);
        if (groups > 0) {
            const int group = state.group < groups ? state.group : 0;
            keysym = XkbKeySymEntry(keyboard, *keycode, 0, group);
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    if (keysym == NoSymbol)
        return std::nullopt;
    char text[16] = {};
    const int length = xkb_keysym_to_utf8(xkb_keysym_t(keysym), text, sizeof text);
    if (length <= 1) // the count includes the terminating zero
        return std::nullopt;
    return QString::fromUtf8(text, length - 1);
}

} // namespace lirwen

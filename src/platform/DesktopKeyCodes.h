#pragma once

#include <QtGlobal>
#include <map>
#include <optional>

namespace lirwen {

// Where each key of the keyboard sits: the desktop's keycode, which names the physical key
// whatever the layout (on X11 the evdev code + 8), against the program's own key code of the
// key in that place on a Mac keyboard (38, the key A on a US layout, is 0; 108, Right Alt, is
// 61).
namespace DesktopKeyCodes {

const std::map<int, qint64> &table();
std::optional<qint64> keyCode(int desktopKeycode);
std::optional<int> desktopKeycode(qint64 keyCode);
// Right Alt's place, whichever level its keysyms shift to.
constexpr int rightAltKeycode = 108;

// Media keys have no key code of their own: their media-key type (0 volume up, 1 volume
// down, 2 brightness up, 3 brightness down, 7 mute, 16 play, 17 next, 18 previous).
const std::map<int, int> &mediaKeyTypes();
std::optional<int> mediaKeyType(int desktopKeycode);
// The data word of the system-defined event of a media key going down or up.
constexpr quint32 mediaKeyData(int type, bool down)
{
    return (quint32(type) << 16) | (down ? 0x0A00u : 0x0B00u);
}
constexpr int mediaKeySubtype = 8;

} // namespace DesktopKeyCodes

} // namespace lirwen

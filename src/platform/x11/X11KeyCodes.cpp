#include "platform/DesktopKeyCodes.h"

namespace lirwen::DesktopKeyCodes {

const std::map<int, qint64> &table()
{
    static const std::map<int, qint64> keys {
        // Escape, the digit row, Backspace
        { 9, 53 },
        { 10, 18 },
        { 11, 19 },
        { 12, 20 },
        { 13, 21 },
        { 14, 23 },
        { 15, 22 },
        { 16, 26 },
        { 17, 28 },
        { 18, 25 },
        { 19, 29 },
        { 20, 27 },
        { 21, 24 },
        { 22, 51 },
        // Tab, Q to P, the brackets, Return
        { 23, 48 },
        { 24, 12 },
        { 25, 13 },
        { 26, 14 },
        { 27, 15 },
        { 28, 17 },
        { 29, 16 },
        { 30, 32 },
        { 31, 34 },
        { 32, 31 },
        { 33, 35 },
        { 34, 33 },
        { 35, 30 },
        { 36, 36 },
        // Left Control, A to L, ; ' `
        { 37, 59 },
        { 38, 0 },
        { 39, 1 },
        { 40, 2 },
        { 41, 3 },
        { 42, 5 },
        { 43, 4 },
        { 44, 38 },
        { 45, 40 },
        { 46, 37 },
        { 47, 41 },
        { 48, 39 },
        { 49, 50 },
        // Left Shift, backslash, Z to /, Right Shift
        { 50, 56 },
        { 51, 42 },
        { 52, 6 },
        { 53, 7 },
        { 54, 8 },
        { 55, 9 },
        { 56, 11 },
        { 57, 45 },
        { 58, 46 },
        { 59, 43 },
        { 60, 47 },
        { 61, 44 },
        { 62, 60 },
        // Keypad *, Left Alt, Space, Caps Lock
        { 63, 67 },
        { 64, 58 },
        { 65, 49 },
        { 66, 57 },
        // F1 to F10
        { 67, 122 },
        { 68, 120 },
        { 69, 99 },
        { 70, 118 },
        { 71, 96 },
        { 72, 97 },
        { 73, 98 },
        { 74, 100 },
        { 75, 101 },
        { 76, 109 },
        // Num Lock as the keypad's Clear, the keypad
        { 77, 71 },
        { 79, 89 },
        { 80, 91 },
        { 81, 92 },
        { 82, 78 },
        { 83, 86 },
        { 84, 87 },
        { 85, 88 },
        { 86, 69 },
        { 87, 83 },
        { 88, 84 },
        { 89, 85 },
        { 90, 82 },
        { 91, 65 },
        // the key left of Z on ISO keyboards, F11, F12
        { 94, 10 },
        { 95, 103 },
        { 96, 111 },
        // Keypad Enter, Right Control, Keypad /, Right Alt
        { 104, 76 },
        { 105, 62 },
        { 106, 75 },
        { 108, 61 },
        // Home, Up, Page Up, Left, Right, End, Down, Page Down, Insert (Help), Delete
        { 110, 115 },
        { 111, 126 },
        { 112, 116 },
        { 113, 123 },
        { 114, 124 },
        { 115, 119 },
        { 116, 125 },
        { 117, 121 },
        { 118, 114 },
        { 119, 117 },
        // Keypad =, Left and Right Super (Command)
        { 125, 81 },
        { 133, 55 },
        { 134, 54 },
        // F13 to F20
        { 191, 105 },
        { 192, 107 },
        { 193, 113 },
        { 194, 106 },
        { 195, 64 },
        { 196, 79 },
        { 197, 80 },
        { 198, 90 },
    };
    return keys;
}

std::optional<qint64> keyCode(int desktopKeycode)
{
    const auto it = table().find(desktopKeycode);
    return it == table().end() ? std::nullopt : std::optional<qint64>(it->second);
}

std::optional<int> desktopKeycode(qint64 keyCode)
{
    static const std::map<qint64, int> inverse = [] {
        std::map<qint64, int> out;
        for (const auto &[x11, mac] : table())
            out.emplace(mac, x11);
        return out;
    }();
    const auto it = inverse.find(keyCode);
    return it == inverse.end() ? std::nullopt : std::optional<int>(it->second);
}

const std::map<int, int> &mediaKeyTypes()
{
    static const std::map<int, int> types {
        { 123, 0 },
        { 122, 1 },
        { 233, 2 },
        { 232, 3 },
        { 121, 7 },
        { 172, 16 },
        { 171, 17 },
        { 173, 18 },
    };
    return types;
}

std::optional<int> mediaKeyType(int desktopKeycode)
{
    const auto it = mediaKeyTypes().find(desktopKeycode);
    return it == mediaKeyTypes().end() ? std::nullopt : std::optional<int>(it->second);
}

} // namespace lirwen::DesktopKeyCodes

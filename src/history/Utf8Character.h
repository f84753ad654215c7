#pragma once

#include <cstddef>

namespace lirwen {

// The length of the character of several bytes at `at`, as QString::toUtf8 writes one (no
// overlong form, no surrogate, nothing past U+10FFFF), with `available` bytes from `at` on;
// 0 when the bytes there are not one.
inline int utf8CharacterLength(const unsigned char *at, std::ptrdiff_t available)
{
    const unsigned char lead = at[0];
    int length = 0;
    unsigned char low = 0x80; // the range of the second byte, which rules out the
    unsigned char high = 0xbf; // overlong forms, surrogates and what lies past U+10FFFF
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    if (available < length || at[1] < low || at[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if ((at[i] & 0xc0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace lirwen

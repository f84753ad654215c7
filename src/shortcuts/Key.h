#pragma once

#include "platform/KeyboardLayout.h"

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <optional>
#include <set>

namespace lirwen {

// One physical key by its macOS virtual key code (0 is A on an ANSI keyboard, 36 Return,
// 53 Escape, 122 F1); these codes are the program's own, whatever the desktop sends.
struct Key {
    qint64 rawValue = 0;

    friend bool operator==(const Key &, const Key &) = default;
    friend auto operator<=>(const Key &, const Key &) = default;

    static constexpr qint64 returnKeyCode = 36;

    // The label of a key code: the layout's text for character keys, else the fixed table,
    // else "Key " and the code.
    static QString displayName(qint64 keyCode, const KeyboardLayout &layout = UnavailableKeyboardLayout::shared());

    // The twenty F-key codes.
    static const std::set<qint64> &functionKeyCodes();
    static bool isFunctionKey(qint64 keyCode) { return functionKeyCodes().count(keyCode) > 0; }
    // The F-key code for the data word of a media-key event (its subtype is the upper 16 bits).
    static std::optional<qint64> mediaKeyCode(quint32 systemDefinedData);
    // Alternate codes that function-row keys send, mapped to their F-key code.
    static const QHash<qint64, qint64> &functionKeyAliases();
    // The code and every alternate code that stands for the same F key.
    static std::set<qint64> equivalentKeyCodes(qint64 keyCode);

    // The stored form {"rawValue": 36}; fromJson throws ShortcutDecodingError.
    QJsonObject toJson() const;
    static Key fromJson(const QJsonValue &json);
};

inline size_t qHash(const Key &key, size_t seed = 0)
{
    return ::qHash(key.rawValue, seed);
}

} // namespace lirwen

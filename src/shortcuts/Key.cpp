#include "shortcuts/Key.h"

#include "platform/UnicodeText.h"
#include "shortcuts/ShortcutDecodingError.h"

#include <limits>

namespace lirwen {

namespace {

const QHash<qint64, QString> &fixedLabels()
{
    static const QHash<qint64, QString> labels = [] {
        // The names a PC keyboard prints: the codes of a Mac's "delete" and forward-delete keys
        // are Backspace and Delete here, Home to Page Down are keys of their own, not arrows.
        // clang-format off
        const std::pair<qint64, const char *> table[] = {
            {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {4, "H"}, {5, "G"}, {6, "Z"}, {7, "X"}, {8, "C"}, {9, "V"},
            {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"}, {17, "T"}, {18, "1"}, {19, "2"},
            {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {24, "="}, {25, "9"}, {26, "7"}, {27, "-"}, {28, "8"},
            {29, "0"}, {30, "]"}, {31, "O"}, {32, "U"}, {33, "["}, {34, "I"}, {35, "P"}, {36, "Return"},
            {37, "L"}, {38, "J"}, {39, "'"}, {40, "K"}, {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {45, "N"},
            {46, "M"}, {47, "."}, {48, "Tab"}, {49, "Space"}, {50, "`"}, {51, "Backspace"}, {53, "Esc"},
            {64, "F17"}, {65, "Keypad ."}, {67, "Keypad *"}, {69, "Keypad +"}, {71, "Num Lock"},
            {72, "Volume Up"}, {73, "Volume Down"}, {74, "Mute"}, {75, "Keypad /"}, {76, "Keypad Enter"},
            {78, "Keypad -"}, {79, "F18"}, {80, "F19"}, {81, "Keypad ="}, {82, "Keypad 0"}, {83, "Keypad 1"},
            {84, "Keypad 2"}, {85, "Keypad 3"}, {86, "Keypad 4"}, {87, "Keypad 5"}, {88, "Keypad 6"},
            {89, "Keypad 7"}, {90, "F20"}, {91, "Keypad 8"}, {92, "Keypad 9"}, {96, "F5"}, {97, "F6"},
            {98, "F7"}, {99, "F3"}, {100, "F8"}, {101, "F9"}, {103, "F11"}, {105, "F13"}, {106, "F16"},
            {107, "F14"}, {109, "F10"}, {111, "F12"}, {113, "F15"}, {114, "Insert"}, {115, "Home"},
            {116, "Page Up"}, {117, "Delete"}, {118, "F4"}, {119, "End"}, {120, "F2"}, {121, "Page Down"},
            {122, "F1"}, {123, "←"}, {124, "→"}, {125, "↓"}, {126, "↑"},
        };
        // clang-format on
        QHash<qint64, QString> out;
        for (const auto &[code, label] : table)
            out.insert(code, QString::fromUtf8(label));
        return out;
    }();
    return labels;
}

// The character keys, whose label the layout decides; Return, Tab and Space are not. 10 is
// the key beside Left Shift on ISO keyboards ("<" on a German layout).
bool isCharacterKey(qint64 code)
{
    return (code >= 0 && code <= 35) || (code >= 37 && code <= 47) || code == 50;
}

} // namespace

QString Key::displayName(qint64 keyCode, const KeyboardLayout &layout)
{
    if (isCharacterKey(keyCode)) {
        if (const auto text = layout.textForKey(keyCode)) {
            const QString trimmed = UnicodeText::trimmed(*text);
            if (!trimmed.isEmpty())
                return UnicodeText::isSingleGrapheme(trimmed) ? trimmed.toUpper() : trimmed;
        }
    }
    const auto &labels = fixedLabels();
    const auto it = labels.constFind(keyCode);
    if (it != labels.constEnd())
        return *it;
    return QStringLiteral("Key ") + QString::number(keyCode);
}

const std::set<qint64> &Key::functionKeyCodes()
{
    static const std::set<qint64> codes { 122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111, 105, 107, 113, 106,
        64, 79, 80, 90 };
    return codes;
}

std::optional<qint64> Key::mediaKeyCode(quint32 systemDefinedData)
{
    static const QHash<quint32, qint64> bySubtype { { 0, 111 }, { 1, 103 }, { 2, 120 }, { 3, 122 }, { 7, 109 },
        { 13, 118 }, { 16, 100 }, { 17, 101 }, { 18, 98 }, { 19, 101 }, { 20, 98 } };
    const auto it = bySubtype.constFind(systemDefinedData >> 16);
    if (it == bySubtype.constEnd())
        return std::nullopt;
    return *it;
}

const QHash<qint64, qint64> &Key::functionKeyAliases()
{
    static const QHash<qint64, qint64> aliases { { 145, 122 }, { 144, 120 }, { 130, 99 }, { 160, 99 }, { 129, 118 },
        { 131, 118 }, { 177, 118 }, { 176, 96 }, { 178, 97 } };
    return aliases;
}

std::set<qint64> Key::equivalentKeyCodes(qint64 keyCode)
{
    std::set<qint64> codes { keyCode };
    if (!isFunctionKey(keyCode))
        return codes;
    const auto &aliases = functionKeyAliases();
    for (auto it = aliases.begin(); it != aliases.end(); ++it)
        if (it.value() == keyCode)
            codes.insert(it.key());
    return codes;
}

QJsonObject Key::toJson() const
{
    return QJsonObject { { QStringLiteral("rawValue"), rawValue } };
}

Key Key::fromJson(const QJsonValue &json)
{
    const QJsonValue raw = json.toObject().value(QStringLiteral("rawValue"));
    if (!json.isObject() || !raw.isDouble())
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::TypeMismatch);
    // Whole numbers only: 36.5 is no key code.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    const qint64 code = raw.toInteger(notWhole);
    if (code == notWhole)
        throw ShortcutDecodingError(ShortcutDecodingError::Kind::TypeMismatch);
    return Key { code };
}

} // namespace lirwen

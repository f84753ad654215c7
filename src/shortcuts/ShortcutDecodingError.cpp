#include "shortcuts/ShortcutDecodingError.h"

namespace lirwen {

namespace {

const char *messageOf(ShortcutDecodingError::Kind kind)
{
    using Kind = ShortcutDecodingError::Kind;
    switch (kind) {
    case Kind::NotJson:
        return "The data is not valid JSON.";
    case Kind::MissingModifiers:
        return "No value associated with key \"modifiers\".";
    case Kind::InvalidModifierCount:
        return "Invalid number of keys found, expected one.";
    case Kind::TypeMismatch:
        return "A value is not of the expected type.";
    }
    return "The data is not a stored shortcut.";
}

} // namespace

ShortcutDecodingError::ShortcutDecodingError(Kind kind)
    : ComponentError(
        QStringLiteral("lirwen.ShortcutDecodingError"), static_cast<int>(kind), QString::fromUtf8(messageOf(kind)))
{
}

} // namespace lirwen

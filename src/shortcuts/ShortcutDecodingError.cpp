#include "shortcuts/ShortcutDecodingError.h"

namespace lirwen {

const char *ShortcutDecodingError::what() const noexcept
{
    switch (m_kind) {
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

} // namespace lirwen

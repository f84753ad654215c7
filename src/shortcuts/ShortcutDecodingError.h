#pragma once

#include "platform/ComponentError.h"

namespace lirwen {

// A stored shortcut (or key, or modifier) that is not in the stored JSON form.
class ShortcutDecodingError : public ComponentError {
public:
    enum class Kind {
        NotJson, // the data is no JSON text
        MissingModifiers, // a shortcut without its "modifiers" member
        InvalidModifierCount, // a modifier object without exactly one known member
        TypeMismatch, // a member of the wrong JSON type
    };

    explicit ShortcutDecodingError(Kind kind);
    Kind kind() const { return static_cast<Kind>(code()); }
};

} // namespace lirwen

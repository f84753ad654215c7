#pragma once

#include <exception>

namespace lirwen {

// A stored shortcut (or key, or modifier) that is not in the stored JSON form.
class ShortcutDecodingError : public std::exception {
public:
    enum class Kind {
        NotJson, // the data is no JSON text
        MissingModifiers, // a shortcut without its "modifiers" member
        InvalidModifierCount, // a modifier object without exactly one known member
        TypeMismatch, // a member of the wrong JSON type
    };

    explicit ShortcutDecodingError(Kind kind)
        : m_kind(kind)
    {
    }
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override;

private:
    Kind m_kind;
};

} // namespace lirwen

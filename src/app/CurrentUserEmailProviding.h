#pragma once

#include <QString>
#include <optional>

namespace lirwen {

// The signed-in user's e-mail address, as analytics asks for it; the authentication manager
// answers it (an observed read on the main thread).
class CurrentUserEmailProviding {
public:
    virtual ~CurrentUserEmailProviding() = default;
    virtual std::optional<QString> currentUserEmail() const = 0;
};

} // namespace lirwen

#pragma once

#include <QString>

namespace lirwen {

// Whether the program opens when the user logs in.
class LoginItem {
public:
    virtual ~LoginItem() = default;
    virtual bool isEnabled() const = 0;
    // False, with the reason logged, when the change could not be made.
    virtual bool setEnabled(bool enabled) = 0;
};

} // namespace lirwen

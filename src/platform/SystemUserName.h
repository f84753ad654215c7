#pragma once

#include <QString>

namespace lirwen {

// The user's full name as the system keeps it; empty when it has none.
class SystemUserName {
public:
    virtual ~SystemUserName() = default;
    virtual QString fullUserName() const = 0;
};

} // namespace lirwen

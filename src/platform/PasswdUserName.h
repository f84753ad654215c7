#pragma once

#include "platform/SystemUserName.h"

namespace lirwen {

// The full name from the GECOS field of this process's passwd entry: its first comma field
// ("Jo Example,Room 1,..." gives "Jo Example"). Empty without an entry, or when the field
// holds control characters.
class PasswdUserName final : public SystemUserName {
public:
    QString fullUserName() const override;

    // The full name a GECOS field gives, by the same rules.
    static QString fromGecos(const QByteArray &gecos);
};

} // namespace lirwen

#pragma once

#include "platform/SystemUserName.h"

namespace lirwen::test {

// A full user name a test sets.
class FakeSystemUserName final : public SystemUserName {
public:
    explicit FakeSystemUserName(QString name = QStringLiteral("Jo Example"))
        : name(std::move(name))
    {
    }
    QString fullUserName() const override { return name; }

    QString name;
};

} // namespace lirwen::test

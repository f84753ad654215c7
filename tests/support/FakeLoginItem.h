#pragma once

#include "platform/LoginItem.h"

namespace lirwen::test {

// A login item held in memory; `refuse` makes every change fail.
class FakeLoginItem final : public LoginItem {
public:
    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool on) override
    {
        ++changeCount;
        if (refuse)
            return false;
        enabled = on;
        return true;
    }

    bool enabled = false;
    bool refuse = false;
    int changeCount = 0;
};

} // namespace lirwen::test

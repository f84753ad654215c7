#pragma once

#include "platform/AccessibilityTrust.h"

namespace lirwen::test {

// Accessibility checks a test sets; a request grants what `requestGrants` says.
class FakeAccessibilityTrust final : public AccessibilityTrust {
public:
    Checks checks;
    bool requestGrants = false;
    int checkCount = 0;
    int requests = 0;

    Checks check() override
    {
        ++checkCount;
        return checks;
    }
    void requestTrust() override
    {
        ++requests;
        if (requestGrants)
            checks = { true, true, true };
    }
    void setTrusted(bool trusted) { checks = { trusted, trusted, trusted }; }
    void setTrustChangedHandler(std::function<void()> h) override { handler = std::move(h); }
    // The accessibility bus coming or going.
    void change(bool trusted)
    {
        setTrusted(trusted);
        if (handler)
            handler();
    }

    std::function<void()> handler;
};

} // namespace lirwen::test

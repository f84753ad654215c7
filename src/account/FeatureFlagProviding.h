#pragma once

#include "account/FeatureFlag.h"

#include <functional>

class QObject;

namespace lirwen {

// Answers whether the signed-in user has a feature. GUI thread.
class FeatureFlagProviding {
public:
    virtual ~FeatureFlagProviding() = default;
    virtual bool hasFeatureFlag(FeatureFlag flag) const = 0;
    // Calls `changed` each time the answers may have changed (another user, new flags), until
    // `context` goes. Flags that never change call nothing.
    virtual void observeFeatureFlags(QObject *context, std::function<void()> changed) const
    {
        (void)context;
        (void)changed;
    }
};

} // namespace lirwen

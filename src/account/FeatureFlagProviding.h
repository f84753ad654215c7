#pragma once

#include "account/FeatureFlag.h"

namespace lirwen {

// Answers whether the signed-in user has a feature. GUI thread.
class FeatureFlagProviding {
public:
    virtual ~FeatureFlagProviding() = default;
    virtual bool hasFeatureFlag(FeatureFlag flag) const = 0;
};

} // namespace lirwen

#pragma once

#include "account/FeatureFlagProviding.h"

#include <set>

namespace lirwen::test {

// Grants exactly the flags it holds.
class FixedFeatureFlags final : public FeatureFlagProviding {
public:
    FixedFeatureFlags() = default;
    FixedFeatureFlags(std::initializer_list<FeatureFlag> granted)
        : flags(granted)
    {
    }
    bool hasFeatureFlag(FeatureFlag flag) const override { return flags.contains(flag); }

    std::set<FeatureFlag> flags;
};

} // namespace lirwen::test

#pragma once

#include "platform/RawValue.h"

namespace lirwen {

// A per-user feature the backend grants through the user's "feature_flags".
enum class FeatureFlag { Todos, AssistantMode, DictionaryAutoAdd, Knowledge, QuickFix };

// The flag's text in the user's metadata.
template <> struct RawValues<FeatureFlag> {
    static std::span<const RawValueEntry<FeatureFlag>> table();
};

} // namespace lirwen

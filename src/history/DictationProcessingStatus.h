#pragma once

#include "platform/RawValue.h"

namespace lirwen {

// Where a dictation stands; stored as its raw string.
enum class DictationProcessingStatus { Completed, Failed, Processing };

template <> struct RawValues<DictationProcessingStatus> {
    static std::span<const RawValueEntry<DictationProcessingStatus>> table();
};

} // namespace lirwen

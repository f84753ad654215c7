#pragma once

#include "platform/RawValue.h"

namespace lirwen {

// The mode of a recording; its raw values on the wire are "dictation" and "assistant".
enum class RecordingMode { Dictation, Assistant };

template <> struct RawValues<RecordingMode> {
    static std::span<const RawValueEntry<RecordingMode>> table();
};

} // namespace lirwen

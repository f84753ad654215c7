#pragma once

namespace lirwen {

// The mode of a recording; its raw values on the wire are "dictation" and "assistant".
enum class RecordingMode { Dictation, Assistant };

} // namespace lirwen

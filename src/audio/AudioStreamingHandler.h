#pragma once

#include "platform/CaptureUnit.h"

#include <functional>

namespace lirwen {

// The live stream's hook on the recorder: each captured block as 32-bit float interleaved
// samples at the device's own rate, one or two channels as captured (three or more already
// averaged to mono), never empty. Called on the capture thread, after the block went to the
// recording file; the realtime session converts it to its own format.
using AudioStreamBuffer = CaptureUnit::SampleBuffer;
using AudioStreamingHandler = std::function<void(const AudioStreamBuffer &)>;

} // namespace lirwen

#pragma once

#include "platform/AudioInputDevice.h"

#include <exception>
#include <functional>
#include <vector>

namespace lirwen {

// The capture unit on one input device: delivers every captured block, first its levels and
// then its samples, on the unit's own thread, in capture order.
class CaptureUnit {
public:
    struct Levels {
        float rms = 0.0f; // over all samples of the block, all channels together
        float peak = 0.0f; // largest absolute sample value
    };

    // Interleaved float samples in the device's format: frameCount × channelCount values.
    struct SampleBuffer {
        std::vector<float> samples;
        quint32 frameCount = 0;
        quint32 channelCount = 0;
        double sampleRate = 0.0;
    };

    virtual ~CaptureUnit() = default;

    // Throws CaptureUnitError when the device cannot be opened or the unit already records.
    virtual void start(const AudioInputDevice &device) = 0;
    // Never throws; a unit that is not started only logs.
    virtual void stop() = 0;
    // Moves a running capture to another device, keeping the callbacks. On failure the previous
    // device is restored when possible and the error is thrown (the restore's, when it failed too).
    virtual void switchDevice(const AudioInputDevice &device) = 0;

    // Set before start(); called on the unit's thread.
    std::function<void(const Levels &)> onLevels;
    std::function<void(const SampleBuffer &)> onInputSamples;
    std::function<void(const std::exception &)> onError;

    static Levels levelsOf(const std::vector<float> &samples);
};

} // namespace lirwen

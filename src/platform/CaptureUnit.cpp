#include "platform/CaptureUnit.h"

#include <cmath>

namespace lirwen {

CaptureUnit::Levels CaptureUnit::levelsOf(const std::vector<float> &samples)
{
    if (samples.empty())
        return {};
    double sumOfSquares = 0.0;
    float peak = 0.0f;
    for (const float value : samples) {
        sumOfSquares += static_cast<double>(value) * value;
        peak = std::max(peak, std::fabs(value));
    }
    return { static_cast<float>(std::sqrt(sumOfSquares / static_cast<double>(samples.size()))), peak };
}

} // namespace lirwen

#include "panel/RecordingCapsule.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lirwen {

std::optional<RecordingCapsuleDisplayState> RecordingCapsuleDisplayState::of(const RecordingSessionState &state,
    bool isHandsFreeMode, bool isAssistantModeActive, bool isCapsuleDismissing, const QList<double> &audioLevels)
{
    switch (state.kind()) {
    case RecordingSessionState::Kind::Recording:
        return RecordingCapsuleDisplayState { RecordingCapsulePhase::Recording,
            audioLevels.isEmpty() ? 0.0 : audioLevels.last(), isHandsFreeMode, isAssistantModeActive };
    case RecordingSessionState::Kind::Processing:
        return RecordingCapsuleDisplayState { isCapsuleDismissing ? RecordingCapsulePhase::Dismissing
                                                                  : RecordingCapsulePhase::Processing,
            0.0, false, isAssistantModeActive };
    default:
        return std::nullopt;
    }
}

double WaveformBar::height(
    double power, int index, int barCount, double time, double available, double minHeight, double maxBarHeight)
{
    if (!std::isfinite(power) || power < 0.02)
        return minHeight;
    const double p = std::min(power, 1.0);
    const double a1 = time * 5.5 - 0.55 * index;
    const double a2 = 1.35 * a1;
    const double wobble = 0.65 * (std::sin(a1) + 1) / 2 + 0.35 * (std::sin(a2) + 1) / 2;
    const double envelope
        = barCount >= 2 ? std::sin(static_cast<double>(index) / (barCount - 1) * std::numbers::pi) : 1.0;
    const double h = p * (0.45 + 0.55 * envelope) * (0.75 + 0.35 * wobble) * available * 1.25;
    if (!std::isfinite(h))
        return minHeight;
    return std::min(std::max(minHeight, h), maxBarHeight);
}

CapsuleDismissFade::CapsuleDismissFade(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
}

CapsuleDismissFade::~CapsuleDismissFade() = default;

bool CapsuleDismissFade::isFadePending() const
{
    return m_fadeTimer && m_fadeTimer->isActive();
}

void CapsuleDismissFade::setOpacity(double value)
{
    if (value == m_dismissOpacity)
        return;
    m_dismissOpacity = value;
    emit dismissOpacityChanged();
}

void CapsuleDismissFade::cancel()
{
    if (m_fadeTimer)
        m_fadeTimer->stop();
}

void CapsuleDismissFade::phaseChanged(std::optional<RecordingCapsulePhase> phase)
{
    cancel();
    if (phase != RecordingCapsulePhase::Dismissing) {
        setOpacity(1);
        return;
    }
    if (!m_fadeTimer) {
        m_fadeTimer = m_clock.makeTimer(this);
        connect(m_fadeTimer.get(), &ClockTimer::timeout, this, [this] { setOpacity(0); });
    }
    m_fadeTimer->start(capsuleDismissFadeDelay, false);
}

} // namespace lirwen

#pragma once

#include "dictation/RecordingSessionState.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

namespace lirwen {

class Clock;
class ClockTimer;

// What the capsule shows.
enum class RecordingCapsulePhase { Recording, Processing, Dismissing };

struct RecordingCapsuleDisplayState {
    RecordingCapsulePhase phase = RecordingCapsulePhase::Recording;
    double powerLevel = 0; // the latest input level while recording, else 0
    bool isHandsFreeMode = false;
    bool isAssistantModeActive = false;

    friend bool operator==(const RecordingCapsuleDisplayState &, const RecordingCapsuleDisplayState &) = default;

    // None outside recording and processing. Hands-free plays no part in processing.
    static std::optional<RecordingCapsuleDisplayState> of(const RecordingSessionState &state, bool isHandsFreeMode,
        bool isAssistantModeActive, bool isCapsuleDismissing, const QList<double> &audioLevels);
};

// The half of the capsule's 50 ms dismissal before the fade, and the fade itself.
inline constexpr std::chrono::milliseconds capsuleDismissFadeDelay { 25 };
inline constexpr std::chrono::milliseconds capsuleDismissFadeDuration { 25 };
inline constexpr std::chrono::milliseconds capsuleDismissDuration
    = capsuleDismissFadeDelay + capsuleDismissFadeDuration;
// The capsule's spring.
inline constexpr double capsuleDismissSpringResponse = 0.1; // seconds
inline constexpr double capsuleDismissSpringDamping = 0.85;

// One waveform bar's height in the available height: level p (clamped to 1, below 0.02 or not
// finite the minimum), an envelope over the row and a travelling wobble in time (seconds).
struct WaveformBar {
    static constexpr double width = 3.5;
    static constexpr double minHeight = 3;
    static constexpr double maxBarHeight = 16;
    static constexpr double rowHeight = 22;
    static constexpr int barCount = 6;
    static constexpr double spacing = 4;

    static double height(double power, int index, int barCount, double time, double available,
        double minHeight = WaveformBar::minHeight, double maxBarHeight = WaveformBar::maxBarHeight);
};

// WaveformBar::height for the views.
class WaveformBars : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE double height(double power, int index, int barCount, double time, double available) const
    {
        return WaveformBar::height(power, index, barCount, time, available);
    }
};

// The capsule's opacity through the dismissal: 1, then 25 ms after the phase became
// Dismissing 0 (the view fades over 25 ms); back to 1 at once on any other phase.
class CapsuleDismissFade : public QObject {
    Q_OBJECT
    Q_PROPERTY(double dismissOpacity READ dismissOpacity NOTIFY dismissOpacityChanged)
public:
    explicit CapsuleDismissFade(Clock &clock, QObject *parent = nullptr);
    ~CapsuleDismissFade() override;

    double dismissOpacity() const { return m_dismissOpacity; }
    bool isFadePending() const;
    // Each call is a change of phase (the caller compares).
    void phaseChanged(std::optional<RecordingCapsulePhase> phase);
    // The capsule went away.
    void cancel();

signals:
    void dismissOpacityChanged();

private:
    void setOpacity(double value);

    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_fadeTimer;
    double m_dismissOpacity = 1;
};

} // namespace lirwen

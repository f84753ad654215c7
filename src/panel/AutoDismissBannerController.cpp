#include "panel/AutoDismissBannerController.h"

#include "kit/FrameClock.h"
#include "platform/Clock.h"
#include "platform/ReferenceDate.h"

#include <QPointer>
#include <QQmlEngine>
#include <algorithm>
#include <cmath>

namespace lirwen {

AutoDismissBannerController::AutoDismissBannerController(QObject *parent)
    : QObject(parent)
{
}

AutoDismissBannerController::AutoDismissBannerController(
    Clock &clock, double dismissAfter, std::function<void()> onDismiss, QObject *parent)
    : QObject(parent)
    , m_clock(&clock)
    , m_dismissAfter(dismissAfter)
    , m_onDismiss(std::move(onDismiss))
    , m_countdownStartDate(clock.now())
{
}

AutoDismissBannerController::~AutoDismissBannerController() = default;

void AutoDismissBannerController::classBegin()
{
    if (m_clock)
        return;
    if (auto *engine = qmlEngine(this))
        m_clock = &FrameClock::engineClock(*engine);
    m_countdownStartDate = clock().now();
}

Clock &AutoDismissBannerController::clock() const
{
    if (!m_clock)
        qFatal("AutoDismissBannerController: made outside a QML engine without a Clock");
    return *m_clock;
}

void AutoDismissBannerController::setDismissAfter(double seconds)
{
    if (seconds == m_dismissAfter)
        return;
    m_dismissAfter = seconds;
    emit dismissAfterChanged();
}

double AutoDismissBannerController::effectiveDuration() const
{
    return std::isfinite(m_dismissAfter) ? std::max(m_dismissAfter, minimumDuration) : minimumDuration;
}

bool AutoDismissBannerController::isDismissPending() const
{
    return m_dismissTimer && m_dismissTimer->isActive();
}

void AutoDismissBannerController::setRemainingDuration(double value)
{
    if (value == m_remainingDuration)
        return;
    m_remainingDuration = value;
    emit remainingDurationChanged();
}

void AutoDismissBannerController::setPaused(bool value)
{
    if (value == m_isCountdownPaused)
        return;
    m_isCountdownPaused = value;
    emit isCountdownPausedChanged();
}

void AutoDismissBannerController::cancelPending()
{
    if (!isDismissPending())
        return;
    m_dismissTimer->stop();
    emit isDismissPendingChanged();
}

void AutoDismissBannerController::start()
{
    cancelPending();
    setPaused(false);
    setRemainingDuration(effectiveDuration());
    m_countdownStartDate = clock().now();
    scheduleDismiss();
}

void AutoDismissBannerController::scheduleDismiss()
{
    cancelPending();
    if (!m_dismissTimer) {
        m_dismissTimer = clock().makeTimer(this);
        connect(m_dismissTimer.get(), &ClockTimer::timeout, this, [this] {
            // A stopped timer never gets here, so a cancelled dismissal never fires.
            emit isDismissPendingChanged();
            dismissNow();
        });
    }
    const auto ms = static_cast<qint64>(std::ceil(m_remainingDuration * 1000.0));
    m_dismissTimer->start(std::chrono::milliseconds(std::max<qint64>(ms, 0)), false);
    emit isDismissPendingChanged();
}

void AutoDismissBannerController::dismissNow()
{
    cancelPending();
    // The owner's dismissal may end this controller (its card goes away).
    QPointer<AutoDismissBannerController> self(this);
    if (m_onDismiss) {
        auto onDismiss = m_onDismiss;
        onDismiss();
    }
    if (self)
        emit dismissed();
}

void AutoDismissBannerController::pause()
{
    if (m_isCountdownPaused)
        return;
    setPaused(true);
    const double elapsed = m_countdownStartDate.msecsTo(clock().now()) / 1000.0;
    setRemainingDuration(std::max(m_remainingDuration - elapsed, 0.0));
    cancelPending();
}

void AutoDismissBannerController::resume()
{
    if (!m_isCountdownPaused)
        return;
    setPaused(false);
    if (m_remainingDuration > 0) {
        m_countdownStartDate = clock().now();
        scheduleDismiss();
    } else {
        dismissNow();
    }
}

void AutoDismissBannerController::cancelCountdown()
{
    cancelPending();
}

double AutoDismissBannerController::progress(const QDateTime &at) const
{
    const double elapsed = m_isCountdownPaused ? 0.0 : m_countdownStartDate.msecsTo(at) / 1000.0;
    const double left = m_remainingDuration - elapsed;
    if (!(left >= 0))
        return 0;
    return std::min(left / effectiveDuration(), 1.0);
}

double AutoDismissBannerController::progressAt(double secondsSinceReferenceDate) const
{
    if (!std::isfinite(secondsSinceReferenceDate))
        return 0;
    return progress(ReferenceDate::fromSeconds(secondsSinceReferenceDate));
}

} // namespace lirwen

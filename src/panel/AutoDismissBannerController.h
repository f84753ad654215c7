#pragma once

#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace lirwen {

class Clock;
class ClockTimer;

// A card's countdown: calls onDismiss (and emits dismissed()) once its time has run out;
// pausable. The start date is on the wall clock, the dismissal a precise one-shot timer of the
// Clock. onDismiss may run more than once: the owner makes it safe to repeat. GUI thread only.
//
// Made in C++ with a Clock, or in QML, where the engine's Clock (FrameClock's) is taken.
class AutoDismissBannerController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(double dismissAfter READ dismissAfter WRITE setDismissAfter NOTIFY dismissAfterChanged)
    Q_PROPERTY(double remainingDuration READ remainingDuration NOTIFY remainingDurationChanged)
    Q_PROPERTY(bool isCountdownPaused READ isCountdownPaused NOTIFY isCountdownPausedChanged)
    Q_PROPERTY(bool isDismissPending READ isDismissPending NOTIFY isDismissPendingChanged)

public:
    // The shortest countdown, whatever is asked for.
    static constexpr double minimumDuration = 0.1; // seconds

    explicit AutoDismissBannerController(QObject *parent = nullptr);
    AutoDismissBannerController(
        Clock &clock, double dismissAfter, std::function<void()> onDismiss, QObject *parent = nullptr);
    ~AutoDismissBannerController() override;

    double dismissAfter() const { return m_dismissAfter; }
    // Only before the first start(); QML sets it as a property.
    void setDismissAfter(double seconds);
    double remainingDuration() const { return m_remainingDuration; }
    bool isCountdownPaused() const { return m_isCountdownPaused; }
    bool isDismissPending() const;
    QDateTime countdownStartDate() const { return m_countdownStartDate; }
    // max(dismissAfter, 0.1); a non-finite duration counts as the minimum.
    double effectiveDuration() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void dismissNow();
    Q_INVOKABLE void cancelCountdown();

    // The fraction of the countdown still to run at the date, in [0, 1]; no side effects.
    double progress(const QDateTime &at) const;
    // The same at seconds since 2001-01-01 (FrameClock.seconds()).
    Q_INVOKABLE double progressAt(double secondsSinceReferenceDate) const;

    void classBegin() override;
    void componentComplete() override { }

signals:
    void dismissed();
    void dismissAfterChanged();
    void remainingDurationChanged();
    void isCountdownPausedChanged();
    void isDismissPendingChanged();

private:
    Clock &clock() const;
    void scheduleDismiss();
    void cancelPending();
    void setRemainingDuration(double value);
    void setPaused(bool value);

    Clock *m_clock = nullptr;
    double m_dismissAfter = 0;
    std::function<void()> m_onDismiss;
    QDateTime m_countdownStartDate;
    double m_remainingDuration = 0;
    bool m_isCountdownPaused = false;
    std::unique_ptr<ClockTimer> m_dismissTimer;
};

} // namespace lirwen

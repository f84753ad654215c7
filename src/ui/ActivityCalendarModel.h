#pragma once

#include "history/DictationActivityGridMetrics.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>

namespace lirwen {

class Clock;
class ClockTimer;
class LocaleServices;

// The five-week calendar's colours and texts; hovering a day shows its details, leaving it
// returns to the streak 150 ms later unless another day was entered meanwhile.
class ActivityCalendarModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(QVariantList cells READ cells NOTIFY metricsChanged)
    Q_PROPERTY(int displayedDay READ displayedDayValue NOTIFY displayedDayChanged)
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
    Q_PROPERTY(bool showsStreak READ showsStreak NOTIFY displayedDayChanged)
public:
    static constexpr int dayCount = 35;

    ActivityCalendarModel(Clock &clock, const LocaleServices &locale, QObject *parent = nullptr);
    ~ActivityCalendarModel() override;

    void setMetrics(const DictationActivityGridMetrics &metrics);
    const DictationActivityGridMetrics &metrics() const { return m_metrics; }

    // Levels 0 to 4 of the blue tint.
    int intensityLevel(int day) const;
    bool isToday(int day) const;
    QDateTime cellDate(int day) const;
    QString dayTooltipText(int day) const;
    QString streakText() const;

    // Each cell: {"day", "level", "today"}.
    QVariantList cells() const;
    std::optional<int> displayedDay() const { return m_displayedDay; }
    int displayedDayValue() const { return m_displayedDay.value_or(0); }
    bool showsStreak() const { return !m_displayedDay; }
    QString caption() const;

    Q_INVOKABLE void handleHover(bool hovering, int day);

signals:
    void metricsChanged();
    void displayedDayChanged();
    void captionChanged();

private:
    void setDisplayedDay(std::optional<int> day);

    const LocaleServices &m_locale;
    std::unique_ptr<ClockTimer> m_hoverDebounce;
    DictationActivityGridMetrics m_metrics;
    std::optional<int> m_displayedDay;
};

} // namespace lirwen

#include "ui/ActivityCalendarModel.h"

#include "history/DictationStatistics.h"
#include "platform/Clock.h"
#include "platform/LocaleServices.h"

#include <cmath>

namespace lirwen {

using namespace std::chrono_literals;

ActivityCalendarModel::ActivityCalendarModel(Clock &clock, const LocaleServices &locale, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
    , m_hoverDebounce(clock.makeTimer(this))
{
    connect(m_hoverDebounce.get(), &ClockTimer::timeout, this, [this] { setDisplayedDay(std::nullopt); });
}

ActivityCalendarModel::~ActivityCalendarModel() = default;

void ActivityCalendarModel::setMetrics(const DictationActivityGridMetrics &metrics)
{
    if (metrics == m_metrics)
        return;
    m_metrics = metrics;
    emit metricsChanged();
    emit captionChanged();
}

int ActivityCalendarModel::intensityLevel(int day) const
{
    const qint64 count = m_metrics.dayWordCounts.value(day, 0);
    if (count <= 0)
        return 0;
    if (m_metrics.maxWordCount <= 0)
        return 1;
    const double level = std::ceil(double(count) / double(m_metrics.maxWordCount) * 4.0);
    if (level <= 0)
        return 1;
    return level >= 4 ? 4 : int(level);
}

QDateTime ActivityCalendarModel::cellDate(int day) const
{
    if (day < 1 || day > dayCount || !m_metrics.month.isValid())
        return {};
    return DictationStatistics::activityWindowStart(m_metrics.month).addDays(day - 1);
}

bool ActivityCalendarModel::isToday(int day) const
{
    const QDateTime date = cellDate(day);
    return date.isValid() && date.toLocalTime().date() == m_metrics.month.toLocalTime().date();
}

QString ActivityCalendarModel::dayTooltipText(int day) const
{
    const QDateTime date = cellDate(day);
    if (!date.isValid())
        return {};
    const qint64 count = m_metrics.dayWordCounts.value(day, 0);
    const QString prefix
        = isToday(day) ? QStringLiteral("Today") : m_locale.formattedDate(date, QStringLiteral("EEEMMMd"));
    return prefix + QStringLiteral(" · ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" word") : QStringLiteral(" words"));
}

QString ActivityCalendarModel::streakText() const
{
    if (m_metrics.currentStreak == 0)
        return QStringLiteral("No streak");
    if (m_metrics.currentStreak == 1)
        return QStringLiteral("1 day streak");
    return QString::number(m_metrics.currentStreak) + QStringLiteral(" days streak");
}

QVariantList ActivityCalendarModel::cells() const
{
    QVariantList list;
    list.reserve(dayCount);
    for (int day = 1; day <= dayCount; ++day)
        list << QVariantMap { { QStringLiteral("day"), day }, { QStringLiteral("level"), intensityLevel(day) },
            { QStringLiteral("today"), isToday(day) } };
    return list;
}

QString ActivityCalendarModel::caption() const
{
    return m_displayedDay ? dayTooltipText(*m_displayedDay) : streakText();
}

void ActivityCalendarModel::handleHover(bool hovering, int day)
{
    m_hoverDebounce->stop();
    if (hovering)
        setDisplayedDay(day);
    else
        m_hoverDebounce->start(150ms, false);
}

void ActivityCalendarModel::setDisplayedDay(std::optional<int> day)
{
    if (day == m_displayedDay)
        return;
    m_displayedDay = day;
    emit displayedDayChanged();
    emit captionChanged();
}

} // namespace lirwen

#include "history/DictationStatistics.h"

#include "history/AppDisplayNameProvider.h"
#include "history/DictationSource.h"
#include "history/WebsiteDisplayName.h"
#include "platform/UnicodeText.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace lirwen {

namespace {

QDate localDate(const QDateTime &moment)
{
    return moment.toLocalTime().date();
}

QDate windowStartDate(const QDateTime &now)
{
    const QDate today = localDate(now);
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return monday.addDays(-28);
}

constexpr qint64 minimumWordsForSpeed = 11;
constexpr double minimumSecondsForSpeed = 5.0;

// The figures of one period, added up entry by entry.
class PeriodSum {
public:
    PeriodSum(StatsPeriod period, const QDateTime &now, const QList<DictationItem> &items)
    {
        if (period != StatsPeriod::AllTime) {
            // Calendar days in local time keep the clock time across a daylight-saving change.
            const QDateTime formed = now.toLocalTime().addDays(period == StatsPeriod::SevenDays ? -7 : -30);
            // In UTC, so comparing an entry's moment with it converts nothing.
            m_start = (formed.isValid() ? formed : now).toUTC();
        } else {
            // Every item counts for all time: the list is shared, not copied item by item.
            m_snapshot.filteredItems = items;
        }
    }

    void add(const DictationItem &item, const DictationFigures &figures)
    {
        if (m_start) {
            if (item.timestamp < *m_start)
                return;
            m_snapshot.filteredItems.append(item);
        }
        const qint64 itemWords = figures.words;
        m_snapshot.totalWords += itemWords;
        if (itemWords >= minimumWordsForSpeed && item.duration && *item.duration > minimumSecondsForSpeed) {
            m_speedWords += itemWords;
            m_speedSeconds += *item.duration;
        }
        auto it = m_totals.find(figures.sourceKey);
        if (it == m_totals.end()) {
            it = m_totals.insert(figures.sourceKey, 0);
            m_keyOrder.append(figures.sourceKey);
        }
        *it += itemWords;
    }

    // `names` may be null: then no application has a name and only websites get rows.
    DictationStatsSnapshot finish(const AppDisplayNameProvider *names)
    {
        const double minutes = m_speedSeconds / 60.0;
        m_snapshot.averageWPM = minutes > 0 ? double(m_speedWords) / minutes : 0;

        std::stable_sort(m_keyOrder.begin(), m_keyOrder.end(),
            [this](const QString &a, const QString &b) { return m_totals.value(a) > m_totals.value(b); });
        auto lookUp = [names](const QString &bundle) -> std::optional<QString> {
            return names ? names->appDisplayName(bundle) : std::nullopt;
        };
        for (const QString &key : std::as_const(m_keyOrder)) {
            const qint64 total = m_totals.value(key);
            if (key.startsWith(QLatin1String("web:"))) {
                const QString rest = key.mid(4);
                const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
                if (colon < 0)
                    continue;
                const QString host = rest.left(colon);
                const QString bundle = rest.mid(colon + 1);
                if (bundle == QLatin1String("unknown"))
                    continue;
                m_snapshot.topSources.append({ key, bundle, websiteDisplayName(host), lookUp(bundle), total,
                    DictationSource::website(bundle, host) });
            } else if (key.startsWith(QLatin1String("app:"))) {
                const QString bundle = key.mid(4);
                if (bundle == QLatin1String("unknown"))
                    continue;
                const auto name = lookUp(bundle);
                if (!name || *name == QLatin1String("Unknown app"))
                    continue;
                m_snapshot.topSources.append({ key, bundle, *name, std::nullopt, total, DictationSource::app(bundle) });
            }
        }
        return std::move(m_snapshot);
    }

private:
    std::optional<QDateTime> m_start; // none for all time
    DictationStatsSnapshot m_snapshot;
    qint64 m_speedWords = 0;
    double m_speedSeconds = 0;
    QHash<QString, qint64> m_totals;
    QStringList m_keyOrder; // of first appearance
};

// The words of each day of the activity window, added up entry by entry.
class ActivitySum {
public:
    explicit ActivitySum(const QDateTime &now)
    {
        // The first instant of each day of the window and of the day after it, so that each
        // entry is placed by comparing instants instead of converting it to local time.
        const QDate start = windowStartDate(now);
        for (int day = 0; day <= DictationStatistics::activityWindowDays; ++day)
            m_dayStarts[size_t(day)] = start.addDays(day).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    }

    void add(const DictationItem &item, const DictationFigures &figures)
    {
        const qint64 moment = item.timestamp.toMSecsSinceEpoch();
        if (moment < m_dayStarts.front() || moment >= m_dayStarts.back())
            return;
        const auto next = std::upper_bound(m_dayStarts.begin(), m_dayStarts.end(), moment);
        std::optional<qint64> &day = m_days[size_t(next - m_dayStarts.begin())];
        day = day.value_or(0) + figures.words;
    }

    // Days without entries are left out; a day with entries but no words is there with 0.
    QMap<int, qint64> finish() const
    {
        QMap<int, qint64> counts;
        for (int day = 1; day <= DictationStatistics::activityWindowDays; ++day) {
            if (m_days[size_t(day)])
                counts.insert(day, *m_days[size_t(day)]);
        }
        return counts;
    }

private:
    std::array<qint64, DictationStatistics::activityWindowDays + 1> m_dayStarts {};
    std::array<std::optional<qint64>, DictationStatistics::activityWindowDays + 1> m_days {}; // 1-based
};

} // namespace

qint64 DictationStatistics::wordCount(QStringView text)
{
    qint64 words = 0;
    bool inWord = false;
    auto step = [&](QStringView character) {
        const bool separator = UnicodeText::isWhitespace(character);
        if (!separator && !inWord)
            ++words;
        inWord = !separator;
    };
    // Every change of a long history counts all of its texts: most need no segmentation, as
    // each code unit is a character there (a CR LF pair is two separators either way).
    if (UnicodeText::isSimpleLatin(text)) {
        for (qsizetype i = 0; i < text.size(); ++i)
            step(text.sliced(i, 1));
        return words;
    }
    const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
        step(text.sliced(boundaries[i], boundaries[i + 1] - boundaries[i]));
    return words;
}

QString DictationStatistics::sourceKey(const DictationItem &item)
{
    const QString bundle = item.sourceAppBundleId.value_or(QStringLiteral("unknown"));
    std::optional<QString> host;
    if (item.sourceURL)
        host = DictationSource::hostOfAddress(*item.sourceURL);
    return host ? QStringLiteral("web:") + *host + QLatin1Char(':') + bundle : QStringLiteral("app:") + bundle;
}

DictationFigures DictationStatistics::figuresOf(const DictationItem &item)
{
    return { wordCount(item.enhancedText), sourceKey(item) };
}

QList<DictationFigures> DictationStatistics::figuresOf(const QList<DictationItem> &items)
{
    QList<DictationFigures> figures;
    figures.reserve(items.size());
    for (const DictationItem &item : items)
        figures.append(figuresOf(item));
    return figures;
}

DictationStatsSnapshot DictationStatistics::makeStatsSnapshot(
    const QList<DictationItem> &items, StatsPeriod period, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return makeStatsSnapshot(items, figuresOf(items), period, now, names);
}

DictationStatsSnapshot DictationStatistics::makeStatsSnapshot(const QList<DictationItem> &items,
    const QList<DictationFigures> &figures, StatsPeriod period, const QDateTime &now,
    const AppDisplayNameProvider *names)
{
    PeriodSum sum(period, now, items);
    for (qsizetype i = 0; i < items.size(); ++i)
        sum.add(items[i], figures[i]);
    return sum.finish(names);
}

QDateTime DictationStatistics::activityWindowStart(const QDateTime &now)
{
    return windowStartDate(now).startOfDay(Qt::LocalTime);
}

QMap<int, qint64> DictationStatistics::activityDayWordCounts(const QList<DictationItem> &items, const QDateTime &now)
{
    return activityDayWordCounts(items, figuresOf(items), now);
}

QMap<int, qint64> DictationStatistics::activityDayWordCounts(
    const QList<DictationItem> &items, const QList<DictationFigures> &figures, const QDateTime &now)
{
    ActivitySum sum(now);
    for (qsizetype i = 0; i < items.size(); ++i)
        sum.add(items[i], figures[i]);
    return sum.finish();
}

DictationStatistics::Summary DictationStatistics::summarize(const QList<DictationItem> &items,
    const QList<DictationFigures> &figures, const QDateTime &now, const AppDisplayNameProvider *names)
{
    std::vector<PeriodSum> periods;
    for (const StatsPeriod period : allStatsPeriods)
        periods.emplace_back(period, now, items);
    ActivitySum activity(now);
    // One walk over a long list instead of one for each figure: each entry is read once.
    for (qsizetype i = 0; i < items.size(); ++i) {
        for (PeriodSum &period : periods)
            period.add(items[i], figures[i]);
        activity.add(items[i], figures[i]);
    }
    Summary summary;
    for (qsizetype p = 0; p < qsizetype(periods.size()); ++p)
        summary.statsSnapshots.insert(allStatsPeriods[size_t(p)], periods[size_t(p)].finish(names));
    summary.activityDayWordCounts = activity.finish();
    return summary;
}

qint64 DictationStatistics::activityStreak(const QMap<int, qint64> &dayWordCounts, const QDateTime &now)
{
    const QDate start = windowStartDate(now);
    const QDate today = localDate(now);
    const QDate last = std::min(start.addDays(activityWindowDays - 1), today);
    const int todayNumber = int(std::clamp<qint64>(start.daysTo(last) + 1, 1, activityWindowDays));
    qint64 streak = 0;
    for (int day = todayNumber; day >= 1; --day) {
        if (dayWordCounts.value(day, 0) > 0) {
            ++streak;
            continue;
        }
        if (start.addDays(day - 1) == today)
            continue;
        break;
    }
    return streak;
}

} // namespace lirwen

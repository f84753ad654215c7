#include "history/DictationStatistics.h"

#include "history/AppDisplayNameProvider.h"
#include "history/DictationSource.h"
#include "history/WebsiteDisplayName.h"
#include "platform/UnicodeText.h"

#include <QHash>
#include <algorithm>
#include <array>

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

QList<qint64> DictationStatistics::wordCounts(const QList<DictationItem> &items)
{
    QList<qint64> words;
    words.reserve(items.size());
    for (const DictationItem &item : items)
        words.append(wordCount(item.enhancedText));
    return words;
}

DictationStatsSnapshot DictationStatistics::makeStatsSnapshot(
    const QList<DictationItem> &items, StatsPeriod period, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return makeStatsSnapshot(items, wordCounts(items), period, now, names);
}

DictationStatsSnapshot DictationStatistics::makeStatsSnapshot(const QList<DictationItem> &items,
    const QList<qint64> &words, StatsPeriod period, const QDateTime &now, const AppDisplayNameProvider *names)
{
    std::optional<QDateTime> start;
    if (period != StatsPeriod::AllTime) {
        // Calendar days in local time keep the clock time across a daylight-saving change.
        const QDateTime formed = now.toLocalTime().addDays(period == StatsPeriod::SevenDays ? -7 : -30);
        // In UTC, so comparing an entry's moment with it converts nothing.
        start = (formed.isValid() ? formed : now).toUTC();
    }

    DictationStatsSnapshot snapshot;
    qint64 speedWords = 0;
    double speedSeconds = 0;
    QHash<QString, qint64> totals;
    QStringList keyOrder;
    // Every item counts for all time: the list is shared, not copied item by item.
    if (!start)
        snapshot.filteredItems = items;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const DictationItem &item = items[i];
        if (start && item.timestamp < *start)
            continue;
        if (start)
            snapshot.filteredItems.append(item);
        const qint64 itemWords = words[i];
        snapshot.totalWords += itemWords;
        if (itemWords >= minimumWordsForSpeed && item.duration && *item.duration > minimumSecondsForSpeed) {
            speedWords += itemWords;
            speedSeconds += *item.duration;
        }

        const QString bundle = item.sourceAppBundleId.value_or(QStringLiteral("unknown"));
        std::optional<QString> host;
        if (item.sourceURL)
            host = DictationSource::hostOfAddress(*item.sourceURL);
        const QString key
            = host ? QStringLiteral("web:") + *host + QLatin1Char(':') + bundle : QStringLiteral("app:") + bundle;
        auto it = totals.find(key);
        if (it == totals.end()) {
            it = totals.insert(key, 0);
            keyOrder.append(key);
        }
        *it += itemWords;
    }
    const double minutes = speedSeconds / 60.0;
    snapshot.averageWPM = minutes > 0 ? double(speedWords) / minutes : 0;

    std::stable_sort(keyOrder.begin(), keyOrder.end(),
        [&totals](const QString &a, const QString &b) { return totals.value(a) > totals.value(b); });
    auto lookUp = [names](const QString &bundle) -> std::optional<QString> {
        return names ? names->appDisplayName(bundle) : std::nullopt;
    };
    for (const QString &key : keyOrder) {
        const qint64 total = totals.value(key);
        if (key.startsWith(QLatin1String("web:"))) {
            const QString rest = key.mid(4);
            const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString host = rest.left(colon);
            const QString bundle = rest.mid(colon + 1);
            if (bundle == QLatin1String("unknown"))
                continue;
            snapshot.topSources.append({ key, bundle, websiteDisplayName(host), lookUp(bundle), total,
                DictationSource::website(bundle, host) });
        } else if (key.startsWith(QLatin1String("app:"))) {
            const QString bundle = key.mid(4);
            if (bundle == QLatin1String("unknown"))
                continue;
            const auto name = lookUp(bundle);
            if (!name || *name == QLatin1String("Unknown app"))
                continue;
            snapshot.topSources.append({ key, bundle, *name, std::nullopt, total, DictationSource::app(bundle) });
        }
    }
    return snapshot;
}

QDateTime DictationStatistics::activityWindowStart(const QDateTime &now)
{
    return windowStartDate(now).startOfDay(Qt::LocalTime);
}

QMap<int, qint64> DictationStatistics::activityDayWordCounts(const QList<DictationItem> &items, const QDateTime &now)
{
    return activityDayWordCounts(items, wordCounts(items), now);
}

QMap<int, qint64> DictationStatistics::activityDayWordCounts(
    const QList<DictationItem> &items, const QList<qint64> &words, const QDateTime &now)
{
    // The first instant of each day of the window and of the day after it, so that each
    // entry is placed by comparing instants instead of converting it to local time.
    const QDate start = windowStartDate(now);
    std::array<qint64, activityWindowDays + 1> dayStarts {};
    for (int day = 0; day <= activityWindowDays; ++day)
        dayStarts[size_t(day)] = start.addDays(day).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    QMap<int, qint64> counts;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qint64 moment = items[i].timestamp.toMSecsSinceEpoch();
        if (moment < dayStarts.front() || moment >= dayStarts.back())
            continue;
        const auto next = std::upper_bound(dayStarts.begin(), dayStarts.end(), moment);
        counts[int(next - dayStarts.begin())] += words[i];
    }
    return counts;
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

#include "history/DictationStatistics.h"

#include "history/AppDisplayNameProvider.h"
#include "history/DictationSource.h"
#include "history/WebsiteDisplayName.h"
#include "platform/UnicodeText.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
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
    PeriodSum(StatsPeriod period, const QDateTime &now, const DictationItemList &items)
        : m_period(period)
        , m_start(startOf(period, now))
    {
        // Every item counts for all time: the list is shared, not copied item by item.
        if (!m_start)
            m_snapshot.filteredItems = items;
    }

    // Entry `i` of `items`, the next in list order.
    void add(const DictationItemList &items, qsizetype i, const DictationFigures &figures)
    {
        const DictationItem &item = items[i];
        if (m_start) {
            if (item.timestamp < *m_start)
                return;
            m_snapshot.filteredItems.appendFrom(items, i);
            noteIncluded(item);
        }
        addFigures(item, figures);
        auto it = m_totals.find(figures.sourceKey);
        if (it == m_totals.end()) {
            it = m_totals.insert(figures.sourceKey, 0);
            m_keyOrder.append(figures.sourceKey);
        }
        *it += figures.words;
    }

    // The entry ahead of all added so far, first of `items`, the whole list.
    void addFirst(const DictationFigures &figures, const DictationItemList &items)
    {
        const DictationItem &item = items.first();
        if (!m_start) {
            m_snapshot.filteredItems = items;
        } else {
            if (item.timestamp < *m_start)
                return;
            prependFiltered(items);
            noteIncluded(item);
        }
        addFigures(item, figures);
        auto it = m_totals.find(figures.sourceKey);
        if (it == m_totals.end()) {
            m_totals.insert(figures.sourceKey, figures.words);
        } else {
            *it += figures.words;
            m_keyOrder.removeOne(figures.sourceKey);
        }
        m_keyOrder.prepend(figures.sourceKey); // its first appearance is now the first entry
    }

    // Moves the period to end at `now`; false when that would take in or leave out an entry,
    // as the sums then no longer hold.
    bool moveTo(const QDateTime &now, const DictationItemList &items)
    {
        if (!m_start) {
            m_snapshot.filteredItems = items;
            return true;
        }
        const QDateTime start = *startOf(m_period, now);
        if (start < *m_start || (m_earliest && *m_earliest < start))
            return false;
        m_start = start;
        return true;
    }

    // `names` may be null: then no application has a name and only websites get rows.
    DictationStatsSnapshot finish(const AppDisplayNameProvider *names) const
    {
        DictationStatsSnapshot snapshot = m_snapshot;
        const double minutes = m_speedSeconds / 60.0;
        snapshot.averageWPM = minutes > 0 ? double(m_speedWords) / minutes : 0;

        QStringList keys = m_keyOrder;
        std::stable_sort(keys.begin(), keys.end(),
            [this](const QString &a, const QString &b) { return m_totals.value(a) > m_totals.value(b); });
        auto lookUp = [names](const QString &bundle) -> std::optional<QString> {
            return names ? names->appDisplayName(bundle) : std::nullopt;
        };
        for (const QString &key : std::as_const(keys)) {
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

private:
    static std::optional<QDateTime> startOf(StatsPeriod period, const QDateTime &now)
    {
        if (period == StatsPeriod::AllTime)
            return std::nullopt;
        // Calendar days in local time keep the clock time across a daylight-saving change.
        const QDateTime formed = now.toLocalTime().addDays(period == StatsPeriod::SevenDays ? -7 : -30);
        // In UTC, so comparing an entry's moment with it converts nothing.
        return (formed.isValid() ? formed : now).toUTC();
    }

    void noteIncluded(const DictationItem &item)
    {
        if (!m_earliest || item.timestamp < *m_earliest)
            m_earliest = item.timestamp;
    }

    void addFigures(const DictationItem &item, const DictationFigures &figures)
    {
        const qint64 itemWords = figures.words;
        m_snapshot.totalWords += itemWords;
        if (itemWords >= minimumWordsForSpeed && item.duration && *item.duration > minimumSecondsForSpeed) {
            m_speedWords += itemWords;
            m_speedSeconds += *item.duration;
        }
    }

    // The list handed out with the last summary is shared by its receiver, so a prepend to it
    // would copy it whole. The one handed out before that is taken instead once nobody holds
    // it any more, caught up by the one entry it lacks.
    // Puts the first of `items` first.
    void prependFiltered(const DictationItemList &items)
    {
        DictationItemList next;
        if (!m_spareLacks.isEmpty() && m_spare.isDetached()) {
            next = std::move(m_spare);
            next.prependFrom(m_spareLacks, 0);
        } else {
            next = m_snapshot.filteredItems;
        }
        next.prependFrom(items, 0);
        m_spare = std::exchange(m_snapshot.filteredItems, std::move(next));
        m_spareLacks = items.mid(0, 1);
    }

    StatsPeriod m_period;
    std::optional<QDateTime> m_start; // none for all time
    std::optional<QDateTime> m_earliest; // of the entries counted, for a period with a start
    DictationStatsSnapshot m_snapshot; // without its speed and rows
    qint64 m_speedWords = 0;
    double m_speedSeconds = 0;
    QHash<QString, qint64> m_totals;
    QStringList m_keyOrder; // of first appearance
    DictationItemList m_spare; // filteredItems before the last entry added first
    DictationItemList m_spareLacks; // that entry, when there is one
};

// The words of each day of the activity window, added up entry by entry.
class ActivitySum {
public:
    explicit ActivitySum(const QDateTime &now)
        : m_startDate(windowStartDate(now))
    {
        // The first instant of each day of the window and of the day after it, so that each
        // entry is placed by comparing instants instead of converting it to local time.
        for (int day = 0; day <= DictationStatistics::activityWindowDays; ++day)
            m_dayStarts[size_t(day)] = m_startDate.addDays(day).startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    }

    // Whether the sums hold at `now`: the same window, in the same time zone.
    bool holdsAt(const QDateTime &now) const
    {
        return windowStartDate(now) == m_startDate
            && m_startDate.startOfDay(Qt::LocalTime).toMSecsSinceEpoch() == m_dayStarts.front();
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
    QDate m_startDate;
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
        for (const QChar unit : text) {
            const bool separator = UnicodeText::isLatinWhitespace(unit.unicode());
            words += !separator && !inWord;
            inWord = !separator;
        }
        return words;
    }
    const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(text);
    for (qsizetype i = 0; i + 1 < boundaries.size(); ++i)
        step(text.sliced(boundaries[i], boundaries[i + 1] - boundaries[i]));
    return words;
}

namespace {

constexpr std::uint64_t everyByte(std::uint8_t value)
{
    return 0x0101010101010101ULL * value;
}

// The words that start in eight ASCII bytes, and whether the last of them is in a word; a byte
// is one character, and a separator when it is white space (0x09 to 0x0d, or a space). Each
// test below adds at most 0x7f to a byte below 0x80, so no byte carries into the next.
qint64 wordStartsIn(std::uint64_t bytes, bool &inWord)
{
    constexpr std::uint64_t high = everyByte(0x80);
    constexpr std::uint64_t low = everyByte(0x7f);
    const std::uint64_t space = ~((bytes ^ everyByte(0x20)) + low) & high;
    const std::uint64_t fromTab = (bytes + everyByte(0x80 - 0x09)) & high;
    const std::uint64_t pastReturn = (bytes + everyByte(0x80 - 0x0e)) & high;
    const std::uint64_t separators = space | (fromTab & ~pastReturn);
    const std::uint64_t afterSeparator = separators << 8 | (inWord ? 0 : 0x80);
    inWord = (separators >> 63) == 0;
    // One bit at the top of each byte that starts a word: their sum lands in the top byte.
    return qint64(((~separators & high & afterSeparator) >> 7) * everyByte(1) >> 56);
}

} // namespace

qint64 DictationStatistics::wordCountOf(const CompactText &text)
{
    // Most transcripts are ASCII: a byte is a character then, and the text need not be
    // turned into UTF-16 first.
    const std::optional<QByteArrayView> bytes = text.utf8();
    if (!bytes)
        return wordCount(text.toString());
    qint64 words = 0;
    bool inWord = false;
    const char *at = bytes->data();
    const char *const end = at + bytes->size();
    for (; end - at >= 8; at += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, at, sizeof eight);
        eight = qFromLittleEndian(eight);
        if (eight & everyByte(0x80))
            return wordCount(text.toString());
        words += wordStartsIn(eight, inWord);
    }
    for (; at < end; ++at) {
        const auto unit = static_cast<unsigned char>(*at);
        if (unit >= 0x80)
            return wordCount(text.toString());
        const bool separator = UnicodeText::isLatinWhitespace(unit);
        words += !separator && !inWord;
        inWord = !separator;
    }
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
    return { wordCountOf(item.enhancedText), sourceKey(item) };
}

QList<DictationFigures> DictationStatistics::figuresOf(const DictationItemList &items)
{
    QList<DictationFigures> figures;
    figures.reserve(items.size());
    for (const DictationItem &item : items)
        figures.append(figuresOf(item));
    return figures;
}

DictationStatsSnapshot DictationStatistics::makeStatsSnapshot(
    const DictationItemList &items, StatsPeriod period, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return makeStatsSnapshot(items, figuresOf(items), period, now, names);
}

DictationStatsSnapshot DictationStatistics::makeStatsSnapshot(const DictationItemList &items,
    const QList<DictationFigures> &figures, StatsPeriod period, const QDateTime &now,
    const AppDisplayNameProvider *names)
{
    PeriodSum sum(period, now, items);
    for (qsizetype i = 0; i < items.size(); ++i)
        sum.add(items, i, figures[i]);
    return sum.finish(names);
}

QDateTime DictationStatistics::activityWindowStart(const QDateTime &now)
{
    return windowStartDate(now).startOfDay(Qt::LocalTime);
}

QMap<int, qint64> DictationStatistics::activityDayWordCounts(const DictationItemList &items, const QDateTime &now)
{
    return activityDayWordCounts(items, figuresOf(items), now);
}

QMap<int, qint64> DictationStatistics::activityDayWordCounts(
    const DictationItemList &items, const QList<DictationFigures> &figures, const QDateTime &now)
{
    ActivitySum sum(now);
    for (qsizetype i = 0; i < items.size(); ++i)
        sum.add(items[i], figures[i]);
    return sum.finish();
}

DictationStatistics::Summary DictationStatistics::summarize(const DictationItemList &items,
    const QList<DictationFigures> &figures, const QDateTime &now, const AppDisplayNameProvider *names)
{
    return RunningSummary().summarize(items, figures, now, names);
}

struct DictationStatistics::RunningSummary::Sums {
    Sums(const QDateTime &now, const DictationItemList &items)
        : activity(now)
    {
        for (const StatsPeriod period : allStatsPeriods)
            periods.emplace_back(period, now, items);
    }

    Summary finish(const AppDisplayNameProvider *names) const
    {
        Summary summary;
        for (qsizetype p = 0; p < qsizetype(periods.size()); ++p)
            summary.statsSnapshots.insert(allStatsPeriods[size_t(p)], periods[size_t(p)].finish(names));
        summary.activityDayWordCounts = activity.finish();
        return summary;
    }

    std::vector<PeriodSum> periods; // in the order of allStatsPeriods
    ActivitySum activity;
    qsizetype count = 0; // entries added up
};

DictationStatistics::RunningSummary::RunningSummary() = default;
DictationStatistics::RunningSummary::~RunningSummary() = default;

DictationStatistics::Summary DictationStatistics::RunningSummary::summarize(const DictationItemList &items,
    const QList<DictationFigures> &figures, const QDateTime &now, const AppDisplayNameProvider *names)
{
    m_sums = std::make_unique<Sums>(now, items);
    // One walk over a long list instead of one for each figure: each entry is read once.
    for (qsizetype i = 0; i < items.size(); ++i) {
        for (PeriodSum &period : m_sums->periods)
            period.add(items, i, figures[i]);
        m_sums->activity.add(items[i], figures[i]);
    }
    m_sums->count = items.size();
    return m_sums->finish(names);
}

std::optional<DictationStatistics::Summary> DictationStatistics::RunningSummary::carry(const DictationItemList &items,
    const DictationFigures *added, const QDateTime &now, const AppDisplayNameProvider *names)
{
    if (!m_sums || items.size() != m_sums->count + (added ? 1 : 0) || !m_sums->activity.holdsAt(now)) {
        m_sums.reset();
        return std::nullopt;
    }
    for (PeriodSum &period : m_sums->periods) {
        if (!period.moveTo(now, items)) {
            m_sums.reset();
            return std::nullopt;
        }
    }
    if (added) {
        for (PeriodSum &period : m_sums->periods)
            period.addFirst(*added, items);
        m_sums->activity.add(items.first(), *added);
        ++m_sums->count;
    }
    return m_sums->finish(names);
}

void DictationStatistics::RunningSummary::clear()
{
    m_sums.reset();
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

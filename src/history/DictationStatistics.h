#pragma once

#include "history/CompactText.h"
#include "history/DictationActivityGridMetrics.h"
#include "history/DictationFigures.h"
#include "history/DictationItemList.h"
#include "history/DictationStatsSnapshot.h"
#include "history/StatsPeriod.h"

#include <QList>
#include <memory>
#include <optional>

namespace lirwen {

class AppDisplayNameProvider;

// The figures of the history pages, computed from a list of dictations and the current
// moment; no state. Days and weeks are those of the local time zone, weeks begin on Monday.
class DictationStatistics {
public:
    DictationStatistics() = delete;

    // Runs of characters that are neither white space nor line breaks; a character (a
    // grapheme cluster) counts by its first code point.
    static qint64 wordCount(QStringView text);
    // The same for a kept text, read in place when it is ASCII.
    static qint64 wordCountOf(const CompactText &text);
    // "app:" and the application's identifier, or "web:", the host of the address as written,
    // ":" and the identifier; "unknown" stands for a missing identifier.
    static QString sourceKey(const DictationItem &item);
    static DictationFigures figuresOf(const DictationItem &item);
    // The figures of each item, in order.
    static QList<DictationFigures> figuresOf(const DictationItemList &items);

    // `names` may be null: then no application has a name and only websites get rows.
    static DictationStatsSnapshot makeStatsSnapshot(
        const DictationItemList &items, StatsPeriod period, const QDateTime &now, const AppDisplayNameProvider *names);
    // The same, with the figures of each item already worked out (as figuresOf gives them).
    static DictationStatsSnapshot makeStatsSnapshot(const DictationItemList &items,
        const QList<DictationFigures> &figures, StatsPeriod period, const QDateTime &now,
        const AppDisplayNameProvider *names);

    // The first moment of the window: the Monday four weeks before the current week's.
    static QDateTime activityWindowStart(const QDateTime &now);
    static QMap<int, qint64> activityDayWordCounts(const DictationItemList &items, const QDateTime &now);
    static QMap<int, qint64> activityDayWordCounts(
        const DictationItemList &items, const QList<DictationFigures> &figures, const QDateTime &now);
    // Every period's snapshot and the window's words by day (as makeStatsSnapshot and
    // activityDayWordCounts give them) in one walk over the items.
    struct Summary {
        DictationStatsSnapshots statsSnapshots;
        QMap<int, qint64> activityDayWordCounts;
    };
    static Summary summarize(const DictationItemList &items, const QList<DictationFigures> &figures,
        const QDateTime &now, const AppDisplayNameProvider *names);

    // A summary whose sums are kept for the next one, so that the same list at a later moment,
    // or with one entry added at its front, is summarized without walking it again.
    class RunningSummary {
    public:
        RunningSummary();
        ~RunningSummary();
        RunningSummary(const RunningSummary &) = delete;
        RunningSummary &operator=(const RunningSummary &) = delete;

        // As DictationStatistics::summarize gives it; the sums are kept.
        Summary summarize(const DictationItemList &items, const QList<DictationFigures> &figures, const QDateTime &now,
            const AppDisplayNameProvider *names);
        // The same for `items`, the list of the last call with one entry of figures `added` put
        // at its front, or that list unchanged when `added` is null. None when the kept sums do
        // not hold for it (a period moved past an entry, the window moved, nothing kept):
        // summarize() it then.
        std::optional<Summary> carry(const DictationItemList &items, const DictationFigures *added,
            const QDateTime &now, const AppDisplayNameProvider *names);
        void clear();

    private:
        struct Sums;
        std::unique_ptr<Sums> m_sums;
    };

    // Days with words counted back from today; today without words yet does not end it.
    static qint64 activityStreak(const QMap<int, qint64> &dayWordCounts, const QDateTime &now);

    static constexpr int activityWindowDays = 35;
};

} // namespace lirwen

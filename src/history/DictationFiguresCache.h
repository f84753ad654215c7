#pragma once

#include "history/DictationFigures.h"
#include "history/DictationItemList.h"
#include "history/DictationStatistics.h"

#include <QList>
#include <QSet>

namespace lirwen {

// The figures of the last list worked out, kept for the next one, so that a change of a long
// history works out only the dictations it changed. A dictation takes the figures of the one
// with its identifier in the last list while its text and source are the same; a replaced
// text is counted again. Used from one thread at a time.
class DictationFiguresCache {
public:
    // As DictationStatistics::figuresOf gives them; valid until the next call.
    const QList<DictationFigures> &figuresOf(const DictationItemList &items);

    // How a list differs from the last one, when its maker knows.
    enum class Change {
        Unknown,
        AddedFirst, // one entry put at the front
        None,
    };
    // As DictationStatistics::summarize gives it. For a known change only the entry added is
    // counted; the sums are worked out afresh when they no longer hold.
    DictationStatistics::Summary summarize(
        const DictationItemList &items, Change change, const QDateTime &now, const AppDisplayNameProvider *names);
    // The list of the last call.
    const DictationItemList &lastItems() const { return m_items; }
    // Whether an entry of that list is still processing.
    bool lastHoldsProcessing() const { return m_processingInLast > 0; }

private:
    DictationItemList m_items; // the last list (shared with its owner, not copied)
    QList<DictationFigures> m_figures; // of m_items
    QSet<QString> m_sourceKeys; // each row's key once, shared by its entries' figures
    DictationStatistics::RunningSummary m_sums; // of m_items
    qsizetype m_processingInLast = 0; // of m_items
};

} // namespace lirwen

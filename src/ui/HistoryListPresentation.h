#pragma once

#include "history/DictationItemList.h"
#include "platform/RawValue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <array>

namespace lirwen {

class AppDisplayNameProvider;
class LocaleServices;

// The orders of the history list, stored under "history.sortOrder".
enum class HistorySortOrder { NewestFirst, TranscriptLongestFirst, TranscriptShortestFirst };

inline constexpr std::array<HistorySortOrder, 3> allHistorySortOrders { HistorySortOrder::NewestFirst,
    HistorySortOrder::TranscriptLongestFirst, HistorySortOrder::TranscriptShortestFirst };

template <> struct RawValues<HistorySortOrder> {
    static std::span<const RawValueEntry<HistorySortOrder>> table();
};

QString historySortOrderTitle(HistorySortOrder order);
// A stored word that names no order counts as newest first.
HistorySortOrder historySortOrder(const QString &stored);

// Where a dictation came from, as the filter menu names it: the key and the parts it was
// made of, so that a title never has to split the key again (ids and IPv6 hosts hold ":").
struct SourceFilterKey {
    QString key; // "web:<host>:<bundle>", "app:<bundle>" or "unknown"
    QString host; // websites only
    QString bundleIdentifier; // empty for "unknown"

    static SourceFilterKey of(const DictationItem &item);
};

QString sourceFilterTitle(const SourceFilterKey &key, const AppDisplayNameProvider &names);

// Case- and diacritic-insensitive form for searching: canonical decomposition, non-spacing
// marks dropped, case folded.
QString foldedForSearch(QStringView text);

// What the two transcript orders compare: the formatted text's user-perceived characters, or
// the original's when the formatted text is blank.
qsizetype transcriptLength(const DictationItem &item);

QString historyEmptyStateDescription(bool searching, bool filtering);

// The per-item tables the list keeps between changes of the history.
struct SourceFilterIndexes {
    // The tables by id hold the first entry of each id.
    QHash<QUuid, QString> keysByItemID;
    // The folded search text by item id, in UTF-8: half the memory of most texts, and a
    // substring of the text is a substring of its bytes.
    QHash<QUuid, QByteArray> searchIndex;
    QHash<QString, QString> menuTitles; // by key
    QStringList availableKeys; // menu order

    // The later entries of an id the history holds more than once (restored, edited, or
    // written by another build: shown as stored), each with its own key and folded text.
    struct RepeatedEntries {
        DictationItemList items; // shared with the list the tables were built from
        QStringList keys;
        QList<QByteArray> searchTexts;
    };
    QHash<QUuid, RepeatedEntries> repeatedIDs;

    // The folded text of each item as last built; an item whose texts and title are unchanged
    // is not folded again.
    struct FoldCacheEntry {
        CompactText enhancedText;
        CompactText originalText;
        QString title;
        QByteArray folded;
    };
    using FoldCache = QHash<QUuid, FoldCacheEntry>;

    // What the tables hold for entry `i` of `items` (the list they were built from): its key
    // and its folded text, or null.
    const QString *keyOf(const DictationItemList &items, qsizetype i) const;
    const QByteArray *searchTextOf(const DictationItemList &items, qsizetype i) const;

    static SourceFilterIndexes build(const DictationItemList &items, const AppDisplayNameProvider &names,
        const LocaleServices &locale, FoldCache *cache = nullptr);
    // The search text of one item, folded.
    static QString searchText(const DictationItem &item, const QString &title);
};

// The items the list shows, in order: filtered by source key, then by the folded query, then
// sorted (stable; equal lengths newer first).
DictationItemList filteredHistoryItems(const DictationItemList &items, const SourceFilterIndexes &indexes,
    const QString &effectiveKey, const QString &debouncedSearch, HistorySortOrder order);

} // namespace lirwen

#include "ui/HistoryListPresentation.h"

#include "history/AppDisplayNameProvider.h"
#include "history/DictationSource.h"
#include "history/WebsiteDisplayName.h"
#include "platform/LocaleServices.h"
#include "platform/UnicodeText.h"

#include <QSet>
#include <algorithm>

namespace lirwen {

std::span<const RawValueEntry<HistorySortOrder>> RawValues<HistorySortOrder>::table()
{
    static constexpr RawValueEntry<HistorySortOrder> entries[] = {
        { HistorySortOrder::NewestFirst, "newestFirst" },
        { HistorySortOrder::TranscriptLongestFirst, "transcriptLongestFirst" },
        { HistorySortOrder::TranscriptShortestFirst, "transcriptShortestFirst" },
    };
    return entries;
}

QString historySortOrderTitle(HistorySortOrder order)
{
    switch (order) {
    case HistorySortOrder::NewestFirst:
        return QStringLiteral("Newest first");
    case HistorySortOrder::TranscriptLongestFirst:
        return QStringLiteral("Longest transcript");
    case HistorySortOrder::TranscriptShortestFirst:
        return QStringLiteral("Shortest transcript");
    }
    return {};
}

HistorySortOrder historySortOrder(const QString &stored)
{
    return fromRawValue<HistorySortOrder>(stored).value_or(HistorySortOrder::NewestFirst);
}

SourceFilterKey SourceFilterKey::of(const DictationItem &item)
{
    const QString bundle = item.sourceAppBundleId.value_or(QString());
    if (item.sourceURL && !bundle.isEmpty()) {
        const std::optional<QString> host = DictationSource::hostOfAddress(*item.sourceURL);
        if (host && !host->isEmpty())
            return { QStringLiteral("web:") + *host + QLatin1Char(':') + bundle, *host, bundle };
    }
    if (!bundle.isEmpty())
        return { QStringLiteral("app:") + bundle, {}, bundle };
    return { QStringLiteral("unknown"), {}, {} };
}

QString sourceFilterTitle(const SourceFilterKey &key, const AppDisplayNameProvider &names)
{
    const auto appName = [&names](const QString &bundle) -> std::optional<QString> {
        std::optional<QString> name = names.appDisplayName(bundle);
        if (name && name->isEmpty())
            return std::nullopt;
        return name;
    };
    if (key.key == QLatin1String("unknown"))
        return QStringLiteral("Unknown source");
    if (key.key.startsWith(QLatin1String("web:")))
        return websiteDisplayName(key.host) + QStringLiteral(" — ")
            + appName(key.bundleIdentifier).value_or(QStringLiteral("Browser"));
    if (key.key.startsWith(QLatin1String("app:")))
        return appName(key.bundleIdentifier).value_or(key.bundleIdentifier);
    return key.key;
}

QString foldedForSearch(QStringView text)
{
    // Plain ASCII has no marks and folds as it lowers: the common case, taken cheaply.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toString().toLower();
    const QString decomposed = UnicodeText::nfd(text);
    QString kept;
    kept.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        const char32_t code = decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size()
            ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1))
            : decomposed.at(i).unicode();
        const qsizetype width = code > 0xffff ? 2 : 1;
        if (QChar::category(code) != QChar::Mark_NonSpacing)
            kept.append(decomposed.mid(i, width));
        i += width;
    }
    return UnicodeText::caseFolded(kept);
}

qsizetype transcriptLength(const DictationItem &item)
{
    const QString enhanced = item.enhancedText;
    if (!UnicodeText::trimmed(enhanced).isEmpty())
        return UnicodeText::graphemeCount(enhanced);
    return UnicodeText::graphemeCount(item.originalText.toString());
}

QString historyEmptyStateDescription(bool searching, bool filtering)
{
    if (searching && filtering)
        return QStringLiteral("No dictations match your search and app filter");
    if (searching)
        return QStringLiteral("No dictations match your search");
    if (filtering)
        return QStringLiteral("No dictations for this app in your history");
    return QStringLiteral("Your dictation history will appear here");
}

namespace {

QByteArray foldedBytes(const QString &folded)
{
    QByteArray bytes = folded.toUtf8();
    bytes.squeeze(); // the conversion leaves room for three bytes a character
    return bytes;
}

} // namespace

QString SourceFilterIndexes::searchText(const DictationItem &item, const QString &title)
{
    return foldedForSearch(
        item.enhancedText.toString() + QLatin1Char('\n') + item.originalText.toString() + QLatin1Char('\n') + title);
}

SourceFilterIndexes SourceFilterIndexes::build(
    const DictationItemList &items, const AppDisplayNameProvider &names, const LocaleServices &locale, FoldCache *cache)
{
    SourceFilterIndexes indexes;
    indexes.keysByItemID.reserve(items.size());
    indexes.searchIndex.reserve(items.size());
    QHash<QString, SourceFilterKey> distinct;
    QList<QString> keysInOrder;
    keysInOrder.reserve(items.size());
    QList<bool> repeats; // by position; sized at the first repeated id
    for (qsizetype i = 0; i < items.size(); ++i) {
        const DictationItem &item = items.at(i);
        SourceFilterKey key = SourceFilterKey::of(item);
        if (indexes.keysByItemID.contains(item.id)) {
            if (repeats.isEmpty())
                repeats.resize(items.size(), false);
            repeats[i] = true;
            SourceFilterIndexes::RepeatedEntries &later = indexes.repeatedIDs[item.id];
            later.items.appendFrom(items, i);
            later.keys << key.key;
        } else {
            indexes.keysByItemID.insert(item.id, key.key);
        }
        keysInOrder << key.key;
        if (!distinct.contains(key.key))
            distinct.insert(key.key, std::move(key));
    }
    for (auto it = distinct.cbegin(); it != distinct.cend(); ++it)
        indexes.menuTitles.insert(it.key(), sourceFilterTitle(it.value(), names));
    FoldCache next;
    if (cache)
        next.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const DictationItem &item = items.at(i);
        const QString title = indexes.menuTitles.value(keysInOrder.at(i));
        if (!repeats.isEmpty() && repeats.at(i)) {
            indexes.repeatedIDs[item.id].searchTexts << foldedBytes(searchText(item, title));
            continue;
        }
        QByteArray folded;
        const auto known = cache ? cache->constFind(item.id) : FoldCache::const_iterator();
        if (cache && known != cache->constEnd() && known->enhancedText == item.enhancedText
            && known->originalText == item.originalText && known->title == title)
            folded = known->folded;
        else
            folded = foldedBytes(searchText(item, title));
        indexes.searchIndex.insert(item.id, folded);
        if (cache)
            next.insert(item.id, { item.enhancedText, item.originalText, title, folded });
    }
    if (cache)
        *cache = std::move(next);
    indexes.availableKeys = distinct.keys();
    std::stable_sort(
        indexes.availableKeys.begin(), indexes.availableKeys.end(), [&](const QString &a, const QString &b) {
            return locale.localizedCaseInsensitiveCompare(indexes.menuTitles.value(a), indexes.menuTitles.value(b)) < 0;
        });
    return indexes;
}

namespace {

// The repeated id's entries that entry `i` of `items` is one of, with its place among them;
// null for the first entry of an id.
const SourceFilterIndexes::RepeatedEntries *laterEntry(
    const SourceFilterIndexes &indexes, const DictationItemList &items, qsizetype i, qsizetype *at)
{
    if (indexes.repeatedIDs.isEmpty())
        return nullptr;
    const auto later = indexes.repeatedIDs.constFind(items.at(i).id);
    if (later == indexes.repeatedIDs.constEnd())
        return nullptr;
    for (qsizetype j = 0; j < later->items.size(); ++j) {
        if (later->items.sharesEntry(j, items, i)) {
            *at = j;
            return &*later;
        }
    }
    return nullptr;
}

} // namespace

const QString *SourceFilterIndexes::keyOf(const DictationItemList &items, qsizetype i) const
{
    qsizetype at = 0;
    if (const RepeatedEntries *later = laterEntry(*this, items, i, &at))
        return &later->keys.at(at);
    const auto key = keysByItemID.constFind(items.at(i).id);
    return key != keysByItemID.constEnd() ? &*key : nullptr;
}

const QByteArray *SourceFilterIndexes::searchTextOf(const DictationItemList &items, qsizetype i) const
{
    qsizetype at = 0;
    if (const RepeatedEntries *later = laterEntry(*this, items, i, &at))
        return &later->searchTexts.at(at);
    const auto text = searchIndex.constFind(items.at(i).id);
    return text != searchIndex.constEnd() ? &*text : nullptr;
}

DictationItemList filteredHistoryItems(const DictationItemList &items, const SourceFilterIndexes &indexes,
    const QString &effectiveKey, const QString &debouncedSearch, HistorySortOrder order)
{
    const QByteArray query = debouncedSearch.isEmpty() ? QByteArray() : foldedBytes(foldedForSearch(debouncedSearch));
    if (effectiveKey.isEmpty() && query.isEmpty() && order == HistorySortOrder::NewestFirst)
        return items; // shares the history's list: no copy
    DictationItemList kept;
    kept.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const DictationItem &item = items[i];
        if (!effectiveKey.isEmpty()) {
            const QString *key = indexes.keyOf(items, i);
            if ((key ? *key : SourceFilterKey::of(item).key) != effectiveKey)
                continue;
        }
        if (!query.isEmpty()) {
            const QByteArray *text = indexes.searchTextOf(items, i);
            if (!text || !text->contains(query))
                continue;
        }
        kept.appendFrom(items, i);
    }
    if (order == HistorySortOrder::NewestFirst)
        return kept;
    QList<std::pair<qsizetype, qsizetype>> lengths; // (length, position)
    lengths.reserve(kept.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        lengths.append({ transcriptLength(kept.at(i)), i });
    const bool longest = order == HistorySortOrder::TranscriptLongestFirst;
    std::stable_sort(lengths.begin(), lengths.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first)
            return longest ? a.first > b.first : a.first < b.first;
        return kept.at(a.second).timestamp > kept.at(b.second).timestamp;
    });
    DictationItemList sorted;
    sorted.reserve(kept.size());
    for (const auto &entry : lengths)
        sorted.appendFrom(kept, entry.second);
    return sorted;
}

} // namespace lirwen

#include "history/DictationFiguresCache.h"

#include "history/DictationStatistics.h"
#include "history/InParts.h"
#include "history/SharedTexts.h"

#include <QHash>
#include <optional>

namespace lirwen {

namespace {

// Whether figures worked out for `known` hold for `item`.
bool sameFigures(const DictationItem &known, const DictationItem &item)
{
    // Strings shared with the known ones compare without reading their characters.
    return known.id == item.id && known.enhancedText == item.enhancedText
        && known.sourceAppBundleId == item.sourceAppBundleId && known.sourceURL == item.sourceURL;
}

// Counting the words of a whole history (at a load) is most of its figures' cost: a long
// one is counted in parts on several threads, as each entry stands alone. A history names a
// few sources with texts shared by buffer, so each part works out a source's key once.
void workOut(const DictationItemList &items, const QList<qsizetype> &fresh, QList<DictationFigures> &figures)
{
    DictationFigures *out = figures.data(); // detached here, before any thread writes
    inParts(fresh.size(), 1000, [&](qsizetype begin, qsizetype end) {
        // The items are not changed meanwhile, so a buffer stands for its text.
        using Texts = std::pair<const QChar *, qsizetype>;
        auto textsOf = [](const std::optional<QString> &text) {
            return text ? Texts { text->constData(), text->size() } : Texts { nullptr, -1 };
        };
        QHash<std::pair<Texts, Texts>, QString> keys;
        for (qsizetype k = begin; k < end; ++k) {
            const DictationItem &item = items[fresh[k]];
            const std::pair<Texts, Texts> source { textsOf(item.sourceAppBundleId), textsOf(item.sourceURL) };
            auto key = keys.constFind(source);
            if (key == keys.constEnd())
                key = keys.insert(source, DictationStatistics::sourceKey(item));
            out[fresh[k]] = { DictationStatistics::wordCountOf(item.enhancedText), *key };
        }
        return true;
    });
}

} // namespace

const QList<DictationFigures> &DictationFiguresCache::figuresOf(const DictationItemList &items)
{
    if (!items.isSharedWith(m_items))
        m_sums.clear(); // they are of the last list
    QList<DictationFigures> figures;
    figures.reserve(items.size());
    // Walks both lists together: a change of the history adds, replaces or removes a few
    // dictations, so the next known one is nearly always the one at the walk's position.
    // Elsewhere an index of the last list finds it; each known entry is taken once.
    const DictationItemList &last = m_items; // read only: never detached
    qsizetype next = 0;
    std::optional<QHash<QUuid, qsizetype>> positions;
    auto position = [&](qsizetype i) -> qsizetype {
        const QUuid &id = items[i].id;
        if (next >= last.size())
            return -1;
        if (last[next].id == id)
            return next;
        if (next + 1 < last.size() && last[next + 1].id == id)
            return next + 1; // one removed
        if (i + 1 < items.size() && last[next].id == items[i + 1].id)
            return -1; // one added
        if (!positions) {
            positions.emplace();
            positions->reserve(last.size());
            for (qsizetype k = last.size() - 1; k >= 0; --k)
                positions->insert(last[k].id, k);
        }
        return positions->value(id, -1);
    };
    QList<qsizetype> fresh; // the entries to work out
    qsizetype processing = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].processingStatus == DictationProcessingStatus::Processing)
            ++processing;
        const qsizetype known = position(i);
        if (known >= next && sameFigures(last[known], items[i])) {
            figures.append(std::move(m_figures[known]));
            next = known + 1;
        } else {
            figures.append(DictationFigures {});
            fresh.append(i);
            if (known >= next)
                next = known + 1; // replaced
        }
    }
    workOut(items, fresh, figures);
    TextPool keys(m_sourceKeys);
    for (const qsizetype i : std::as_const(fresh))
        keys.share(figures[i].sourceKey);
    m_items = items;
    m_figures = std::move(figures);
    m_processingInLast = processing;
    return m_figures;
}

DictationStatistics::Summary DictationFiguresCache::summarize(
    const DictationItemList &items, Change change, const QDateTime &now, const AppDisplayNameProvider *names)
{
    // A change named by the caller is checked where it costs nothing.
    const bool added = change == Change::AddedFirst && items.size() == m_items.size() + 1
        && (m_items.isEmpty() || items[1].id == m_items.constFirst().id);
    const bool same = change == Change::None && items.size() == m_items.size()
        && (items.isEmpty() || items.constFirst().id == m_items.constFirst().id);
    if (added || same) {
        if (added) {
            DictationFigures worked = DictationStatistics::figuresOf(items.first());
            shareText(m_sourceKeys, worked.sourceKey);
            m_figures.prepend(std::move(worked));
            if (items.first().processingStatus == DictationProcessingStatus::Processing)
                ++m_processingInLast;
        }
        m_items = items;
        if (auto summary = m_sums.carry(items, added ? &m_figures.first() : nullptr, now, names))
            return std::move(*summary);
        return m_sums.summarize(items, m_figures, now, names);
    }
    const QList<DictationFigures> &figures = figuresOf(items);
    return m_sums.summarize(items, figures, now, names);
}

} // namespace lirwen

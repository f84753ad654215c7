#include "history/DictationFiguresCache.h"

#include "history/DictationStatistics.h"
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

} // namespace

const QList<DictationFigures> &DictationFiguresCache::figuresOf(const QList<DictationItem> &items)
{
    QList<DictationFigures> figures;
    figures.reserve(items.size());
    // Walks both lists together: a change of the history adds, replaces or removes a few
    // dictations, so the next known one is nearly always the one at the walk's position.
    // Elsewhere an index of the last list finds it; each known entry is taken once.
    const QList<DictationItem> &last = m_items; // read only: never detached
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
    for (qsizetype i = 0; i < items.size(); ++i) {
        const qsizetype known = position(i);
        if (known >= next && sameFigures(last[known], items[i])) {
            figures.append(std::move(m_figures[known]));
            next = known + 1;
        } else {
            DictationFigures worked = DictationStatistics::figuresOf(items[i]);
            shareText(m_sourceKeys, worked.sourceKey);
            figures.append(std::move(worked));
            if (known >= next)
                next = known + 1; // replaced
        }
    }
    m_items = items;
    m_figures = std::move(figures);
    return m_figures;
}

} // namespace lirwen

#include "history/DictationItemList.h"

namespace lirwen {

DictationItemList::DictationItemList(std::initializer_list<DictationItem> items)
{
    m_entries.reserve(qsizetype(items.size()));
    for (const DictationItem &item : items)
        append(item);
}

DictationItemList::DictationItemList(QList<DictationItem> items)
{
    m_entries.reserve(items.size());
    for (DictationItem &item : items)
        append(std::move(item));
}

DictationItemList DictationItemList::mid(qsizetype pos, qsizetype length) const
{
    DictationItemList part;
    part.m_entries = m_entries.mid(pos, length);
    return part;
}

QList<DictationItem> DictationItemList::toList() const
{
    return QList<DictationItem>(begin(), end());
}

bool operator==(const DictationItemList &a, const DictationItemList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.entryEquals(i, b, i))
            return false;
    }
    return true;
}

} // namespace lirwen

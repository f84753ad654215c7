#include "dictionary/DictionarySortOrder.h"

namespace lirwen {

std::span<const RawValueEntry<DictionarySortOrder>> RawValues<DictionarySortOrder>::table()
{
    static constexpr RawValueEntry<DictionarySortOrder> entries[] = {
        { DictionarySortOrder::NewestFirst, "newestFirst" },
        { DictionarySortOrder::OldestFirst, "oldestFirst" },
        { DictionarySortOrder::AlphabeticalAZ, "alphabeticalAZ" },
    };
    return entries;
}

QString sortOrderTitle(DictionarySortOrder order)
{
    switch (order) {
    case DictionarySortOrder::NewestFirst:
        return QStringLiteral("Newest first");
    case DictionarySortOrder::OldestFirst:
        return QStringLiteral("Oldest first");
    case DictionarySortOrder::AlphabeticalAZ:
        return QStringLiteral("Alphabetical (A-Z)");
    }
    return {};
}

} // namespace lirwen

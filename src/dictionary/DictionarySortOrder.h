#pragma once

#include "platform/RawValue.h"

#include <QString>

namespace lirwen {

// The orders of the dictionary page's list, in the order its menu lists them; stored under
// "dictionary.sortOrder" by raw value.
enum class DictionarySortOrder { NewestFirst, OldestFirst, AlphabeticalAZ };

template <> struct RawValues<DictionarySortOrder> {
    static std::span<const RawValueEntry<DictionarySortOrder>> table();
};

// The menu's text of an order.
QString sortOrderTitle(DictionarySortOrder order);

} // namespace lirwen

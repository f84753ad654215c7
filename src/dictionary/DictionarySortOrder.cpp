#include "dictionary/DictionarySortOrder.h"

#include <array>

namespace lirwen {

namespace {

struct Row {
    DictionarySortOrder::Value value;
    const char *rawValue;
    const char *title;
};

constexpr std::array<Row, 3> table { {
    { DictionarySortOrder::NewestFirst, "newestFirst", "Newest first" },
    { DictionarySortOrder::OldestFirst, "oldestFirst", "Oldest first" },
    { DictionarySortOrder::AlphabeticalAZ, "alphabeticalAZ", "Alphabetical (A-Z)" },
} };

} // namespace

QString DictionarySortOrder::rawValue() const
{
    return QString::fromLatin1(table.at(m_value).rawValue);
}

QString DictionarySortOrder::title() const
{
    return QString::fromLatin1(table.at(m_value).title);
}

std::optional<DictionarySortOrder> DictionarySortOrder::fromRawValue(const QString &rawValue)
{
    for (const Row &row : table)
        if (rawValue == QLatin1String(row.rawValue))
            return DictionarySortOrder(row.value);
    return std::nullopt;
}

const QList<DictionarySortOrder> &DictionarySortOrder::allCases()
{
    static const QList<DictionarySortOrder> cases { NewestFirst, OldestFirst, AlphabeticalAZ };
    return cases;
}

} // namespace lirwen

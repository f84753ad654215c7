#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace lirwen {

// The orders of the dictionary page's list, in the order its menu lists them; stored under
// "dictionary.sortOrder" by raw value.
class DictionarySortOrder {
public:
    enum Value { NewestFirst, OldestFirst, AlphabeticalAZ };

    constexpr DictionarySortOrder(Value value)
        : m_value(value)
    {
    }
    Value value() const { return m_value; }

    QString rawValue() const;
    QString title() const;
    // Exactly the three raw values, case-sensitive.
    static std::optional<DictionarySortOrder> fromRawValue(const QString &rawValue);
    static const QList<DictionarySortOrder> &allCases();

    friend bool operator==(DictionarySortOrder, DictionarySortOrder) = default;

private:
    Value m_value;
};

} // namespace lirwen

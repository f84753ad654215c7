#pragma once

#include <QString>
#include <optional>
#include <span>

namespace lirwen {

// The stored word of one case of an enumeration.
template <typename Enum> struct RawValueEntry {
    Enum value;
    const char *word; // UTF-8
};

// An enumeration with stored words specialises RawValues in its own header, and defines the
// table, every case once, beside the enumeration's code:
//   template <> struct RawValues<StatsPeriod> {
//       static std::span<const RawValueEntry<StatsPeriod>> table();
//   };
template <typename Enum> struct RawValues;

template <typename Enum>
concept HasRawValues = requires
{
    RawValues<Enum>::table();
};

// The stored word of a case.
template <HasRawValues Enum> QString rawValue(Enum value)
{
    for (const RawValueEntry<Enum> &entry : RawValues<Enum>::table())
        if (entry.value == value)
            return QString::fromUtf8(entry.word);
    return {};
}

// The case a stored word names; any other text, letter case included, names none.
template <HasRawValues Enum> std::optional<Enum> fromRawValue(const QString &word)
{
    for (const RawValueEntry<Enum> &entry : RawValues<Enum>::table())
        if (word == QString::fromUtf8(entry.word))
            return entry.value;
    return std::nullopt;
}

} // namespace lirwen

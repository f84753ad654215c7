#pragma once

#include <QStringView>
#include <optional>

namespace lirwen {

// Finding a text inside another where canonically equivalent sequences match (a composed "é"
// finds a decomposed one), case-sensitive, in UTF-16 positions of the searched text.
class CanonicalTextSearch {
public:
    CanonicalTextSearch() = delete;

    struct Match {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype end() const { return start + length; }
    };
    // The first occurrence that starts at or after `from` and ends at or before `to`.
    static std::optional<Match> find(QStringView text, QStringView needle, qsizetype from, qsizetype to);
    // Whether `text` ends with something canonically equivalent to `suffix`.
    static bool endsWith(QStringView text, QStringView suffix);
};

} // namespace lirwen

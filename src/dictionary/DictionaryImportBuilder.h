#pragma once

#include "dictionary/DictionaryImportResult.h"

#include <QSet>
#include <QString>
#include <optional>

namespace lirwen {

// Builds an import result from (phrase, replacement) pairs, as CSV lines and the stores of
// other dictation applications give them: every phrase once as a term (first spelling kept),
// and a rule for the first pair of a phrase whose replacement is not empty and differs from
// the phrase ignoring case. Both sides are trimmed.
class DictionaryImportBuilder {
public:
    void addPair(const QString &phrase, const std::optional<QString> &replacement);

    const DictionaryImportResult &result() const { return m_result; }
    DictionaryImportResult take() { return std::move(m_result); }

private:
    DictionaryImportResult m_result;
    QSet<QString> m_termsSeen;
    QSet<QString> m_ruleSourcesSeen;
};

} // namespace lirwen

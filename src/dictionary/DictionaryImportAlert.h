#pragma once

#include "dictionary/DictionaryImportCounts.h"

#include <QString>
#include <exception>

namespace lirwen {

// What the import alert says.

// The message of a merged import, from its four counts.
QString importSummary(int addedTerms, int addedRules, int duplicates, int notImported);
inline QString importSummary(const DictionaryImportCounts &counts)
{
    return importSummary(counts.termsAdded, counts.rulesAdded, counts.duplicateTerms, counts.termsNotImported);
}

// The message of a failed import: an importer's own text, the system's text of a file that
// could not be read, or the JSON parser's.
QString importFailureMessage(const std::exception &error);

} // namespace lirwen

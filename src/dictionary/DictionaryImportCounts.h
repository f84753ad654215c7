#pragma once

namespace lirwen {

// The outcome of merging one import into the dictionary.
struct DictionaryImportCounts {
    int termsAdded = 0;
    int rulesAdded = 0;
    int duplicateTerms = 0;
    int termsNotImported = 0; // beyond the import budget

    friend bool operator==(const DictionaryImportCounts &, const DictionaryImportCounts &) = default;
};

} // namespace lirwen

#pragma once

#include "backend/BackendPayloads.h"
#include "dictionary/ReplacementRule.h"
#include "dictionary/VocabularyTerm.h"

#include <QList>
#include <QStringList>

namespace lirwen {

// The dictionary as a transcription request sends it. Strings are trimmed, cut to 60
// user-perceived characters and sent once per lower-cased key (the first one wins); each
// list stops at `limit` entries. The callers send an empty list as an absent field.
class RequestLists {
public:
    RequestLists() = delete;

    static constexpr qsizetype maxCharacters = 60;

    static QStringList requestVocabulary(const QList<VocabularyTerm> &terms, int limit);
    // The `to` sent is the rule's own, untrimmed; rules with a blank `to`, or whose `from`
    // equals `to` exactly, are left out.
    static QList<DictionaryReplacementPayload> requestReplacements(const QList<ReplacementRule> &rules, int limit);
    // One list: the terms, then each rule's `from` and `to`, every key once.
    static QStringList requestVocabularyLibrary(
        const QList<VocabularyTerm> &terms, const QList<ReplacementRule> &rules, int limit);
};

} // namespace lirwen

#include "dictionary/RequestLists.h"

#include "platform/UnicodeText.h"

#include <QSet>

namespace lirwen {

namespace {

// Adds the trimmed, cut text to `result` unless it is blank or its key was seen.
bool appendOnce(QStringList &result, QSet<QString> &seen, QStringView text)
{
    const QString cut = UnicodeText::trimmedAndCut(text, RequestLists::maxCharacters);
    if (cut.isEmpty())
        return false;
    const QString key = UnicodeText::lowercasedKey(cut);
    if (seen.contains(key))
        return false;
    seen.insert(key);
    result.append(cut);
    return true;
}

} // namespace

QStringList RequestLists::requestVocabulary(const QList<VocabularyTerm> &terms, int limit)
{
    QStringList result;
    QSet<QString> seen;
    for (const VocabularyTerm &term : terms) {
        if (appendOnce(result, seen, term.term) && result.size() >= limit)
            break;
    }
    return result;
}

QList<DictionaryReplacementPayload> RequestLists::requestReplacements(const QList<ReplacementRule> &rules, int limit)
{
    QList<DictionaryReplacementPayload> result;
    QSet<QString> seen;
    for (const ReplacementRule &rule : rules) {
        const QString from = UnicodeText::trimmedAndCut(rule.from, maxCharacters);
        if (from.isEmpty() || UnicodeText::trimmed(rule.to).isEmpty() || UnicodeText::canonicallyEqual(from, rule.to))
            continue;
        const QString key = UnicodeText::lowercasedKey(from);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append({ from, rule.to });
        if (result.size() >= limit)
            break;
    }
    return result;
}

QStringList RequestLists::requestVocabularyLibrary(
    const QList<VocabularyTerm> &terms, const QList<ReplacementRule> &rules, int limit)
{
    QStringList result;
    QSet<QString> seen;
    for (const VocabularyTerm &term : terms) {
        appendOnce(result, seen, term.term);
        if (result.size() >= limit)
            return result;
    }
    for (const ReplacementRule &rule : rules) {
        for (const QString *side : { &rule.from, &rule.to }) {
            appendOnce(result, seen, *side);
            if (result.size() >= limit)
                return result;
        }
    }
    return result;
}

} // namespace lirwen

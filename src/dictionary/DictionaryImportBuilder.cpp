#include "dictionary/DictionaryImportBuilder.h"

#include "platform/UnicodeText.h"

namespace lirwen {

void DictionaryImportBuilder::addPair(const QString &phrase, const std::optional<QString> &replacement)
{
    const QString first = UnicodeText::trimmed(phrase);
    if (first.isEmpty())
        return;
    const QString key = UnicodeText::lowercasedKey(first);
    if (!m_termsSeen.contains(key)) {
        m_termsSeen.insert(key);
        m_result.terms.append(first);
    }
    if (!replacement)
        return;
    const QString second = UnicodeText::trimmed(*replacement);
    if (second.isEmpty() || UnicodeText::lowercasedKey(second) == key || m_ruleSourcesSeen.contains(key))
        return;
    m_ruleSourcesSeen.insert(key);
    m_result.replacements.append({ first, second });
}

} // namespace lirwen

#include "dictionary/ReplacementApplier.h"

#include "dictionary/ReplacementTextIndex.h"
#include "platform/UnicodeText.h"

#include <optional>

namespace lirwen {

namespace {

using Range = ReplacementTextIndex::Range;
using Edit = ReplacementTextIndex::Edit;

// The text after one rule, and where it changed.
struct Outcome {
    QString text;
    std::vector<Edit> edits;
};

struct PreparedRule {
    const ReplacementRule &rule;
    bool ignoreCase;
    bool adaptCase;
    bool wordMode;
    QString key;
    bool firstIsWordCharacter = false;
    bool lastIsWordCharacter = false;

    explicit PreparedRule(const ReplacementRule &r)
        : rule(r)
        , ignoreCase(UnicodeText::isWrittenInLowerCase(r.from))
        , adaptCase(UnicodeText::isWrittenInLowerCase(r.to))
        , wordMode(UnicodeText::isAllWordCharacters(r.from))
        , key(ReplacementTextIndex::matchKey(r.from, ignoreCase))
    {
        if (wordMode)
            return;
        const QList<qsizetype> boundaries = UnicodeText::graphemeBoundaries(r.from);
        const QStringView from(r.from);
        firstIsWordCharacter = UnicodeText::isWordCharacter(from.first(boundaries[1]));
        const qsizetype lastStart = boundaries[boundaries.size() - 2];
        lastIsWordCharacter = UnicodeText::isWordCharacter(from.sliced(lastStart));
    }
};

bool isSentenceEnd(char16_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029 || c == u'.' || c == u'?' || c == u'!'
        || c == 0x2026;
}

// Walks back over spaces and tabs; the start of the text, a line break or a sentence-ending
// mark before them makes a sentence start.
bool isSentenceStart(QStringView text, qsizetype position)
{
    while (position > 0 && (text[position - 1] == u' ' || text[position - 1] == u'\t'))
        --position;
    return position == 0 || isSentenceEnd(text[position - 1].unicode());
}

QString capitalizedFirstLetter(const QString &text)
{
    const UnicodeText::Span letter = UnicodeText::firstLetter(text);
    if (letter.start < 0)
        return text;
    const QStringView view(text);
    QString result = view.first(letter.start).toString();
    result += UnicodeText::uppercased(view.sliced(letter.start, letter.end - letter.start));
    result += view.sliced(letter.end);
    return result;
}

// What replaces `matched`, which starts at `position` of `text`.
QString replacement(const PreparedRule &prepared, QStringView text, qsizetype position, QStringView matched)
{
    const QString &to = prepared.rule.to;
    if (!prepared.adaptCase)
        return to;
    const UnicodeText::Span letter = UnicodeText::firstLetter(matched);
    if (letter.start < 0 || !UnicodeText::isUpperCase(matched.sliced(letter.start, letter.end - letter.start)))
        return to;
    if (!UnicodeText::areAllLettersUpperCase(matched) || isSentenceStart(text, position))
        return capitalizedFirstLetter(to);
    return to;
}

std::optional<Outcome> applyWords(const PreparedRule &prepared, ReplacementTextIndex &index)
{
    const QList<Range> words = index.wordsWithKey(prepared.key, prepared.ignoreCase);
    if (words.isEmpty())
        return std::nullopt;
    // Built from the front, testing sentence starts on the text as it was: the same as
    // replacing from the last word back to the first.
    const QStringView text(index.text());
    Outcome outcome;
    outcome.text.reserve(text.size());
    outcome.edits.reserve(words.size());
    qsizetype position = 0;
    for (const Range &word : words) {
        outcome.text += text.sliced(position, word.start - position);
        Edit edit { word, replacement(prepared, text, word.start, text.sliced(word.start, word.end - word.start)) };
        outcome.text += edit.replacement;
        outcome.edits.push_back(std::move(edit));
        position = word.end;
    }
    outcome.text += text.sliced(position);
    return outcome;
}

std::optional<Outcome> applyPhrase(const PreparedRule &prepared, ReplacementTextIndex &index)
{
    const QStringView text(index.text());
    Outcome outcome;
    QString &result = outcome.text;
    qsizetype position = 0;
    while (position < text.size()) {
        const std::optional<Range> found = index.findPhrase(prepared.key, prepared.ignoreCase, position);
        if (!found)
            break;
        const bool startHolds = !prepared.firstIsWordCharacter || found->start == 0
            || !UnicodeText::isWordCharacter(index.characterBefore(found->start));
        const bool endHolds = !prepared.lastIsWordCharacter || found->end == text.size()
            || !UnicodeText::isWordCharacter(index.characterAt(found->end));
        if (startHolds && endHolds) {
            if (outcome.edits.empty())
                result.reserve(text.size());
            result += text.sliced(position, found->start - position);
            Edit edit { *found,
                replacement(prepared, text, found->start, text.sliced(found->start, found->end - found->start)) };
            result += edit.replacement;
            outcome.edits.push_back(std::move(edit));
            position = found->end;
        } else {
            const qsizetype afterFirst = found->start + index.characterAt(found->start).size();
            result += text.sliced(position, afterFirst - position);
            position = afterFirst;
        }
    }
    if (outcome.edits.empty())
        return std::nullopt;
    result += text.sliced(position);
    return outcome;
}

} // namespace

QString ReplacementApplier::apply(const QList<ReplacementRule> &rules, const QString &text)
{
    std::optional<ReplacementTextIndex> index;
    QString current = text;
    for (const ReplacementRule &rule : rules) {
        if (rule.from.isEmpty())
            continue;
        const PreparedRule prepared(rule);
        if (!index)
            index.emplace(current);
        std::optional<Outcome> changed
            = prepared.wordMode ? applyWords(prepared, *index) : applyPhrase(prepared, *index);
        if (!changed)
            continue;
        // The next rule works on the new text.
        current = changed->text;
        if (!index->update(changed->edits, std::move(changed->text)))
            index.reset();
    }
    return current;
}

} // namespace lirwen

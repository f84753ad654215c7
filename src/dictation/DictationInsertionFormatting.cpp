#include "dictation/DictationInsertionFormatting.h"

#include "platform/UnicodeText.h"

namespace lirwen {

namespace {

using Plan = DictationInsertionFormatting::InsertionPlan;

// Whether the last `count` characters of `suffix` also end `text`; canonically equivalent
// characters match.
bool endsWithLast(const QStringList &text, const QStringList &suffix, qsizetype count)
{
    if (count > text.size() || count > suffix.size())
        return false;
    for (qsizetype i = 1; i <= count; ++i) {
        if (!UnicodeText::canonicallyEqual(text.at(text.size() - i), suffix.at(suffix.size() - i)))
            return false;
    }
    return true;
}

bool endsInNonWhitespace(const std::optional<QStringList> &characters)
{
    return characters && !characters->isEmpty() && !UnicodeText::isWhitespace(characters->last());
}

bool beginsWithAnyOf(const QString &text, std::initializer_list<QStringView> characters)
{
    const QStringList clusters = UnicodeText::graphemeClusters(text);
    if (clusters.isEmpty())
        return false;
    for (const QStringView c : characters) {
        if (clusters.first() == c)
            return true;
    }
    return false;
}

// Blanks removed at both ends; line breaks stay.
QString trimmedOfBlanks(const QString &text)
{
    const QStringList clusters = UnicodeText::graphemeClusters(text);
    qsizetype start = 0;
    qsizetype end = clusters.size();
    while (start < end && UnicodeText::isBlank(clusters.at(start)))
        ++start;
    while (end > start && UnicodeText::isBlank(clusters.at(end - 1)))
        --end;
    return clusters.mid(start, end - start).join(QString());
}

bool isSpaceOrTab(const QString &character)
{
    return character == u" " || character == u"\t";
}

qsizetype leadingSpacesAndTabs(const QStringList &clusters, qsizetype from = 0)
{
    qsizetype i = from;
    while (i < clusters.size() && isSpaceOrTab(clusters.at(i)))
        ++i;
    return i - from;
}

Plan joined(const QString &text, bool afterNonWhitespace)
{
    return { 0, afterNonWhitespace ? QLatin1Char(' ') + text : text, std::nullopt };
}

} // namespace

const QStringList &DictationInsertionFormatting::seamPunctuation()
{
    static const QStringList characters = { ".", ",", ";", ":", "!", "?", QStringLiteral("\u2026") };
    return characters;
}

QString DictationInsertionFormatting::trimLeadingSpacesAndTabs(const QString &text)
{
    const QStringList clusters = UnicodeText::graphemeClusters(text);
    return clusters.mid(leadingSpacesAndTabs(clusters)).join(QString());
}

Plan DictationInsertionFormatting::insertionPlan(const QString &text, std::optional<qint64> deleteBefore,
    const std::optional<RetroactiveEditPayload> &retroactiveEdit, const std::optional<QString> &sentPrecedingContext,
    const std::optional<QString> &textBeforeCaret, bool hasSelection)
{
    std::optional<QStringList> caret;
    if (textBeforeCaret)
        caret = UnicodeText::graphemeClusters(*textBeforeCaret);
    const bool afterNonWhitespace = endsInNonWhitespace(caret);

    if (retroactiveEdit) {
        const QStringList edited
            = UnicodeText::graphemeClusters(retroactiveEdit->target + retroactiveEdit->suffixAfter);
        if (!hasSelection && !edited.isEmpty() && caret && endsWithLast(*caret, edited, edited.size()))
            return { 0, retroactiveEdit->replacement, retroactiveEdit };
        return joined(retroactiveEdit->replacement, afterNonWhitespace);
    }

    if (!deleteBefore)
        return joined(text, afterNonWhitespace);

    if (*deleteBefore <= 0) {
        // At the start of a field or after whitespace a leading space would double the gap.
        if (caret && !afterNonWhitespace && beginsWithAnyOf(text, { u" " }))
            return { 0, trimLeadingSpacesAndTabs(text), std::nullopt };
        return { 0, text, std::nullopt };
    }

    if (*deleteBefore <= maximumDeletion && !hasSelection && sentPrecedingContext && caret) {
        const QStringList sent = UnicodeText::graphemeClusters(*sentPrecedingContext);
        if (sent.size() >= *deleteBefore && endsWithLast(*caret, sent, std::min(sent.size(), deletionCheckWindow)))
            return { int(*deleteBefore), text, std::nullopt };
    }
    // The field changed since the request, or the deletion is too large: insert without it.
    const QString trimmed = trimLeadingSpacesAndTabs(text);
    if (beginsWithAnyOf(trimmed, { u".", u",", u"\u2026" }))
        return { 0, trimmed, std::nullopt };
    return joined(trimmed, afterNonWhitespace);
}

DictationInsertionFormatting::LeadingSeam DictationInsertionFormatting::splitLeadingSeam(const QString &text)
{
    const LeadingSeam noSeam { QString(), trimmedOfBlanks(text) };
    const QStringList clusters = UnicodeText::graphemeClusters(text);
    const qsizetype leading = leadingSpacesAndTabs(clusters);
    if (leading == clusters.size())
        return noSeam;

    qsizetype afterPunctuation = leading;
    while (afterPunctuation < clusters.size() && seamPunctuation().contains(clusters.at(afterPunctuation)))
        ++afterPunctuation;
    if (afterPunctuation == leading || afterPunctuation == clusters.size()
        || !UnicodeText::isWhitespace(clusters.at(afterPunctuation)))
        return noSeam;

    const qsizetype restStart = afterPunctuation + leadingSpacesAndTabs(clusters, afterPunctuation);
    if (restStart == clusters.size())
        return noSeam;

    QString seam = clusters.mid(leading, afterPunctuation - leading).join(QString());
    if (leading > 0 && QStringView(u"?!;:").contains(seam.front()))
        seam.prepend(QLatin1Char(' '));
    return { seam, clusters.mid(restStart).join(QString()) };
}

} // namespace lirwen

#include "dictation/DictationInsertionFormatting.h"

#include "dictation/RecordingSessionResult.h"
#include "insertion/PrecedingText.h"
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

// ".", "!", "?" and "…".
bool isSentenceEnding(const QString &character)
{
    return character == u"." || character == u"!" || character == u"?" || character == u"\u2026";
}

// After these no joining space is shown.
bool isOpeningCharacter(const QString &character)
{
    static const QStringList opening = { "(", "[", "{", "\"", "'", QStringLiteral("\u2019"), "/",
        QStringLiteral("\u00AB"), QStringLiteral("\u201C"), QStringLiteral("\u2018") };
    return opening.contains(character);
}

bool isLineBreakCharacter(const QString &character)
{
    return !character.isEmpty() && PrecedingText::isLineBreak(character.front());
}

bool isBlankText(const QString &text)
{
    return UnicodeText::trimmedBlanks(text).isEmpty();
}

const QString ellipsisLead = QStringLiteral("\u2026 ");
const QString ellipsisTail = QStringLiteral(" \u2026");

// The index of the first character after the last line break; 0 without one.
qsizetype afterLastLineBreak(const QStringList &clusters)
{
    for (qsizetype i = clusters.size(); i > 0; --i)
        if (isLineBreakCharacter(clusters.at(i - 1)))
            return i;
    return 0;
}

// A text of more than 140 characters shortened to its last 120, starting after the first space
// in them when something follows it.
QString shortenedAtFront(const QStringList &clusters, bool requireTextAfterSpace)
{
    const QStringList last = clusters.mid(clusters.size() - 120);
    const qsizetype space = last.indexOf(QStringLiteral(" "));
    if (space >= 0 && space < last.size() - 1) {
        const QString after = last.mid(space + 1).join(QString());
        if (!requireTextAfterSpace || !isBlankText(after))
            return ellipsisLead + after;
    }
    return ellipsisLead + last.join(QString());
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

QString DictationInsertionFormatting::trimTrailingSpacesAndTabs(const QString &text)
{
    QStringList clusters = UnicodeText::graphemeClusters(text);
    while (!clusters.isEmpty() && isSpaceOrTab(clusters.last()))
        clusters.removeLast();
    return clusters.join(QString());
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

DictationInsertionFormatting::HistoryRepresentation DictationInsertionFormatting::historyRepresentation(
    const RecordingSessionResult &result)
{
    return historyRepresentation(
        result.processedTranscript, result.deleteBefore, result.retroactiveEdit, result.sentPrecedingContext);
}

DictationInsertionFormatting::HistoryRepresentation DictationInsertionFormatting::historyRepresentation(
    const QString &text, std::optional<qint64> deleteBefore,
    const std::optional<RetroactiveEditPayload> &retroactiveEdit, const std::optional<QString> &sentPrecedingContext)
{
    if (retroactiveEdit) {
        HistoryRepresentation edit { .text = UnicodeText::trimmedBlanks(retroactiveEdit->replacement) };
        const QStringList joinedEdit
            = UnicodeText::graphemeClusters(retroactiveEdit->target + retroactiveEdit->suffixAfter);
        if (retroactiveEdit->target.isEmpty() || !sentPrecedingContext)
            return edit;
        const QStringList sent = UnicodeText::graphemeClusters(*sentPrecedingContext);
        if (!endsWithLast(sent, joinedEdit, joinedEdit.size()))
            return edit;
        edit.connectedPrecedingText = currentLineContext(sent.mid(0, sent.size() - joinedEdit.size()).join(QString()));
        edit.connectedDeletedText = retroactiveEdit->target;
        edit.connectedFollowingText = firstLineContext(retroactiveEdit->suffixAfter);
        return edit;
    }
    if (!deleteBefore)
        return { .text = UnicodeText::trimmedBlanks(text) };

    const LeadingSeam split = splitLeadingSeam(text);
    const HistoryRepresentation alone { .text = split.rest };
    if (split.rest.isEmpty() || !sentPrecedingContext)
        return alone;
    const QString &sent = *sentPrecedingContext;
    if (UnicodeText::trimmed(sent).isEmpty() || PrecedingText::lastNonBlankIsLineBreak(sent))
        return alone;
    const QStringList sentClusters = UnicodeText::graphemeClusters(sent);
    const qsizetype n = std::max<qint64>(0, std::min<qint64>({ *deleteBefore, sentClusters.size(), maximumDeletion }));
    const QString deleted = UnicodeText::trimmedBlanks(sentClusters.mid(sentClusters.size() - n).join(QString()));
    const QString before = UnicodeText::trimmedBlanks(sentClusters.mid(0, sentClusters.size() - n).join(QString()));
    if (before.isEmpty())
        return alone;

    const UnicodeText::Span letter = UnicodeText::firstLetter(split.rest);
    const bool startsLowerCase = letter.start >= 0
        && UnicodeText::isLowerCase(QStringView(split.rest).sliced(letter.start, letter.end - letter.start));
    const bool connected = !isSentenceEnding(UnicodeText::graphemeClusters(before).last()) || !deleted.isEmpty()
        || !split.seam.isEmpty() || startsLowerCase;
    if (!connected)
        return alone;
    const std::optional<QString> preceding = currentSentenceContext(before);
    if (!preceding)
        return alone;
    HistoryRepresentation result = alone;
    result.connectedPrecedingText = preceding;
    if (!deleted.isEmpty())
        result.connectedDeletedText = deleted;
    if (!split.seam.isEmpty())
        result.connectedSeamText = split.seam;
    return result;
}

std::optional<QString> DictationInsertionFormatting::currentLineContext(const QString &text)
{
    QStringList clusters = UnicodeText::graphemeClusters(text);
    clusters = clusters.mid(afterLastLineBreak(clusters));
    clusters = clusters.mid(leadingSpacesAndTabs(clusters));
    const QString line = clusters.join(QString());
    if (isBlankText(line))
        return std::nullopt;
    if (clusters.size() <= 140)
        return line;
    return shortenedAtFront(clusters, true);
}

std::optional<QString> DictationInsertionFormatting::currentSentenceContext(const QString &text)
{
    QStringList clusters = UnicodeText::graphemeClusters(text);
    if (const qsizetype start = afterLastLineBreak(clusters); start > 0)
        clusters = UnicodeText::graphemeClusters(UnicodeText::trimmedBlanks(clusters.mid(start).join(QString())));
    if (clusters.isEmpty())
        return std::nullopt;
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < clusters.size(); ++i) {
        if (!isSentenceEnding(clusters.at(i)) || !isSpaceOrTab(clusters.at(i + 1)))
            continue;
        const qsizetype next = i + 1 + leadingSpacesAndTabs(clusters, i + 1);
        if (next < clusters.size())
            start = next;
    }
    const QString sentence = UnicodeText::trimmedBlanks(clusters.mid(start).join(QString()));
    if (sentence.isEmpty())
        return std::nullopt;
    const QStringList sentenceClusters = UnicodeText::graphemeClusters(sentence);
    if (sentenceClusters.size() <= 140)
        return sentence;
    return shortenedAtFront(sentenceClusters, false);
}

std::optional<QString> DictationInsertionFormatting::firstLineContext(const QString &text)
{
    QStringList clusters = UnicodeText::graphemeClusters(text);
    for (qsizetype i = 0; i < clusters.size(); ++i)
        if (isLineBreakCharacter(clusters.at(i))) {
            clusters = clusters.mid(0, i);
            break;
        }
    const QString line = trimTrailingSpacesAndTabs(clusters.join(QString()));
    if (isBlankText(line))
        return std::nullopt;
    clusters = UnicodeText::graphemeClusters(line);
    if (clusters.size() <= 160)
        return line;
    const QStringList first = clusters.mid(0, 140);
    const qsizetype space = first.lastIndexOf(QStringLiteral(" "));
    if (space > 0) {
        const QString cut = first.mid(0, space).join(QString());
        if (!isBlankText(cut))
            return cut + ellipsisTail;
    }
    return first.join(QString()) + ellipsisTail;
}

DictationInsertionFormatting::FormattedHistorySpans DictationInsertionFormatting::formattedHistorySpans(
    const std::optional<QString> &precedingText, const std::optional<QString> &seamText,
    const std::optional<QString> &followingText, const QString &text)
{
    const std::optional<QString> suffix
        = followingText && !followingText->isEmpty() ? followingText : std::optional<QString>();
    if (!precedingText || precedingText->isEmpty())
        return { std::nullopt, std::nullopt, QString(), text, suffix };
    const QString &prefix = *precedingText;
    if (suffix)
        return { prefix, std::nullopt, QString(), text, suffix };
    if (seamText && !isBlankText(*seamText)) {
        const bool spaced = seamText->startsWith(QLatin1Char(' ')) || seamText->startsWith(QLatin1Char('\t'));
        return { spaced ? prefix + QLatin1Char(' ') : prefix, UnicodeText::trimmedBlanks(*seamText),
            QStringLiteral(" "), text, std::nullopt };
    }
    const QString last = UnicodeText::graphemeClusters(prefix).last();
    if (UnicodeText::isWhitespace(last) || isOpeningCharacter(last))
        return { prefix, std::nullopt, QString(), text, std::nullopt };
    return { prefix + QLatin1Char(' '), std::nullopt, QString(), text, std::nullopt };
}

namespace {

void appendSpan(HistoryText &spans, const QString &text, HistoryTextStyle style)
{
    if (!text.isEmpty())
        spans.append({ text, style });
}

} // namespace

HistoryText DictationInsertionFormatting::connectedAttributedText(const std::optional<QString> &precedingText,
    const std::optional<QString> &seamText, const std::optional<QString> &followingText, const QString &text)
{
    const FormattedHistorySpans pieces = formattedHistorySpans(precedingText, seamText, followingText, text);
    HistoryText spans;
    appendSpan(spans, pieces.dimmedPrefix.value_or(QString()), HistoryTextStyle::Secondary);
    if (pieces.addedSeam) {
        const QStringList seam = UnicodeText::graphemeClusters(*pieces.addedSeam);
        const qsizetype blanks = leadingSpacesAndTabs(seam);
        appendSpan(spans, seam.mid(0, blanks).join(QString()), HistoryTextStyle::Plain);
        appendSpan(spans, seam.mid(blanks).join(QString()), HistoryTextStyle::Seam);
        appendSpan(spans, pieces.separatorAfterSeam, HistoryTextStyle::Plain);
    }
    appendSpan(spans, pieces.primaryText, HistoryTextStyle::Plain);
    appendSpan(spans, pieces.dimmedSuffix.value_or(QString()), HistoryTextStyle::Secondary);
    return spans;
}

HistoryText DictationInsertionFormatting::emphasizedAttributedText(const std::optional<QString> &precedingText,
    const std::optional<QString> &deletedText, const std::optional<QString> &followingText, const QString &text)
{
    HistoryText spans;
    const QString context = UnicodeText::trimmedBlanks(
        precedingText.value_or(QString()) + deletedText.value_or(QString()) + followingText.value_or(QString()));
    if (!context.isEmpty()) {
        spans.append({ context, HistoryTextStyle::Secondary });
        spans.append({ QStringLiteral(" + "), HistoryTextStyle::PlusMarker });
    }
    appendSpan(spans, text, HistoryTextStyle::Plain);
    return spans;
}

} // namespace lirwen

#include "insertion/PrecedingText.h"

#include "insertion/CanonicalTextSearch.h"
#include "platform/UnicodeText.h"

namespace lirwen {

namespace {

// How far the line search looks past the line's length around the caret, in code units.
constexpr qsizetype lineSearchMargin = 64;

bool containsLineBreak(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return PrecedingText::isLineBreak(c); });
}

} // namespace

bool PrecedingText::isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool PrecedingText::isBlank(QStringView text)
{
    return UnicodeText::trimmed(text).isEmpty();
}

bool PrecedingText::lastNonBlankIsLineBreak(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\t')
            continue;
        return c == u'\n' || c == u'\r';
    }
    return false;
}

QString PrecedingText::reconcilePrecedingText(const QString &value, const QString &prefix, qsizetype caret,
    bool selectionUnavailable, const std::optional<QString> &markerText, const std::optional<QString> &lineText)
{
    QString line;
    if (lineText) {
        qsizetype start = 0;
        while (start < lineText->size() && isLineBreak(lineText->at(start)))
            ++start;
        line = lineText->mid(start);
    }
    const bool lineNonBlank = lineText && !isBlank(line);

    if (markerText) {
        const qsizetype valueCharacters = UnicodeText::graphemeCount(value);
        // Web views that report the whole document give far longer readings: ignored.
        if (UnicodeText::graphemeCount(*markerText) <= std::max(2 * valueCharacters, valueCharacters + 64)) {
            const bool lineDisagrees = lineNonBlank && !CanonicalTextSearch::endsWith(*markerText, line);
            if (!lineDisagrees && (!markerText->isEmpty() || prefix.isEmpty()))
                return *markerText;
        }
    }

    if (!lineNonBlank)
        return prefix;
    if (CanonicalTextSearch::endsWith(prefix, line))
        return prefix;

    const qsizetype reference = std::min(value.size(), selectionUnavailable ? prefix.size() : caret);
    qsizetype lower = std::max<qsizetype>(reference - line.size() - lineSearchMargin, 0);
    const qsizetype upper = std::min(reference + lineSearchMargin, value.size());
    std::optional<qsizetype> bestEnd;
    qsizetype bestDistance = 0;
    while (lower < upper) {
        const auto match = CanonicalTextSearch::find(value, line, lower, upper);
        if (!match)
            break;
        const qsizetype distance = std::abs(match->end() - reference);
        if (!bestEnd || distance < bestDistance) {
            bestEnd = match->end();
            bestDistance = distance;
        }
        lower = match->start + 1;
    }
    if (bestEnd)
        return value.left(*bestEnd);

    for (qsizetype i = prefix.size() - 1; i >= 0; --i) {
        if (isLineBreak(prefix.at(i)))
            return prefix.left(i + 1) + line;
    }
    return line;
}

LineInfo PrecedingText::lineInfo(
    const AccessibilityText &text, const AccessibilityElement &element, const QString &candidate)
{
    AccessibilityClient &client = text.client();
    const auto insertionLine = client.insertionPointLineNumber(element);
    if (!insertionLine || *insertionLine < 0)
        return {};
    LineInfo info;
    info.insertionLine = insertionLine;
    if (!candidate.isEmpty()) {
        info.lastTextLine = client.lineForIndex(element, candidate.size() - 1);
        if (const auto range = client.rangeForLine(element, *insertionLine))
            info.insertionLineLength = range->length;
    }
    return info;
}

QString PrecedingText::appendImpliedLineBreak(const QString &candidate, qsizetype valueLength, qsizetype caret,
    bool selectionUnavailable, const std::function<LineInfo()> &lineInfo, const std::optional<QString> &paragraphText,
    const std::optional<QString> &lineText)
{
    const QString withBreak = candidate + QLatin1Char('\n');
    if (isBlank(candidate) || lastNonBlankIsLineBreak(candidate))
        return candidate;
    // The caret lies past the end of what the value reports.
    if (!selectionUnavailable && valueLength < caret)
        return withBreak;
    const LineInfo info = lineInfo();
    if (paragraphText && isBlank(*paragraphText))
        return withBreak;
    if (lineText && isBlank(*lineText)) {
        const bool hasBreak = containsLineBreak(*lineText);
        if (caret == valueLength || selectionUnavailable) {
            if (hasBreak)
                return withBreak;
            if (!candidate.back().isSpace())
                return withBreak;
        } else if (hasBreak) {
            return withBreak;
        }
    }
    if (!info.insertionLine || !info.lastTextLine)
        return candidate;
    if (*info.lastTextLine >= *info.insertionLine || info.insertionLineLength != 0)
        return candidate;
    return withBreak; // the caret sits on a later, empty line
}

std::optional<QString> PrecedingText::precedingText(
    const AccessibilityText &text, const AccessibilityElement &element, qsizetype maxLength)
{
    bool wasCut = false;
    const auto value = text.axValueText(element, maxLength, &wasCut);
    if (!value)
        return std::nullopt;
    const auto range = text.selectedTextRange(element);
    const bool unavailable = !range;
    qsizetype caret = 0;
    QString prefix;
    if (unavailable) {
        prefix = *value;
    } else {
        caret = range->location;
        if (caret >= 1)
            prefix = value->left(std::min(value->size(), caret));
    }
    const TextMarkerContext context = text.textMarkerContext(element);
    const QString candidate
        = reconcilePrecedingText(*value, prefix, caret, unavailable, context.textBeforeCaret, context.leftLineText);
    // A caret beyond a value that was cut is not a caret past the end of the text.
    const qsizetype valueLength = wasCut ? std::max(value->size(), caret) : value->size();
    return appendImpliedLineBreak(
        candidate, valueLength, caret, unavailable, [&] { return lineInfo(text, element, candidate); },
        context.paragraphText, context.leftLineText);
}

} // namespace lirwen

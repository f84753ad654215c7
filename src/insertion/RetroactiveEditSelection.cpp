#include "insertion/RetroactiveEditSelection.h"

#include "insertion/CanonicalTextSearch.h"
#include "platform/UnicodeText.h"

namespace lirwen {

namespace {

constexpr qsizetype maxMarkerSteps = 600;
constexpr qsizetype backwardStepMargin = 64;
constexpr qsizetype forwardStepMargin = 32;
constexpr qsizetype backwardGiveUpMargin = 16; // characters walked past what is sought
constexpr qsizetype forwardGiveUpMargin = 8;

} // namespace

std::optional<TextRange> RetroactiveEditSelection::findEditRange(
    const QString &value, const QString &target, const QString &suffix, qsizetype caret)
{
    const QString combined = target + suffix;
    if (combined.isEmpty() || combined.size() > value.size())
        return std::nullopt;
    const qsizetype reference = std::clamp<qsizetype>(caret, 0, value.size());
    qsizetype lower = std::max<qsizetype>(reference - combined.size() - searchMarginBefore, 0);
    const qsizetype upper = std::min(reference + searchMarginAfter, value.size());
    if (upper < lower + combined.size())
        return std::nullopt;
    std::optional<CanonicalTextSearch::Match> best;
    qsizetype bestDistance = 0;
    while (upper - combined.size() >= lower) {
        const auto match = CanonicalTextSearch::find(value, combined, lower, upper);
        if (!match)
            break;
        const qsizetype end = match->end();
        const qsizetype distance = std::abs(end - reference);
        // Between two equally near occurrences the one ending at or before the caret wins.
        if (!best || distance < bestDistance || (distance == bestDistance && end <= reference)) {
            best = match;
            bestDistance = distance;
        }
        lower = match->start + 1;
    }
    if (!best)
        return std::nullopt;
    // The target's own length in the value, which may differ from the payload's when the
    // value holds an equivalent form.
    qsizetype targetLength = target.size();
    if (best->length != combined.size()) {
        const auto suffixMatch = suffix.isEmpty()
            ? std::optional<CanonicalTextSearch::Match>(CanonicalTextSearch::Match { best->end(), 0 })
            : CanonicalTextSearch::find(value, suffix, best->start, best->end());
        targetLength = suffixMatch ? suffixMatch->start - best->start : target.size();
    }
    return TextRange { best->start, targetLength };
}

std::optional<RetroactiveEditRange> RetroactiveEditSelection::retroactiveEditRange(
    const RetroactiveEditPayload &payload, const PasteTargetSnapshot &snapshot)
{
    if (payload.target.isEmpty())
        return std::nullopt;
    AccessibilityClient::Operation operation(m_client);
    const auto target = snapshot.targetTextElement();
    if (!target)
        return std::nullopt;
    const AccessibilityElement &element = target->element;
    const auto value = m_text.axValueText(element, AccessibilityText::maxValueLength);
    const auto selection = m_text.selectedTextRange(element);
    if (value && selection) {
        if (const auto range = findEditRange(*value, payload.target, payload.suffixAfter, selection->location)) {
            if (m_client.setSelectedTextRange(element, *range)) {
                const auto selected = m_text.selectedText(element);
                if (selected && UnicodeText::canonicallyEqual(*selected, payload.target)) {
                    return RetroactiveEditRange { element, range->location, payload.suffixAfter,
                        selection->end() >= value->size() };
                }
                m_client.setSelectedTextRange(element, *selection);
            }
        }
    }
    return selectEditTargetWithTextMarkers(payload.target, payload.suffixAfter, element);
}

std::optional<QString> RetroactiveEditSelection::textBetween(
    const AccessibilityElement &element, TextMarker start, TextMarker end)
{
    const auto range = m_client.makeTextMarkerRange(start, end);
    return range ? m_client.stringForTextMarkerRange(element, *range) : std::nullopt;
}

std::optional<RetroactiveEditRange> RetroactiveEditSelection::selectEditTargetWithTextMarkers(
    const QString &target, const QString &suffix, const AccessibilityElement &element)
{
    const TextMarkerSupport markers = m_client.textMarkerSupport();
    if (!markers.ranges || !markers.create)
        return std::nullopt;
    const auto saved = m_client.selectedTextMarkerRange(element);
    if (!saved)
        return std::nullopt;
    const TextMarker caret = saved->start;
    bool caretWasAtEnd = false;
    if (const auto end = m_client.endTextMarker(element)) {
        if (*end == caret) {
            caretWasAtEnd = true;
        } else {
            const auto rest = textBetween(element, caret, *end);
            caretWasAtEnd = rest && rest->isEmpty();
        }
    }
    const qsizetype targetCharacters = UnicodeText::graphemeCount(target);
    const qsizetype suffixCharacters = UnicodeText::graphemeCount(suffix);
    const qsizetype stepLimit = std::min(targetCharacters + suffixCharacters + backwardStepMargin, maxMarkerSteps);
    std::optional<TextMarker> targetEnd;
    if (suffix.isEmpty())
        targetEnd = caret;
    TextMarker current = caret;
    for (qsizetype step = 0; step < stepLimit; ++step) {
        const auto previous = m_client.previousTextMarker(element, current);
        if (!previous || *previous == current)
            return std::nullopt;
        current = *previous;
        if (!targetEnd) {
            const auto walked = textBetween(element, current, caret);
            if (!walked)
                continue;
            if (UnicodeText::canonicallyEqual(*walked, suffix))
                targetEnd = current;
            else if (UnicodeText::graphemeCount(*walked) > suffixCharacters + backwardGiveUpMargin)
                return std::nullopt;
            continue;
        }
        const auto walked = textBetween(element, current, *targetEnd);
        if (!walked)
            continue;
        if (UnicodeText::canonicallyEqual(*walked, target)) {
            const auto range = m_client.makeTextMarkerRange(current, *targetEnd);
            if (!range || !m_client.setSelectedTextMarkerRange(element, *range))
                return std::nullopt;
            const auto selected = m_text.selectedText(element);
            if (selected && UnicodeText::canonicallyEqual(*selected, target))
                return RetroactiveEditRange { element, std::nullopt, suffix, caretWasAtEnd };
            m_client.setSelectedTextMarkerRange(element, *saved);
            return std::nullopt;
        }
        if (UnicodeText::graphemeCount(*walked) > targetCharacters + backwardGiveUpMargin)
            return std::nullopt;
    }
    return std::nullopt;
}

void RetroactiveEditSelection::setInsertionSelection(const RetroactiveEditRange &range, qsizetype replacementLength)
{
    AccessibilityClient::Operation operation(m_client);
    const AccessibilityElement &element = range.element;
    if (range.location) {
        qsizetype caret = *range.location + replacementLength + range.suffix.size();
        if (range.caretWasAtEnd) {
            if (const auto value = m_text.axValueText(element, AccessibilityText::maxValueLength))
                caret = value->size();
        }
        m_client.setSelectedTextRange(element, TextRange { caret, 0 });
        return;
    }
    const TextMarkerSupport markers = m_client.textMarkerSupport();
    if (!markers.ranges || !markers.create)
        return;
    if (range.caretWasAtEnd) {
        const auto end = m_client.endTextMarker(element);
        const auto empty = end ? m_client.makeTextMarkerRange(*end, *end) : std::nullopt;
        if (empty) {
            m_client.setSelectedTextMarkerRange(element, *empty);
        } else if (const auto value = m_text.axValueText(element, AccessibilityText::maxValueLength)) {
            m_client.setSelectedTextRange(element, TextRange { value->size(), 0 });
        }
        return;
    }
    if (range.suffix.isEmpty())
        return; // the caret already follows the replacement
    const auto selection = m_client.selectedTextMarkerRange(element);
    if (!selection)
        return;
    const TextMarker start = selection->start;
    const qsizetype suffixCharacters = UnicodeText::graphemeCount(range.suffix);
    const qsizetype stepLimit = std::min(suffixCharacters + forwardStepMargin, maxMarkerSteps);
    TextMarker current = start;
    for (qsizetype step = 0; step < stepLimit; ++step) {
        const auto next = m_client.nextTextMarker(element, current);
        if (!next || *next == current)
            return;
        current = *next;
        const auto walked = textBetween(element, start, current);
        if (!walked)
            continue;
        if (UnicodeText::canonicallyEqual(*walked, range.suffix)) {
            if (const auto empty = m_client.makeTextMarkerRange(current, current))
                m_client.setSelectedTextMarkerRange(element, *empty);
            return;
        }
        if (UnicodeText::graphemeCount(*walked) > suffixCharacters + forwardGiveUpMargin)
            return;
    }
}

} // namespace lirwen

#pragma once

#include "insertion/AccessibilityText.h"

#include <functional>
#include <optional>

namespace lirwen {

// Line numbers around the caret: the caret's line, the line of the candidate text's last code
// unit, and the length of the caret's line.
struct LineInfo {
    std::optional<qsizetype> insertionLine;
    std::optional<qsizetype> lastTextLine;
    std::optional<qsizetype> insertionLineLength;
};

// The text before the caret of a text element, joined from its value and selected range, its
// text markers and its line numbers, with the line break the value does not show.
class PrecedingText {
public:
    PrecedingText() = delete;

    static std::optional<QString> precedingText(
        const AccessibilityText &text, const AccessibilityElement &element, qsizetype maxLength);

    static QString reconcilePrecedingText(const QString &value, const QString &prefix, qsizetype caret,
        bool selectionUnavailable, const std::optional<QString> &markerText, const std::optional<QString> &lineText);
    static LineInfo lineInfo(
        const AccessibilityText &text, const AccessibilityElement &element, const QString &candidate);
    // `lineInfo` is read only when the earlier rules leave the question open.
    static QString appendImpliedLineBreak(const QString &candidate, qsizetype valueLength, qsizetype caret,
        bool selectionUnavailable, const std::function<LineInfo()> &lineInfo,
        const std::optional<QString> &paragraphText, const std::optional<QString> &lineText);

    // Scanning back over spaces and tabs: whether the last other character is a line break.
    static bool lastNonBlankIsLineBreak(QStringView text);

    // U+000A, U+000B, U+000C, U+000D, U+0085, U+2028, U+2029.
    static bool isLineBreak(QChar c);
    static bool isBlank(QStringView text);
};

} // namespace lirwen

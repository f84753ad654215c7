#pragma once

#include "backend/RetroactiveEditPayload.h"
#include "insertion/PasteTargetSnapshot.h"

#include <optional>

namespace lirwen {

// How the target of a retroactive edit was selected: through the selected range (with the
// target's UTF-16 location) or through text markers (no location).
struct RetroactiveEditRange {
    AccessibilityElement element;
    std::optional<qsizetype> location;
    QString suffix;
    bool caretWasAtEnd = false;
};

// Selects the earlier text a retroactive edit replaces, and puts the caret back after the
// paste. A selection that cannot be verified is put back as it was. GUI thread, synchronous.
class RetroactiveEditSelection {
public:
    static constexpr qsizetype searchMarginBefore = 64; // code units before target + suffix
    static constexpr qsizetype searchMarginAfter = 8; // code units past the caret

    explicit RetroactiveEditSelection(AccessibilityClient &client)
        : m_client(client)
        , m_text(client)
    {
    }

    std::optional<RetroactiveEditRange> retroactiveEditRange(
        const RetroactiveEditPayload &payload, const PasteTargetSnapshot &snapshot);
    // The target's range in the value, ending at or just before the caret.
    static std::optional<TextRange> findEditRange(
        const QString &value, const QString &target, const QString &suffix, qsizetype caret);
    std::optional<RetroactiveEditRange> selectEditTargetWithTextMarkers(
        const QString &target, const QString &suffix, const AccessibilityElement &element);
    // After `replacementLength` UTF-16 units were pasted over the selected target.
    void setInsertionSelection(const RetroactiveEditRange &range, qsizetype replacementLength);

private:
    std::optional<QString> textBetween(const AccessibilityElement &element, TextMarker start, TextMarker end);

    AccessibilityClient &m_client;
    AccessibilityText m_text;
};

} // namespace lirwen

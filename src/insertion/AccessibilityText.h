#pragma once

#include "platform/AccessibilityClient.h"

#include <QSet>
#include <optional>

namespace lirwen {

// An element that passed the editable test, with its role (absent when it could not be read).
struct EditableTextElement {
    AccessibilityElement element;
    std::optional<QString> role;
};

// What the text markers say about the caret; all absent without markers.
struct TextMarkerContext {
    std::optional<QString> paragraphText;
    std::optional<QString> leftLineText;
    std::optional<QString> textBeforeCaret;
};

// Reads another application's text element: the editable test, the search below a container,
// its value, selection and text markers. Plain synchronous reads that never change the target;
// every failure is an absent answer. GUI thread.
class AccessibilityText {
public:
    static constexpr int maxSearchVisits = 120;
    static constexpr int maxSearchDepth = 5; // deepest level that is expanded
    static constexpr qsizetype maxValueLength = 500000; // characters

    explicit AccessibilityText(AccessibilityClient &client)
        : m_client(client)
    {
    }

    AccessibilityClient &client() const { return m_client; }

    static const QSet<QString> &editableTextRoles();
    // Password fields are never a target and never read. Only a role known to be one refuses:
    // an element whose role cannot be read is judged by what it offers.
    static bool isPasswordRole(const std::optional<QString> &role);
    // A password field by its role or by what it says of itself (a hidden text).
    bool isPasswordField(const AccessibilityElement &element) const;

    std::optional<EditableTextElement> editableTextElement(const AccessibilityElement &element) const;
    std::optional<EditableTextElement> findEditableTextElement(const AccessibilityElement &container) const;
    // The value cut to its first maxLength characters (grapheme clusters), reading little more;
    // `wasCut` tells whether anything was cut off.
    std::optional<QString> axValueText(
        const AccessibilityElement &element, qsizetype maxLength, bool *wasCut = nullptr) const;
    QList<AccessibilityElement> axChildren(const AccessibilityElement &element) const;
    std::optional<QString> axRole(const AccessibilityElement &element) const;
    bool axIsDisabled(const AccessibilityElement &element) const;
    bool axIsReadOnly(const AccessibilityElement &element) const;
    std::optional<TextRange> selectedTextRange(const AccessibilityElement &element) const;
    std::optional<QString> selectedText(const AccessibilityElement &element) const;

    enum class MarkerRange { paragraph, leftLine };
    std::optional<QString> textMarkerString(
        MarkerRange kind, TextMarker marker, const AccessibilityElement &element) const;
    TextMarkerContext textMarkerContext(const AccessibilityElement &element) const;

private:
    AccessibilityClient &m_client;
};

} // namespace lirwen

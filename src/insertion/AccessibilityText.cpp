#include "insertion/AccessibilityText.h"

#include "platform/UnicodeText.h"

#include <QQueue>

namespace lirwen {

const QSet<QString> &AccessibilityText::editableTextRoles()
{
    static const QSet<QString> roles = { AccessibilityRole::textField, AccessibilityRole::textArea,
        AccessibilityRole::comboBox, AccessibilityRole::searchField };
    return roles;
}

bool AccessibilityText::isPasswordRole(const std::optional<QString> &role)
{
    return role == AccessibilityRole::secureTextField;
}

bool AccessibilityText::isPasswordField(const AccessibilityElement &element) const
{
    return isPasswordRole(m_client.role(element)) || m_client.isSecret(element) == true;
}

bool AccessibilityText::axIsDisabled(const AccessibilityElement &element) const
{
    return m_client.isEnabled(element) == false; // unreadable means not disabled
}

bool AccessibilityText::axIsReadOnly(const AccessibilityElement &element) const
{
    return m_client.isReadOnly(element) == true;
}

std::optional<QString> AccessibilityText::axRole(const AccessibilityElement &element) const
{
    return m_client.role(element);
}

std::optional<EditableTextElement> AccessibilityText::editableTextElement(const AccessibilityElement &element) const
{
    if (axIsDisabled(element) || axIsReadOnly(element))
        return std::nullopt;
    const auto role = axRole(element);
    if (isPasswordRole(role) || m_client.isSecret(element) == true)
        return std::nullopt;
    if (role && editableTextRoles().contains(*role))
        return EditableTextElement { element, role };
    if (!m_client.selectedTextRange(element))
        return std::nullopt;
    if (m_client.isValueSettable(element) == true || m_client.isSelectedTextRangeSettable(element) == true)
        return EditableTextElement { element, role };
    return std::nullopt;
}

QList<AccessibilityElement> AccessibilityText::axChildren(const AccessibilityElement &element) const
{
    if (auto visible = m_client.visibleChildren(element); visible && !visible->isEmpty())
        return *visible;
    return m_client.children(element).value_or(QList<AccessibilityElement> {});
}

std::optional<EditableTextElement> AccessibilityText::findEditableTextElement(
    const AccessibilityElement &container) const
{
    QQueue<std::pair<AccessibilityElement, int>> queue;
    queue.enqueue({ container, 0 });
    int visited = 0;
    while (!queue.isEmpty() && visited < maxSearchVisits) {
        auto [element, depth] = queue.dequeue();
        ++visited;
        // The container itself was tested by the caller.
        if (depth > 0) {
            if (auto found = editableTextElement(element))
                return found;
        }
        if (depth > maxSearchDepth)
            continue;
        for (const AccessibilityElement &child : axChildren(element))
            queue.enqueue({ child, depth + 1 });
    }
    return std::nullopt;
}

std::optional<QString> AccessibilityText::axValueText(
    const AccessibilityElement &element, qsizetype maxLength, bool *wasCut) const
{
    maxLength = std::max<qsizetype>(maxLength, 0);
    // A character is at least one code unit: read a little more than maxLength units, and
    // more only when combining sequences leave fewer characters than asked for.
    qsizetype limit = maxLength + 64;
    for (;;) {
        const auto value = m_client.value(element, limit);
        if (!value)
            return std::nullopt;
        if (value->complete || UnicodeText::graphemeCount(value->text) > maxLength) {
            QString cut = UnicodeText::graphemePrefix(value->text, maxLength);
            if (wasCut)
                *wasCut = !value->complete || cut.size() < value->text.size();
            return cut;
        }
        limit *= 2;
    }
}

std::optional<TextRange> AccessibilityText::selectedTextRange(const AccessibilityElement &element) const
{
    return m_client.selectedTextRange(element);
}

std::optional<QString> AccessibilityText::selectedText(const AccessibilityElement &element) const
{
    if (auto text = m_client.selectedText(element))
        return text; // empty text too
    const TextMarkerSupport markers = m_client.textMarkerSupport();
    if (!markers.ranges)
        return std::nullopt;
    const auto range = m_client.selectedTextMarkerRange(element);
    return range ? m_client.stringForTextMarkerRange(element, *range) : std::nullopt;
}

std::optional<QString> AccessibilityText::textMarkerString(
    MarkerRange kind, TextMarker marker, const AccessibilityElement &element) const
{
    const auto range = kind == MarkerRange::paragraph ? m_client.paragraphTextMarkerRange(element, marker)
                                                      : m_client.leftLineTextMarkerRange(element, marker);
    return range ? m_client.stringForTextMarkerRange(element, *range) : std::nullopt;
}

TextMarkerContext AccessibilityText::textMarkerContext(const AccessibilityElement &element) const
{
    const TextMarkerSupport markers = m_client.textMarkerSupport();
    if (!markers.ranges)
        return {};
    const auto selection = m_client.selectedTextMarkerRange(element);
    if (!selection)
        return {};
    const TextMarker caret = selection->start;
    TextMarkerContext context;
    context.paragraphText = textMarkerString(MarkerRange::paragraph, caret, element);
    context.leftLineText = textMarkerString(MarkerRange::leftLine, caret, element);
    if (markers.create) {
        if (const auto start = m_client.startTextMarker(element)) {
            if (const auto range = m_client.makeTextMarkerRange(*start, caret))
                context.textBeforeCaret = m_client.stringForTextMarkerRange(element, *range);
        }
    }
    return context;
}

} // namespace lirwen

#include "insertion/SelectionHelper.h"

#include "platform/Workspace.h"

namespace lirwen {

AccessibilityClient::ApplicationFocus SelectionHelper::frontmostFocus()
{
    if (!m_client.isAvailable())
        return {};
    const auto application = m_workspace.frontmostApplication();
    if (!application)
        return {};
    AccessibilityClient::Operation operation(m_client);
    return m_client.focus(*application, m_workspace.windowTitle(application->windowId));
}

std::optional<AccessibilityElement> SelectionHelper::systemFocusedElement()
{
    return frontmostFocus().focusedElement;
}

std::optional<QString> SelectionHelper::selectedTextOfFocusedElement()
{
    AccessibilityClient::Operation operation(m_client);
    const auto element = systemFocusedElement();
    if (!element)
        return std::nullopt;
    // An unreadable role may still be a password field: no text without a role.
    const auto role = m_client.role(*element);
    if (!role || *role == AccessibilityRole::secureTextField)
        return std::nullopt;
    if (const auto range = m_client.selectedTextRange(*element); range && range->length == 0)
        return std::nullopt;
    const auto text = m_client.selectedText(*element);
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace lirwen

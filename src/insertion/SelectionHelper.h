#pragma once

#include "platform/AccessibilityClient.h"

#include <optional>

namespace lirwen {

class Workspace;

// The focused element of the focused application and its selected text, read without keys
// or the clipboard. GUI thread, synchronous.
class SelectionHelper {
public:
    SelectionHelper(Workspace &workspace, AccessibilityClient &client)
        : m_workspace(workspace)
        , m_client(client)
    {
    }

    // The focused window and element of the frontmost application; none without accessibility.
    AccessibilityClient::ApplicationFocus frontmostFocus();
    // Not tested for editability here.
    std::optional<AccessibilityElement> systemFocusedElement();
    // Absent for a caret without a selection, an empty or unreadable selection, and always
    // for a password field, whatever the toolkit reports of its selection.
    std::optional<QString> selectedTextOfFocusedElement();

private:
    Workspace &m_workspace;
    AccessibilityClient &m_client;
};

} // namespace lirwen

#include "insertion/PasteTargetSnapshot.h"

#include "insertion/PrecedingText.h"
#include "platform/Workspace.h"

namespace lirwen {

std::optional<PasteTargetSnapshot> PasteTargetSnapshot::captureFrontmost(
    Workspace &workspace, AccessibilityClient &client)
{
    const auto application = workspace.frontmostApplication();
    if (!application)
        return std::nullopt;
    PasteTargetSnapshot snapshot;
    snapshot.application = *application;
    snapshot.processIdentifier = application->processIdentifier.value_or(0);
    snapshot.bundleIdentifier = application->bundleIdentifier;
    snapshot.localizedName = application->localizedName;
    snapshot.client = &client;
    if (client.isAvailable()) {
        AccessibilityClient::Operation operation(client);
        const auto focus = client.focus(*application, workspace.windowTitle(application->windowId));
        snapshot.focusedElement = focus.focusedElement;
        snapshot.focusedWindow = focus.focusedWindow;
        snapshot.focusIsPassword
            = focus.focusedElement && AccessibilityText(client).isPasswordField(*focus.focusedElement);
    }
    return snapshot;
}

std::optional<EditableTextElement> PasteTargetSnapshot::targetTextElement() const
{
    // Another field of the window would stand in for the password field the caret is in.
    if (!client || focusIsPassword)
        return std::nullopt;
    const AccessibilityText text(*client);
    if (focusedElement) {
        if (auto editable = text.editableTextElement(*focusedElement))
            return editable;
        if (auto found = text.findEditableTextElement(*focusedElement))
            return found;
    }
    if (focusedWindow)
        return text.findEditableTextElement(*focusedWindow);
    return std::nullopt;
}

std::optional<AccessibilityElement> PasteTargetSnapshot::precedingTextElement() const
{
    if (!client || focusIsPassword)
        return std::nullopt;
    // Before the search: another field of the terminal's window is not where the text goes.
    if (focusedElement && client->role(*focusedElement) == AccessibilityRole::terminal)
        return focusedElement;
    if (auto target = targetTextElement())
        return target->element;
    return std::nullopt;
}

std::optional<QString> PasteTargetSnapshot::precedingText(qsizetype maxLength) const
{
    if (!client)
        return std::nullopt;
    AccessibilityClient::Operation operation(*client);
    const auto element = precedingTextElement();
    if (!element)
        return std::nullopt;
    return PrecedingText::precedingText(AccessibilityText(*client), *element, maxLength);
}

} // namespace lirwen

#include "insertion/PasteTargetSnapshot.h"

#include "insertion/PrecedingText.h"
#include "platform/Workspace.h"

namespace lirwen {

namespace {

// The application's focus and whether it is a password field, read in one operation.
void readFocus(PasteTargetSnapshot &snapshot, AccessibilityClient &client, const std::optional<QString> &windowTitle)
{
    if (!client.isAvailable())
        return;
    AccessibilityClient::Operation operation(client);
    const auto focus = client.focus(snapshot.application, windowTitle);
    snapshot.focusedElement = focus.focusedElement;
    snapshot.focusedWindow = focus.focusedWindow;
    snapshot.focusIsPassword = focus.focusedElement && AccessibilityText(client).isPasswordField(*focus.focusedElement);
}

std::optional<PasteTargetSnapshot> frontmostWithoutElements(Workspace &workspace, AccessibilityClient &client)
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
    return snapshot;
}

} // namespace

std::optional<PasteTargetSnapshot> PasteTargetSnapshot::captureFrontmost(
    Workspace &workspace, AccessibilityClient &client)
{
    auto snapshot = frontmostWithoutElements(workspace, client);
    if (snapshot)
        readFocus(*snapshot, client, workspace.windowTitle(snapshot->application.windowId));
    return snapshot;
}

QCoro::Task<std::optional<PasteTargetSnapshot>> PasteTargetSnapshot::captureFrontmostOffThread(
    Workspace &workspace, AccessibilityClient &client)
{
    auto snapshot = frontmostWithoutElements(workspace, client);
    if (!snapshot)
        co_return std::nullopt;
    const std::optional<QString> windowTitle = workspace.windowTitle(snapshot->application.windowId);
    PasteTargetSnapshot read = *snapshot;
    auto work = [&read, windowTitle](AccessibilityClient &own) { readFocus(read, own, windowTitle); };
    co_await client.runOffThread(std::move(work));
    read.client = &client;
    co_return read;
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

QCoro::Task<void> PasteTargetSnapshot::readOffThread(std::function<void(const PasteTargetSnapshot &)> read) const
{
    if (!client) {
        read(*this);
        co_return;
    }
    PasteTargetSnapshot copy = *this;
    auto work = [&copy, read = std::move(read)](AccessibilityClient &own) {
        copy.client = &own;
        read(copy);
    };
    co_await client->runOffThread(std::move(work));
}

} // namespace lirwen

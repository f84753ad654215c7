#include "insertion/AccessibilityPastedFieldReader.h"

#include "platform/Workspace.h"

#include <cerrno>
#include <csignal>

namespace lirwen {

AccessibilityPastedFieldReader::AccessibilityPastedFieldReader(
    AccessibilityClient &client, Workspace &workspace, std::optional<PasteTargetSnapshot> target)
    : m_client(client)
    , m_workspace(workspace)
    , m_target(std::move(target))
{
    if (m_target)
        m_target->client = &m_client;
}

FieldRead AccessibilityPastedFieldReader::readNewField()
{
    m_field.reset();
    AccessibilityClient::Operation operation(m_client);
    const auto snapshot = m_target ? m_target : PasteTargetSnapshot::captureFrontmost(m_workspace, m_client);
    if (!snapshot)
        return FieldRead::failed();
    m_application = snapshot->application;
    if (applicationHasGone())
        return FieldRead::gone();
    const auto field = snapshot->targetTextElement();
    // An element whose role could not be read might be a password field: never taken.
    if (!field || !field->role)
        return FieldRead::failed();
    m_field = field->element;
    return readField();
}

FieldRead AccessibilityPastedFieldReader::readField()
{
    if (!m_field)
        return FieldRead::failed();
    if (applicationHasGone())
        return FieldRead::gone();
    // One operation a read: a hung application costs this read one time-out, not one per call.
    AccessibilityClient::Operation operation(m_client);
    auto text = AccessibilityText(m_client).axValueText(*m_field, maxFieldCharacters);
    if (!text)
        return FieldRead::failed();
    return FieldRead::read(std::move(*text));
}

bool AccessibilityPastedFieldReader::applicationHasGone() const
{
    if (!m_application.processIdentifier && m_application.windowId == 0)
        return false; // nothing to tell it by
    const QList<RunningApplication> running = m_workspace.runningApplications();
    for (const RunningApplication &application : running) {
        if (m_application.processIdentifier ? application.processIdentifier == m_application.processIdentifier
                                            : application.windowId == m_application.windowId)
            return false;
    }
    if (!running.isEmpty())
        return true;
    // An empty list may be a workspace that could not answer: then the process decides.
    return m_application.processIdentifier && ::kill(*m_application.processIdentifier, 0) == -1 && errno == ESRCH;
}

} // namespace lirwen

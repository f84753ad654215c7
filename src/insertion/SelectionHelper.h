#pragma once

#include "insertion/QuickFixTextAccess.h"
#include "platform/AccessibilityClient.h"

#include <QCoroTask>
#include <optional>
#include <utility>

namespace lirwen {

class Clock;
class PasteEngine;
class Workspace;

// The focused element of the focused application and its selected text, read without keys
// or the clipboard; with a paste engine also the two ends of a quick fix, which copy and paste
// through it. GUI thread.
class SelectionHelper final : public QuickFixTextAccess {
public:
    static constexpr std::chrono::milliseconds selectAllPause { 80 };
    static constexpr double copyTimeoutSeconds = 0.3;

    SelectionHelper(Workspace &workspace, AccessibilityClient &client)
        : m_workspace(workspace)
        , m_client(client)
    {
    }
    SelectionHelper(Workspace &workspace, AccessibilityClient &client, PasteEngine &engine, Clock &clock)
        : m_workspace(workspace)
        , m_client(client)
        , m_engine(&engine)
        , m_clock(&clock)
    {
    }

    // The focused window and element of the frontmost application; none without accessibility.
    AccessibilityClient::ApplicationFocus frontmostFocus();
    // Not tested for editability here.
    std::optional<AccessibilityElement> systemFocusedElement();
    // Absent for a caret without a selection, an empty or unreadable selection, and always
    // for a password field, whatever the toolkit reports of its selection.
    std::optional<QString> selectedTextOfFocusedElement();

    // The value's slice at a UTF-16 range when the range lies inside it, else the selected text.
    std::optional<QString> selectionText(const AccessibilityElement &element, qint64 location, qint64 length);
    // A plain capture of a non-empty readable selection; never of a password field.
    std::optional<QuickFixCapture> existingSelectionCapture();
    // The copy's rich form or plain text when a non-blank copy arrives, else the fallback.
    QCoro::Task<std::pair<QString, QuickFixTextFormat>> selectionTextPreferringCopy(QString fallback);

    // Without a paste engine nothing is captured or replaced.
    QCoro::Task<std::optional<QuickFixCapture>> captureQuickFixTarget() override;
    // Pastes only while the captured element (and, for a selection, its range) still has the
    // focus in the same process.
    QCoro::Task<bool> replaceQuickFixText(QString text, QuickFixCapture capture) override;

private:
    bool targetUnchanged(const QuickFixCapture &capture);

    Workspace &m_workspace;
    AccessibilityClient &m_client;
    PasteEngine *m_engine = nullptr;
    Clock *m_clock = nullptr;
};

} // namespace lirwen

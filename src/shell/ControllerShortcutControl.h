#pragma once

#include "account/GlobalShortcutControl.h"
#include "dictation/RecordingPanelViewModel.h"

namespace lirwen {

// The session controller's shortcut switch as the authorization manager turns it.
class ControllerShortcutControl final : public GlobalShortcutControl {
public:
    explicit ControllerShortcutControl(RecordingPanelViewModel &controller)
        : m_controller(controller)
    {
    }

    bool shortcutsEnabled() const override { return m_controller.shortcutsEnabled(); }
    void setShortcutsEnabled(bool enabled) override { m_controller.setShortcutsEnabled(enabled); }
    void installShortcutHandlers() override { m_controller.installShortcutHandlers(); }
    void disableShortcuts() override { m_controller.disableShortcuts(); }

private:
    RecordingPanelViewModel &m_controller;
};

} // namespace lirwen

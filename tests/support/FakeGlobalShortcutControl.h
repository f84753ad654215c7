#pragma once

#include "account/GlobalShortcutControl.h"

#include <functional>

namespace lirwen::test {

// The session controller's shortcut switch, counting each installation and removal.
class FakeGlobalShortcutControl final : public GlobalShortcutControl {
public:
    bool shortcutsEnabled() const override { return m_enabled; }
    void setShortcutsEnabled(bool enabled) override { m_enabled = enabled; }
    void installShortcutHandlers() override
    {
        ++installs;
        if (onInstall)
            onInstall();
    }
    void disableShortcuts() override
    {
        if (!m_enabled)
            return;
        ++removals;
        m_enabled = false;
    }

    std::function<void()> onInstall; // called inside each installation
    int installs = 0;
    int removals = 0;

private:
    bool m_enabled = false;
};

} // namespace lirwen::test

#pragma once

#include "account/GlobalShortcutControl.h"

namespace lirwen::test {

// The session controller's shortcut switch, counting each installation and removal.
class FakeGlobalShortcutControl final : public GlobalShortcutControl {
public:
    bool shortcutsEnabled() const override { return m_enabled; }
    void setShortcutsEnabled(bool enabled) override { m_enabled = enabled; }
    void installShortcutHandlers() override { ++installs; }
    void disableShortcuts() override
    {
        if (!m_enabled)
            return;
        ++removals;
        m_enabled = false;
    }

    int installs = 0;
    int removals = 0;

private:
    bool m_enabled = false;
};

} // namespace lirwen::test

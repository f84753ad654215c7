#pragma once

#include "app/SoftwareUpdateChecking.h"

namespace lirwen {

// Records the checks asked for; the availability is set by the test.
class FakeSoftwareUpdateChecking final : public SoftwareUpdateChecking {
    Q_OBJECT

public:
    using SoftwareUpdateChecking::SoftwareUpdateChecking;

    bool isUpdateAvailable() const override { return m_available; }
    bool canCheckForUpdates() const override { return hasFeed; }
    void checkForUpdates() override { ++checkCount; }

    void setUpdateAvailable(bool available)
    {
        if (m_available == available)
            return;
        m_available = available;
        emit isUpdateAvailableChanged();
    }

    int checkCount = 0;
    bool hasFeed = true;

private:
    bool m_available = false;
};

} // namespace lirwen

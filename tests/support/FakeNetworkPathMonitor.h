#pragma once

#include "platform/NetworkPathMonitor.h"

namespace lirwen::test {

// A path monitor whose updates the test delivers, on the calling thread.
class FakeNetworkPathMonitor final : public NetworkPathMonitor {
public:
    void setPathUpdateHandler(UpdateHandler handler) override { m_handler = std::move(handler); }
    void start() override { ++m_starts; }

    void deliver(bool satisfied) const
    {
        if (m_handler)
            m_handler(satisfied);
    }
    int starts() const { return m_starts; }
    bool hasHandler() const { return bool(m_handler); }

private:
    UpdateHandler m_handler;
    int m_starts = 0;
};

} // namespace lirwen::test

#pragma once

#include <functional>

namespace lirwen {

// Watches whether the machine has a network path. Each update says whether the path is
// satisfied; the first comes soon after start(). Updates may arrive on any thread: a
// receiver that touches GUI objects hops there itself.
class NetworkPathMonitor {
public:
    using UpdateHandler = std::function<void(bool satisfied)>;

    virtual ~NetworkPathMonitor() = default;

    // Set before start(); replaces an earlier handler.
    virtual void setPathUpdateHandler(UpdateHandler handler) = 0;
    virtual void start() = 0;
};

} // namespace lirwen

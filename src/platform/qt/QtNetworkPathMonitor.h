#pragma once

#include "platform/NetworkPathMonitor.h"

#include <QNetworkInformation>
#include <QObject>

namespace lirwen {

// The path monitor over Qt's network information, loaded by the reachability feature (the
// default backend wants NetworkManager). Only a disconnected machine is unsatisfied: without
// a backend (as in CI) the status is unknown and counts as a path, like a local or site
// network and the internet. Updates arrive on the GUI thread.
class QtNetworkPathMonitor final : public QObject, public NetworkPathMonitor {
    Q_OBJECT
public:
    using QObject::QObject;

    void setPathUpdateHandler(UpdateHandler handler) override { m_handler = std::move(handler); }
    // Loads the backend once per process; the current status follows as the first update.
    void start() override;

    static bool isSatisfied(QNetworkInformation::Reachability reachability)
    {
        return reachability != QNetworkInformation::Reachability::Disconnected;
    }

private:
    void deliver(QNetworkInformation::Reachability reachability);

    UpdateHandler m_handler;
    bool m_started = false;
};

} // namespace lirwen

#include "platform/qt/QtNetworkPathMonitor.h"

#include "platform/Log.h"

namespace lirwen {

void QtNetworkPathMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        Log::debug("start()", QStringLiteral("No network information backend; the path counts as available"),
            LogCategory::network);
    QNetworkInformation *information = QNetworkInformation::instance();
    const auto reachability = information ? information->reachability() : QNetworkInformation::Reachability::Unknown;
    if (information)
        connect(information, &QNetworkInformation::reachabilityChanged, this, &QtNetworkPathMonitor::deliver);
    // The current path after this turn, as a monitor reports it once started.
    QMetaObject::invokeMethod(
        this, [this, reachability] { deliver(reachability); }, Qt::QueuedConnection);
}

void QtNetworkPathMonitor::deliver(QNetworkInformation::Reachability reachability)
{
    if (m_handler)
        m_handler(isSatisfied(reachability));
}

} // namespace lirwen

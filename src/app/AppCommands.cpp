#include "app/AppCommands.h"

#include "platform/NotificationCenter.h"

namespace lirwen {

AppCommands::AppCommands(
    NotificationCenter &center, std::function<void()> showMainWindow, SoftwareUpdateChecking &updater, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_showMainWindow(std::move(showMainWindow))
    , m_updater(updater)
{
}

void AppCommands::openSettings()
{
    if (m_showMainWindow)
        m_showMainWindow();
    m_center.post(Notifications::openSettings);
}

void AppCommands::checkForUpdates()
{
    m_updater.checkForUpdates();
}

} // namespace lirwen

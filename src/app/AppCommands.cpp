#include "app/AppCommands.h"

#include "platform/NotificationCenter.h"

namespace lirwen {

AppCommands::AppCommands(NotificationCenter &center, std::function<void()> showMainWindow, QObject *parent)
    : QObject(parent)
    , m_center(center)
    , m_showMainWindow(std::move(showMainWindow))
{
}

void AppCommands::setUpdater(SoftwareUpdateChecking *updater)
{
    m_updater = updater;
}

void AppCommands::openSettings()
{
    if (m_showMainWindow)
        m_showMainWindow();
    m_center.post(Notifications::openSettings);
}

void AppCommands::checkForUpdates()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

} // namespace lirwen

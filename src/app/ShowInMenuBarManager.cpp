#include "app/ShowInMenuBarManager.h"

#include "platform/UserDefaults.h"

namespace lirwen {

ShowInMenuBarManager::ShowInMenuBarManager(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_showInMenuBar(defaults.contains(key) ? defaults.boolReading(key) : true)
{
}

void ShowInMenuBarManager::setShowInMenuBar(bool show)
{
    const bool changed = m_showInMenuBar != show;
    m_showInMenuBar = show;
    m_defaults.set(key, show);
    if (changed)
        emit showInMenuBarChanged();
}

} // namespace lirwen

#include "app/ShowInDockManager.h"

#include "platform/ActivationPolicy.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace lirwen {

ShowInDockManager::ShowInDockManager(UserDefaults &defaults, ActivationPolicy &policy, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_policy(policy)
    , m_showInDock(defaults.contains(key) ? defaults.boolReading(key) : true)
{
}

void ShowInDockManager::setShowInDock(bool show)
{
    const bool changed = m_showInDock != show;
    m_showInDock = show;
    m_defaults.set(key, show);
    if (changed)
        emit showInDockChanged();
}

void ShowInDockManager::applyActivationPolicy()
{
    const auto wanted = m_showInDock ? ActivationPolicy::Policy::Regular : ActivationPolicy::Policy::Accessory;
    if (m_policy.activationPolicy() == wanted)
        return;
    const bool wasActive = m_policy.isActive();
    const QPointer<QWindow> keyWindow = m_policy.keyWindow();
    if (!m_policy.setActivationPolicy(wanted) || !wasActive)
        return;
    m_policy.activate(keyWindow);
    // Once more after this turn of the event loop: the desktop may take the focus away while it
    // rebuilds the taskbar entry.
    ActivationPolicy *policy = &m_policy;
    QTimer::singleShot(0, this, [policy, keyWindow] { policy->activate(keyWindow); });
}

} // namespace lirwen

#include "onboarding/ShortcutSetupViewModel.h"

#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutName.h"
#include "shortcuts/ShortcutViewModel.h"
#include "shortcuts/ShortcutViews.h"

#include <QPointer>

namespace lirwen {

ShortcutSetupViewModel::ShortcutSetupViewModel(ShortcutEventMonitor &monitor, ShortcutViews &views, QObject *parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_views(views)
    , m_shortcutView(views.boundShortcut(ShortcutName::dictation().rawValue, this))
{
    m_shortcutView->setInteractive(true);
}

ShortcutSetupViewModel::~ShortcutSetupViewModel()
{
    disappeared();
}

void ShortcutSetupViewModel::setShortcutChangePresented(bool presented)
{
    if (m_changePresented == presented)
        return;
    m_changePresented = presented;
    // Dark until the next key after the modal opens or closes.
    setPressed({}, {});
    emit shortcutChangePresentedChanged();
}

QVariantMap ShortcutSetupViewModel::recommendedCap() const
{
    return m_views.modifierCap(rawValue(ModifierKey::RightOption));
}

QStringList ShortcutSetupViewModel::recommendationWords() const
{
    return QStringLiteral("key at the bottom right of the keyboard.").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool ShortcutSetupViewModel::isRecorderListening() const
{
    return m_monitor.hasRecorderHandler();
}

void ShortcutSetupViewModel::appeared()
{
    m_monitor.setKeyStateObserver([self = QPointer(this)](const ShortcutKeyEvent &) {
        if (!self || self->m_changePresented)
            return;
        self->setPressed(self->m_monitor.pressedModifiers(), self->m_monitor.pressedKeys());
    });
    m_observing = true;
    m_monitor.startTap();
}

void ShortcutSetupViewModel::disappeared()
{
    if (!m_observing)
        return;
    m_observing = false;
    m_monitor.clearKeyStateObserver();
    // The global shortcuts keep the tap once they run.
    if (!m_monitor.hasEventHandler())
        m_monitor.tearDownTap();
    setPressed({}, {});
}

void ShortcutSetupViewModel::setPressed(const ModifierSet &modifiers, const std::set<qint64> &keys)
{
    m_pressedModifiers = modifiers;
    m_pressedKeys = keys;
    m_shortcutView->setPressed(modifiers, keys);
}

} // namespace lirwen

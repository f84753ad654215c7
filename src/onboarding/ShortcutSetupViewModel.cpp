#include "onboarding/ShortcutSetupViewModel.h"

#include "platform/KeyboardLayout.h"
#include "platform/NotificationCenter.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutName.h"
#include "shortcuts/ShortcutStore.h"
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
    connect(&views.services().notifications, &NotificationCenter::posted, this, [this](const QString &name) {
        if (name == Notifications::keyboardLayoutDidChange)
            emit layoutChanged();
        if (name == Notifications::keyboardLayoutDidChange || name == Notifications::shortcutDidChange)
            updateAltGrNotice();
    });
    updateAltGrNotice();
}

void ShortcutSetupViewModel::updateAltGrNotice()
{
    ShortcutStore &store = m_views.services().store;
    QString notice;
    if (store.dictationTakesAltGr()) {
        notice = QStringLiteral("Right Alt is AltGr on this keyboard layout and types characters: choose another key "
                                "with \u201CNo, change shortcut\u201D.");
    } else if (m_views.services().layout.rightAltIsAltGr()) {
        // The recommendation moved off Right Alt: say why where it shows.
        const auto recommended = store.defaultShortcut(ShortcutName::dictation());
        if (recommended && store.load(ShortcutName::dictation()) == recommended)
            notice = QStringLiteral("Right Alt is AltGr on this keyboard layout and types characters, so Pelko "
                                    "recommends Right Ctrl.");
    }
    if (notice == m_altGrNotice)
        return;
    m_altGrNotice = notice;
    emit altGrNoticeChanged();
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
    const auto shortcut = m_views.services().store.defaultShortcut(ShortcutName::dictation());
    const QList<ModifierKey> modifiers = shortcut.value_or(Shortcut {}).orderedModifiers();
    return m_views.modifierCap(rawValue(modifiers.value(0, ModifierKey::RightOption)));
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

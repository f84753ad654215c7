#include "shortcuts/ShortcutViewModel.h"

#include "platform/NotificationCenter.h"
#include "shortcuts/ShortcutStore.h"

namespace lirwen {

ShortcutViewModel::ShortcutViewModel(const Shortcut &shortcut, const KeyboardLayout &layout, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
    , m_displayed(shortcut)
{
}

ShortcutViewModel::ShortcutViewModel(const ShortcutName &name, ShortcutStore &store, NotificationCenter &notifications,
    const KeyboardLayout &layout, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
    , m_store(&store)
    , m_name(name)
{
    const auto shortcut = store.load(name);
    if (!shortcut && !name.defaultShortcut)
        qFatal("%s", qPrintable(unboundNameMessage(name)));
    m_displayed = shortcut ? *shortcut : *name.defaultShortcut;
    connect(&notifications, &NotificationCenter::posted, this, [this](const QString &posted, const QVariantMap &info) {
        if (posted != Notifications::shortcutDidChange)
            return;
        const QVariant changed = info.value(QStringLiteral("shortcutName"));
        if (changed.typeId() == QMetaType::QString && changed.toString() == m_name->rawValue)
            reloadDisplayedShortcut();
    });
}

QString ShortcutViewModel::unboundNameMessage(const ShortcutName &name)
{
    return QStringLiteral("No shortcut set for name '") + name.rawValue
        + QStringLiteral("', and no defaultShortcut provided.");
}

QList<KeyCap> ShortcutViewModel::capList() const
{
    QList<KeyCap> caps;
    for (const ModifierKey modifier : m_displayed.orderedModifiers())
        caps << KeyCap::modifier(modifier);
    if (m_displayed.key)
        caps << KeyCap::key(m_displayed.key->rawValue, m_layout);
    return caps;
}

QVariantList ShortcutViewModel::caps() const
{
    QVariantList caps;
    for (const ModifierKey modifier : m_displayed.orderedModifiers())
        caps << KeyCap::modifier(modifier).toVariant(m_interactive && m_pressedModifiers.count(modifier));
    if (m_displayed.key)
        caps << KeyCap::key(m_displayed.key->rawValue, m_layout)
                    .toVariant(m_interactive && m_pressedKeys.count(m_displayed.key->rawValue));
    return caps;
}

void ShortcutViewModel::setDisplayed(const Shortcut &shortcut)
{
    if (shortcut == m_displayed)
        return;
    m_displayed = shortcut;
    emit capsChanged();
}

void ShortcutViewModel::setShortcut(const Shortcut &shortcut)
{
    if (!m_name)
        setDisplayed(shortcut);
}

void ShortcutViewModel::setInteractive(bool interactive)
{
    if (interactive == m_interactive)
        return;
    m_interactive = interactive;
    emit capsChanged();
}

void ShortcutViewModel::setPressed(const ModifierSet &modifiers, const std::set<qint64> &keys)
{
    if (modifiers == m_pressedModifiers && keys == m_pressedKeys)
        return;
    m_pressedModifiers = modifiers;
    m_pressedKeys = keys;
    if (m_interactive)
        emit capsChanged();
}

void ShortcutViewModel::reloadDisplayedShortcut()
{
    if (!m_name)
        return;
    auto shortcut = m_store->load(*m_name);
    if (!shortcut)
        shortcut = m_name->defaultShortcut;
    if (shortcut)
        setDisplayed(*shortcut);
}

} // namespace lirwen

#pragma once

#include "shortcuts/KeyCap.h"
#include "shortcuts/Shortcut.h"
#include "shortcuts/ShortcutName.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <set>

namespace lirwen {

class NotificationCenter;
class ShortcutStore;

// The shortcut a ShortcutView draws and its caps, modifiers in display order then the key.
// Unbound, it draws the shortcut its host gives; bound to a name, it follows that name's
// stored shortcut on every "shortcutDidChange" for the name. Caps light up for held keys only
// while interactive.
class ShortcutViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its host's view model with the keyboard layout and the shortcut store")
    Q_PROPERTY(QVariantList caps READ caps NOTIFY capsChanged)
    Q_PROPERTY(bool interactive READ interactive NOTIFY capsChanged)
public:
    ShortcutViewModel(const Shortcut &shortcut, const KeyboardLayout &layout, QObject *parent = nullptr);
    // Binding a name with neither a stored nor a default shortcut is a programming error.
    ShortcutViewModel(const ShortcutName &name, ShortcutStore &store, NotificationCenter &notifications,
        const KeyboardLayout &layout, QObject *parent = nullptr);

    static QString unboundNameMessage(const ShortcutName &name);

    const Shortcut &displayedShortcut() const { return m_displayed; }
    bool isBound() const { return m_name.has_value(); }
    QVariantList caps() const;
    QList<KeyCap> capList() const;
    bool interactive() const { return m_interactive; }

    // The host's shortcut changed; a bound view keeps its name's.
    void setShortcut(const Shortcut &shortcut);
    void setInteractive(bool interactive);
    void setPressed(const ModifierSet &modifiers, const std::set<qint64> &keys);

    // The view came on screen.
    Q_INVOKABLE void reloadDisplayedShortcut();

signals:
    void capsChanged();

private:
    void setDisplayed(const Shortcut &shortcut);

    const KeyboardLayout &m_layout;
    ShortcutStore *m_store = nullptr;
    std::optional<ShortcutName> m_name;
    Shortcut m_displayed;
    bool m_interactive = false;
    ModifierSet m_pressedModifiers;
    std::set<qint64> m_pressedKeys;
};

} // namespace lirwen

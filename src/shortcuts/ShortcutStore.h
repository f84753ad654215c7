#pragma once

#include "platform/KeyboardLayout.h"
#include "shortcuts/ShortcutName.h"

#include <QHash>
#include <QMetaObject>

namespace lirwen {

class NotificationCenter;
class UserDefaults;

// The stored shortcuts: the JSON form of each under "shortcut." + name in the user defaults,
// with a cache in front so that loads on every key event decode nothing. Every save and reset
// posts "shortcutDidChange" with {"shortcutName": name}. Use it from the main thread only.
// The program has one, made by the composition root; its cache lives as long as it does.
// The dictation default follows the keyboard layout: Right Ctrl where Right Alt is AltGr, and
// a layout change that moves it posts "shortcutDidChange" for a dictation shortcut not stored.
class ShortcutStore {
public:
    ShortcutStore(UserDefaults &defaults, NotificationCenter &notifications,
        const KeyboardLayout &layout = UnavailableKeyboardLayout::shared());
    ~ShortcutStore();
    ShortcutStore(const ShortcutStore &) = delete;
    ShortcutStore &operator=(const ShortcutStore &) = delete;

    static inline const QString legacyDictationKey = QStringLiteral("shortcut.pushToTalk");

    // The effective shortcut: stored, else the name's default (or the derived quick-fix one).
    std::optional<Shortcut> load(const ShortcutName &name);
    // The name's default on this keyboard layout.
    std::optional<Shortcut> defaultShortcut(const ShortcutName &name) const;
    // Something is stored under the name (readable or not), so a layout change leaves it alone.
    bool isStored(const ShortcutName &name) const;
    // The dictation shortcut in force holds Right Alt where the layout makes it AltGr.
    bool dictationTakesAltGr();
    void save(const Shortcut &shortcut, const ShortcutName &name);
    void resetToDefault(const ShortcutName &name);
    // Right Shift alone when dictation is on right-side modifiers only, else Left Shift alone.
    Shortcut defaultQuickFix();
    // The assistant and open-chat shortcuts that pair with the current dictation shortcut.
    void applyRecommendedRelatedShortcuts();
    // Both are in force already: storing the recommendation would change nothing.
    bool relatedShortcutsAreRecommended();
    void postShortcutDidChange(const QString &rawValue);

private:
    struct RelatedShortcuts {
        Shortcut assistantMode;
        Shortcut openChat;
    };
    RelatedShortcuts recommendedRelatedShortcuts();
    void moveLegacyDictationShortcut();

    UserDefaults &m_defaults;
    NotificationCenter &m_notifications;
    const KeyboardLayout &m_layout;
    QMetaObject::Connection m_layoutWatch;
    bool m_defaultFollowsAltGr = false; // the layout's answer when the default was last announced
    QHash<QString, Shortcut> m_cache;
    QHash<QString, QByteArray> m_reportedBadData; // logged once each, not on every key event
};

} // namespace lirwen

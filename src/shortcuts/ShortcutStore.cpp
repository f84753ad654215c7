#include "shortcuts/ShortcutStore.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutDecodingError.h"

#include <utility>

namespace lirwen {

ShortcutStore::ShortcutStore(UserDefaults &defaults, NotificationCenter &notifications, const KeyboardLayout &layout)
    : m_defaults(defaults)
    , m_notifications(notifications)
    , m_layout(layout)
{
    m_defaultFollowsAltGr = m_layout.rightAltIsAltGr();
    m_layoutWatch = QObject::connect(&notifications, &NotificationCenter::posted, [this](const QString &name) {
        if (name != Notifications::keyboardLayoutDidChange)
            return;
        // Only a dictation shortcut that comes from the default moves with the layout (a stored
        // one that loaded is in the cache), and only when the default itself moves: the server
        // announces a new keyboard when keys start coming from another device, and a shortcut
        // announced anew while it is held loses its release.
        const bool altGr = m_layout.rightAltIsAltGr();
        if (altGr == std::exchange(m_defaultFollowsAltGr, altGr))
            return;
        if (!m_cache.contains(ShortcutName::dictation().rawValue))
            postShortcutDidChange(ShortcutName::dictation().rawValue);
    });
}

ShortcutStore::~ShortcutStore()
{
    QObject::disconnect(m_layoutWatch);
}

bool ShortcutStore::dictationTakesAltGr()
{
    const auto dictation = load(ShortcutName::dictation());
    return dictation && dictation->modifiers.count(ModifierKey::RightOption) && m_layout.rightAltIsAltGr();
}

bool ShortcutStore::isStored(const ShortcutName &name) const
{
    return m_defaults.contains(name.storageKey());
}

std::optional<Shortcut> ShortcutStore::defaultShortcut(const ShortcutName &name) const
{
    if (name.rawValue == ShortcutName::dictation().rawValue && m_layout.rightAltIsAltGr())
        return Shortcut { std::nullopt, { ModifierKey::RightControl } };
    return name.defaultShortcut;
}

void ShortcutStore::moveLegacyDictationShortcut()
{
    const QVariant legacy = m_defaults.object(legacyDictationKey);
    if (!legacy.isValid())
        return;
    const QString key = ShortcutName::dictation().storageKey();
    if (!m_defaults.contains(key))
        m_defaults.set(key, legacy);
    m_defaults.remove(legacyDictationKey);
}

std::optional<Shortcut> ShortcutStore::load(const ShortcutName &name)
{
    if (name.rawValue == ShortcutName::dictation().rawValue)
        moveLegacyDictationShortcut();
    const auto cached = m_cache.constFind(name.rawValue);
    if (cached != m_cache.constEnd())
        return *cached;

    const QString key = name.storageKey();
    if (m_defaults.contains(key)) {
        const auto data = m_defaults.dataValue(key);
        QString problem;
        try {
            if (!data)
                throw ShortcutDecodingError(ShortcutDecodingError::Kind::TypeMismatch);
            const Shortcut shortcut = Shortcut::fromJson(*data);
            m_cache.insert(name.rawValue, shortcut);
            m_reportedBadData.remove(name.rawValue);
            return shortcut;
        } catch (const ShortcutDecodingError &error) {
            problem = QString::fromUtf8(error.what());
        }
        // Left stored as it is: only a new recording or a reset replaces it.
        const QByteArray bad = data.value_or(QByteArray());
        const auto reported = m_reportedBadData.constFind(name.rawValue);
        if (reported == m_reportedBadData.constEnd() || *reported != bad) {
            m_reportedBadData.insert(name.rawValue, bad);
            Log::error("load(for:)", QStringLiteral("Stored shortcut could not be read; using the default"),
                LogCategory::system, { { QStringLiteral("key"), key }, { QStringLiteral("error"), problem } });
        }
    }

    if (name.rawValue == ShortcutName::quickFix().rawValue)
        return defaultQuickFix(); // not cached: it follows the dictation shortcut
    if (name.rawValue == ShortcutName::dictation().rawValue)
        return defaultShortcut(name); // not cached: it follows the layout
    if (name.defaultShortcut) {
        m_cache.insert(name.rawValue, *name.defaultShortcut);
        return name.defaultShortcut;
    }
    return std::nullopt;
}

void ShortcutStore::save(const Shortcut &shortcut, const ShortcutName &name)
{
    m_defaults.set(name.storageKey(), shortcut.toJson());
    m_cache.insert(name.rawValue, shortcut);
    postShortcutDidChange(name.rawValue);
}

void ShortcutStore::resetToDefault(const ShortcutName &name)
{
    const bool keepsBuiltInDefault
        = name.rawValue == ShortcutName::assistantMode().rawValue || name.rawValue == ShortcutName::openChat().rawValue;
    if (!keepsBuiltInDefault) {
        if (const auto shortcut = defaultShortcut(name)) {
            save(*shortcut, name);
            return;
        }
    }
    m_defaults.remove(name.storageKey());
    m_cache.remove(name.rawValue);
    postShortcutDidChange(name.rawValue);
}

Shortcut ShortcutStore::defaultQuickFix()
{
    const ModifierSet modifiers = load(ShortcutName::dictation()).value_or(Shortcut()).modifiers;
    if (!modifiers.empty() && Shortcut::usesOnlyRightSideModifiers(modifiers))
        return Shortcut { std::nullopt, { ModifierKey::RightShift } };
    return Shortcut { std::nullopt, { ModifierKey::LeftShift } };
}

ShortcutStore::RelatedShortcuts ShortcutStore::recommendedRelatedShortcuts()
{
    const auto dictation = load(ShortcutName::dictation());
    const bool onFn = dictation && !dictation->key && dictation->modifiers == ModifierSet { ModifierKey::Function };
    if (onFn)
        return { Shortcut { std::nullopt, { ModifierKey::Function, ModifierKey::LeftControl } },
            Shortcut { std::nullopt, { ModifierKey::LeftControl } } };
    return { Shortcut { std::nullopt, { ModifierKey::RightOption, ModifierKey::RightCommand } },
        Shortcut { std::nullopt, { ModifierKey::RightCommand } } };
}

void ShortcutStore::applyRecommendedRelatedShortcuts()
{
    const RelatedShortcuts recommended = recommendedRelatedShortcuts();
    save(recommended.assistantMode, ShortcutName::assistantMode());
    save(recommended.openChat, ShortcutName::openChat());
}

bool ShortcutStore::relatedShortcutsAreRecommended()
{
    const RelatedShortcuts recommended = recommendedRelatedShortcuts();
    return load(ShortcutName::assistantMode()) == recommended.assistantMode
        && load(ShortcutName::openChat()) == recommended.openChat;
}

void ShortcutStore::postShortcutDidChange(const QString &rawValue)
{
    m_notifications.post(Notifications::shortcutDidChange, { { QStringLiteral("shortcutName"), rawValue } });
}

} // namespace lirwen

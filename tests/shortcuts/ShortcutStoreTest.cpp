#include "shortcuts/ShortcutStore.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutBindings.h"
#include "support/FakeKeyboardLayout.h"
#include "support/QtPrinters.h"
#include "support/RecordingSystemLog.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using M = ModifierKey;
using Activation = ShortcutActivationBinding::Activation;

namespace {

Shortcut shortcut(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return Shortcut { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) };
}

class ShortcutStoreTest : public ::testing::Test {
protected:
    UserDefaults m_defaults;
    NotificationCenter m_notifications;
    ShortcutStore m_store { m_defaults, m_notifications };
    QSignalSpy m_posted { &m_notifications, &NotificationCenter::posted };

    // The names of every "shortcutDidChange" posted so far.
    QStringList changedNames() const
    {
        QStringList out;
        for (const auto &args : m_posted) {
            EXPECT_EQ(args[0].toString(), QStringLiteral("shortcutDidChange"));
            out << args[1].toMap().value(QStringLiteral("shortcutName")).toString();
        }
        return out;
    }
    QByteArray stored(const ShortcutName &name) const
    {
        return m_defaults.dataValue(name.storageKey()).value_or("<none>");
    }
};

} // namespace

TEST_F(ShortcutStoreTest, FreshInstallLoadsTheDefaultsAndWritesNothing)
{
    EXPECT_EQ(m_store.load(ShortcutName::dictation()), shortcut({ M::RightOption }));
    EXPECT_EQ(m_store.load(ShortcutName::assistantMode()), shortcut({ M::RightOption, M::RightCommand }));
    EXPECT_EQ(m_store.load(ShortcutName::openChat()), shortcut({ M::RightCommand }));
    EXPECT_EQ(m_store.load(ShortcutName::quickFix()), shortcut({ M::RightShift }));
    EXPECT_EQ(m_store.load(ShortcutName::showLastQuickFix()), std::nullopt);
    EXPECT_TRUE(m_defaults.keys().isEmpty());
    EXPECT_EQ(m_posted.count(), 0);
}

TEST_F(ShortcutStoreTest, NamesAndStorageKeys)
{
    QStringList keys;
    for (const ShortcutName &name : ShortcutName::allCases()) {
        keys << name.storageKey();
        EXPECT_EQ(ShortcutName::fromRawValue(name.rawValue), name);
    }
    EXPECT_EQ(keys,
        (QStringList { "shortcut.dictation", "shortcut.assistantMode", "shortcut.openChat", "shortcut.quickFix",
            "shortcut.showLastQuickFix" }));
    EXPECT_FALSE(ShortcutName::fromRawValue(QStringLiteral("pushToTalk")));
}

TEST_F(ShortcutStoreTest, SaveStoresTheJsonCachesAndNotifies)
{
    m_store.save(shortcut({ M::LeftCommand, M::LeftShift }, 1), ShortcutName::showLastQuickFix());
    EXPECT_EQ(stored(ShortcutName::showLastQuickFix()),
        QByteArray(R"({"key":{"rawValue":1},"modifiers":[{"leftCommand":{}},{"leftShift":{}}]})"));
    EXPECT_EQ(changedNames(), QStringList { "showLastQuickFix" });
    // Answered from the cache: the stored value changing underneath does not matter.
    m_defaults.set(ShortcutName::showLastQuickFix().storageKey(), QByteArray("garbage"));
    EXPECT_EQ(m_store.load(ShortcutName::showLastQuickFix()), shortcut({ M::LeftCommand, M::LeftShift }, 1));
    // A second store (a restart) reads what was stored.
    m_store.save(shortcut({ M::Function }), ShortcutName::dictation());
    ShortcutStore restarted(m_defaults, m_notifications);
    EXPECT_EQ(restarted.load(ShortcutName::dictation()), shortcut({ M::Function }));
}

TEST_F(ShortcutStoreTest, QuickFixDefaultFollowsTheDictationShortcut)
{
    const std::pair<Shortcut, Shortcut> cases[] = {
        { shortcut({ M::Function }), shortcut({ M::LeftShift }) },
        { shortcut({ M::RightCommand }, 1), shortcut({ M::RightShift }) },
        { shortcut({ M::RightOption, M::RightCommand }), shortcut({ M::RightShift }) },
        { shortcut({ M::RightOption, M::LeftShift }), shortcut({ M::LeftShift }) },
        { shortcut({}, 96), shortcut({ M::LeftShift }) }, // no modifier at all
    };
    for (const auto &[dictation, quickFix] : cases) {
        m_store.save(dictation, ShortcutName::dictation());
        EXPECT_EQ(m_store.load(ShortcutName::quickFix()), quickFix) << dictation.displayString().toStdString();
        EXPECT_EQ(m_store.defaultQuickFix(), quickFix);
    }
    EXPECT_FALSE(m_defaults.contains(ShortcutName::quickFix().storageKey()));
}

TEST_F(ShortcutStoreTest, LegacyKeyMovesToDictation)
{
    const QByteArray legacy = shortcut({ M::Function }).toJson();
    m_defaults.set(ShortcutStore::legacyDictationKey, legacy);
    EXPECT_EQ(m_store.load(ShortcutName::dictation()), shortcut({ M::Function }));
    EXPECT_EQ(stored(ShortcutName::dictation()), legacy);
    EXPECT_FALSE(m_defaults.contains(ShortcutStore::legacyDictationKey));
    EXPECT_EQ(m_posted.count(), 0);
}

TEST_F(ShortcutStoreTest, LegacyKeyIsDroppedWhenDictationIsStored)
{
    const QByteArray current = shortcut({ M::RightCommand }).toJson();
    m_defaults.set(ShortcutName::dictation().storageKey(), current);
    m_defaults.set(ShortcutStore::legacyDictationKey, shortcut({ M::Function }).toJson());
    EXPECT_EQ(m_store.load(ShortcutName::dictation()), shortcut({ M::RightCommand }));
    EXPECT_EQ(stored(ShortcutName::dictation()), current);
    EXPECT_FALSE(m_defaults.contains(ShortcutStore::legacyDictationKey));

    // The move runs on every dictation load, even when the cache answers.
    m_defaults.set(ShortcutStore::legacyDictationKey, shortcut({ M::Function }).toJson());
    m_store.load(ShortcutName::dictation());
    EXPECT_FALSE(m_defaults.contains(ShortcutStore::legacyDictationKey));
}

TEST_F(ShortcutStoreTest, ResetStoresTheDictationDefaultAndRemovesTheOthers)
{
    for (const ShortcutName &name : ShortcutName::allCases())
        m_store.save(shortcut({ M::CapsLock }), name);
    m_posted.clear();

    m_store.resetToDefault(ShortcutName::dictation());
    EXPECT_EQ(stored(ShortcutName::dictation()), QByteArray(R"({"modifiers":[{"rightOption":{}}]})"));
    for (const ShortcutName &name : { ShortcutName::assistantMode(), ShortcutName::openChat(), ShortcutName::quickFix(),
             ShortcutName::showLastQuickFix() }) {
        m_store.resetToDefault(name);
        EXPECT_FALSE(m_defaults.contains(name.storageKey())) << name.rawValue.toStdString();
    }
    EXPECT_EQ(
        changedNames(), (QStringList { "dictation", "assistantMode", "openChat", "quickFix", "showLastQuickFix" }));
    EXPECT_EQ(m_store.load(ShortcutName::dictation()), shortcut({ M::RightOption }));
    EXPECT_EQ(m_store.load(ShortcutName::assistantMode()), shortcut({ M::RightOption, M::RightCommand }));
    EXPECT_EQ(m_store.load(ShortcutName::openChat()), shortcut({ M::RightCommand }));
    EXPECT_EQ(m_store.load(ShortcutName::quickFix()), shortcut({ M::RightShift }));
    EXPECT_EQ(m_store.load(ShortcutName::showLastQuickFix()), std::nullopt);
}

TEST_F(ShortcutStoreTest, WhereRightAltIsAltGrTheDictationDefaultIsRightCtrl)
{
    test::FakeKeyboardLayout layout;
    layout.altGr = true;
    ShortcutStore store(m_defaults, m_notifications, layout);
    EXPECT_EQ(store.load(ShortcutName::dictation()), shortcut({ M::RightControl }));
    EXPECT_EQ(store.defaultShortcut(ShortcutName::dictation()), shortcut({ M::RightControl }));
    EXPECT_EQ(store.load(ShortcutName::quickFix()), shortcut({ M::RightShift })); // still right-side only
    EXPECT_FALSE(store.dictationTakesAltGr());
    EXPECT_TRUE(m_defaults.keys().isEmpty());
    // A stored Right Alt loads as it is, and says it takes AltGr.
    store.save(shortcut({ M::RightOption }), ShortcutName::dictation());
    EXPECT_EQ(store.load(ShortcutName::dictation()), shortcut({ M::RightOption }));
    EXPECT_TRUE(store.dictationTakesAltGr());
    store.resetToDefault(ShortcutName::dictation());
    EXPECT_EQ(stored(ShortcutName::dictation()), QByteArray(R"({"modifiers":[{"rightControl":{}}]})"));
    // An unreadable stored value falls back to the layout's default too.
    test::RecordingSystemLog log;
    m_defaults.set(ShortcutName::dictation().storageKey(), QByteArray("{"));
    ShortcutStore restarted(m_defaults, m_notifications, layout);
    EXPECT_EQ(restarted.load(ShortcutName::dictation()), shortcut({ M::RightControl }));
    layout.altGr = false;
    EXPECT_EQ(restarted.load(ShortcutName::dictation()), shortcut({ M::RightOption }));
}

TEST_F(ShortcutStoreTest, UnreadableStoredValuesFallBackStayStoredAndAreLoggedOnce)
{
    test::RecordingSystemLog systemLog;
    // Dictation first: the quick-fix default loads it, and a loaded default is cached.
    const std::pair<ShortcutName, std::optional<Shortcut>> cases[] = {
        { ShortcutName::dictation(), shortcut({ M::RightOption }) },
        { ShortcutName::assistantMode(), shortcut({ M::RightOption, M::RightCommand }) },
        { ShortcutName::openChat(), shortcut({ M::RightCommand }) },
        { ShortcutName::quickFix(), shortcut({ M::RightShift }) },
        { ShortcutName::showLastQuickFix(), std::nullopt },
    };
    const QByteArray garbage(R"({"modifiers":[{"leftShift":{},"rightShift":{}}]})");
    for (const auto &[name, fallback] : cases) {
        m_defaults.set(name.storageKey(), garbage);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m_store.load(name), fallback) << name.rawValue.toStdString();
        EXPECT_EQ(stored(name), garbage);
    }
    // A value of another type than data counts as unreadable too.
    ShortcutStore other(m_defaults, m_notifications);
    m_defaults.set(ShortcutName::showLastQuickFix().storageKey(), QStringLiteral("{\"modifiers\":[]}"));
    EXPECT_EQ(other.load(ShortcutName::showLastQuickFix()), std::nullopt);

    int lines = 0;
    for (const auto &line : systemLog.lines())
        if (line.text.contains(QStringLiteral("Stored shortcut could not be read")))
            ++lines;
    EXPECT_EQ(lines, 6); // once per name and store, not once per load
    EXPECT_TRUE(systemLog.contains(QStringLiteral("Invalid number of keys found, expected one.")));
    EXPECT_TRUE(systemLog.contains(QStringLiteral("key=shortcut.assistantMode")));

    // A recording replaces the bad value.
    m_store.save(shortcut({ M::RightControl }), ShortcutName::assistantMode());
    EXPECT_EQ(stored(ShortcutName::assistantMode()), QByteArray(R"({"modifiers":[{"rightControl":{}}]})"));
}

TEST_F(ShortcutStoreTest, RecommendedRelatedShortcutsPairWithDictation)
{
    m_store.save(shortcut({ M::Function }), ShortcutName::dictation());
    m_posted.clear();
    m_store.applyRecommendedRelatedShortcuts();
    EXPECT_EQ(m_store.load(ShortcutName::assistantMode()), shortcut({ M::Function, M::LeftControl }));
    EXPECT_EQ(m_store.load(ShortcutName::openChat()), shortcut({ M::LeftControl }));
    EXPECT_EQ(changedNames(), (QStringList { "assistantMode", "openChat" }));

    for (const Shortcut &dictation :
        { shortcut({ M::Function }, 0), shortcut({ M::Function, M::LeftShift }), shortcut({ M::RightOption }) }) {
        m_store.save(dictation, ShortcutName::dictation());
        m_store.applyRecommendedRelatedShortcuts();
        EXPECT_EQ(m_store.load(ShortcutName::assistantMode()), shortcut({ M::RightOption, M::RightCommand }));
        EXPECT_EQ(m_store.load(ShortcutName::openChat()), shortcut({ M::RightCommand }));
    }
}

namespace {

// Modifier-only bindings: dictation, assistant, open chat (double tap), quick fix (double tap).
ShortcutBindings modifierBindings(
    ModifierSet dictation, ModifierSet assistant, ModifierSet openChat, ModifierSet quickFix)
{
    ShortcutBindings b;
    b.dictationChord = ShortcutChord(shortcut(dictation));
    b.assistantChord = ShortcutChord(shortcut(assistant));
    b.openChatBinding = ShortcutActivationBinding { ShortcutChord(shortcut(openChat)), Activation::DoubleTap };
    b.quickFixBinding = ShortcutActivationBinding { ShortcutChord(shortcut(quickFix)), Activation::DoubleTap };
    return b;
}

} // namespace

TEST_F(ShortcutStoreTest, BindingsOfAFreshInstallAndOfTheFnPairing)
{
    EXPECT_EQ(ShortcutBindings::current(m_store),
        modifierBindings(
            { M::RightOption }, { M::RightOption, M::RightCommand }, { M::RightCommand }, { M::RightShift }));

    m_store.save(shortcut({ M::Function }), ShortcutName::dictation());
    m_store.applyRecommendedRelatedShortcuts();
    EXPECT_EQ(ShortcutBindings::current(m_store),
        modifierBindings({ M::Function }, { M::Function, M::LeftControl }, { M::LeftControl }, { M::LeftShift }));
}

TEST_F(ShortcutStoreTest, ActivationOfOpenChatAndQuickFixBindings)
{
    const struct {
        ShortcutName name;
        Shortcut stored;
        Activation activation;
    } cases[] = {
        { ShortcutName::openChat(), shortcut({ M::RightCommand }), Activation::DoubleTap },
        { ShortcutName::openChat(), shortcut({ M::LeftControl }), Activation::DoubleTap },
        { ShortcutName::openChat(), shortcut({ M::RightCommand, M::RightShift }), Activation::SinglePress },
        { ShortcutName::openChat(), shortcut({ M::RightCommand }, 1), Activation::SinglePress },
        { ShortcutName::openChat(), shortcut({ M::RightShift }), Activation::SinglePress },
        { ShortcutName::quickFix(), shortcut({ M::LeftShift }), Activation::DoubleTap },
        { ShortcutName::quickFix(), shortcut({ M::RightShift }), Activation::DoubleTap },
        { ShortcutName::quickFix(), shortcut({ M::RightShift }, 1), Activation::SinglePress },
        { ShortcutName::quickFix(), shortcut({ M::LeftShift, M::RightShift }), Activation::SinglePress },
        { ShortcutName::quickFix(), shortcut({ M::RightCommand }), Activation::SinglePress },
    };
    for (const auto &c : cases) {
        m_store.save(c.stored, c.name);
        const ShortcutBindings b = ShortcutBindings::current(m_store);
        const auto binding = c.name == ShortcutName::openChat() ? b.openChatBinding : b.quickFixBinding;
        ASSERT_TRUE(binding);
        EXPECT_EQ(binding->chord, ShortcutChord(c.stored));
        EXPECT_EQ(binding->activation, c.activation) << c.stored.displayString().toStdString();
    }
    m_store.save(shortcut({ M::CapsLock }), ShortcutName::showLastQuickFix());
    EXPECT_EQ(ShortcutBindings::current(m_store).showLastQuickFixChord, ShortcutChord(shortcut({ M::CapsLock })));
}

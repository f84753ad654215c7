#include "shortcuts/ShortcutViewModel.h"

#include "snapshots/ShortcutViewRig.h"
#include "support/snapshot/ImageChecks.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using M = ModifierKey;

namespace {

Shortcut keys(ModifierSet modifiers, std::optional<qint64> key = std::nullopt)
{
    return { key ? std::optional<Key>(Key { *key }) : std::nullopt, std::move(modifiers) };
}

QStringList capIds(const ShortcutViewModel &model)
{
    QStringList ids;
    for (const QVariant &cap : model.caps())
        ids << cap.toMap().value("id").toString();
    return ids;
}

QList<bool> lit(const ShortcutViewModel &model)
{
    QList<bool> out;
    for (const QVariant &cap : model.caps())
        out << cap.toMap().value("active").toBool();
    return out;
}

// Every modifier and special key as a PC keyboard names it: on its cap, and inside a shortcut
// text. Only Shift and Caps Lock carry a symbol, the arrows printed on those keys.
TEST(KeyCapTest, EveryModifierAndSpecialKeyByItsLinuxName)
{
    struct ModifierCase {
        ModifierKey key;
        const char *name, *symbol;
    };
    const ModifierCase modifiers[] = {
        { M::LeftOption, "Left Alt", "" },
        { M::RightOption, "Right Alt", "" },
        { M::LeftCommand, "Left Super", "" },
        { M::RightCommand, "Right Super", "" },
        { M::LeftShift, "Left Shift", "\u21E7" },
        { M::RightShift, "Right Shift", "\u21E7" },
        { M::LeftControl, "Left Ctrl", "" },
        { M::RightControl, "Right Ctrl", "" },
        { M::Function, "Fn", "" },
        { M::CapsLock, "Caps Lock", "\u21EA" },
    };
    ASSERT_EQ(std::size(modifiers), size_t(ModifierKeys::allCases().size()));
    for (const ModifierCase &c : modifiers) {
        const KeyCap cap = KeyCap::modifier(c.key);
        EXPECT_TRUE(cap.isModifier);
        EXPECT_EQ(cap.label, QString::fromUtf8(c.name)) << c.name;
        EXPECT_EQ(cap.symbol, QString::fromUtf8(c.symbol)) << c.name;
        EXPECT_EQ(ModifierKeys::displayName(c.key), QString::fromUtf8(c.name));
        EXPECT_EQ(keys({ c.key }).displayString(), QString::fromUtf8(c.name));
    }

    struct KeyCase {
        qint64 code;
        const char *label;
    };
    const KeyCase special[] = {
        { 36, "Return" },
        { 48, "Tab" },
        { 49, "Space" },
        { 51, "Backspace" },
        { 53, "Esc" },
        { 117, "Delete" },
        { 114, "Insert" },
        { 115, "Home" },
        { 119, "End" },
        { 116, "Page Up" },
        { 121, "Page Down" },
        { 123, "\u2190" },
        { 124, "\u2192" },
        { 125, "\u2193" },
        { 126, "\u2191" },
        { 71, "Num Lock" },
        { 76, "Keypad Enter" },
        { 67, "Keypad *" },
        { 122, "F1" },
        { 111, "F12" },
        { 105, "F13" },
        { 90, "F20" },
        { 72, "Volume Up" },
        { 73, "Volume Down" },
        { 74, "Mute" },
    };
    FakeKeyboardLayout layout({ { 36, QStringLiteral("\r") }, { 49, QStringLiteral(" ") } }); // never asked
    for (const KeyCase &c : special) {
        const KeyCap cap = KeyCap::key(c.code, layout);
        const QString label = QString::fromUtf8(c.label);
        EXPECT_FALSE(cap.isModifier);
        EXPECT_EQ(cap.label, label) << c.code;
        EXPECT_TRUE(cap.symbol.isEmpty());
        EXPECT_EQ(cap.isShort, label.size() == 1) << c.code;
        EXPECT_EQ(keys({ M::LeftControl }, c.code).displayString(layout), QStringLiteral("Left Ctrl + ") + label);
    }
    // The sides in display order, as the settings and the practice texts list them.
    EXPECT_EQ(keys({ M::RightOption, M::RightCommand }).displayString(), "Right Alt + Right Super");
    EXPECT_EQ(keys({ M::LeftCommand, M::LeftShift }, 1).displayString(), "Left Shift + Left Super + S");
}

TEST(ShortcutViewModelTest, ModifiersInDisplayOrderThenTheKey)
{
    FakeKeyboardLayout layout;
    ShortcutViewModel model(
        keys({ M::CapsLock, M::Function, M::RightCommand, M::LeftShift, M::LeftControl }, 36), layout);
    EXPECT_EQ(
        capIds(model), (QStringList { "leftControl", "leftShift", "rightCommand", "function", "capsLock", "36" }));
    EXPECT_TRUE(capIds(ShortcutViewModel(keys({}), layout)).isEmpty());
    EXPECT_EQ(capIds(ShortcutViewModel(keys({}, 96), layout)), QStringList { "96" });
}

TEST(ShortcutViewModelTest, CapsLightOnlyWhileInteractive)
{
    FakeKeyboardLayout layout;
    ShortcutViewModel model(keys({ M::RightOption, M::LeftShift }, 0), layout);
    model.setPressed({ M::RightOption }, { 0 });
    EXPECT_EQ(lit(model), (QList<bool> { false, false, false }));
    QSignalSpy changes(&model, &ShortcutViewModel::capsChanged);
    model.setInteractive(true);
    EXPECT_EQ(lit(model), (QList<bool> { true, false, true })); // leftShift, rightOption, A
    model.setPressed({ M::RightOption }, { 0 });
    EXPECT_EQ(changes.count(), 1);
}

TEST(ShortcutViewModelTest, AnUnboundViewDrawsItsHostsShortcutABoundOneItsNames)
{
    ShortcutViewRig rig;
    ShortcutViewModel unbound(keys({ M::RightOption }), rig.layout);
    unbound.setShortcut(keys({ M::LeftControl }));
    EXPECT_EQ(unbound.displayedShortcut(), keys({ M::LeftControl }));

    ShortcutViewModel bound(ShortcutName::dictation(), rig.store, rig.notifications, rig.layout);
    EXPECT_EQ(bound.displayedShortcut(), keys({ M::RightOption }));
    bound.setShortcut(keys({ M::LeftControl }));
    EXPECT_EQ(bound.displayedShortcut(), keys({ M::RightOption }));
    rig.store.save(keys({ M::Function }), ShortcutName::dictation());
    EXPECT_EQ(bound.displayedShortcut(), keys({ M::Function }));
    // Another name's change, and changes without a usable name, are not its own.
    QSignalSpy changes(&bound, &ShortcutViewModel::capsChanged);
    rig.store.save(keys({ M::LeftShift }), ShortcutName::assistantMode());
    rig.notifications.post(Notifications::shortcutDidChange);
    rig.notifications.post(Notifications::shortcutDidChange, { { "shortcutName", 5 } });
    EXPECT_EQ(changes.count(), 0);
    // Its stored value removed: the name's default.
    rig.store.resetToDefault(ShortcutName::dictation());
    EXPECT_EQ(bound.displayedShortcut(), keys({ M::RightOption }));
}

TEST(ShortcutViewModelDeathTest, ABoundNameWithoutAnyShortcutStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ShortcutViewRig rig;
            ShortcutViewModel bound(ShortcutName::showLastQuickFix(), rig.store, rig.notifications, rig.layout);
        },
        "No shortcut set for name 'showLastQuickFix', and no defaultShortcut provided.");
}

// One cap in the harness, with its geometry.
struct CapView {
    explicit CapView(const QVariantMap &properties)
    {
        loaded = snapshot.load(QStringLiteral("Lirwen.Shortcuts"), QStringLiteral("KeyCapView"), properties);
        snapshot.advance(200);
    }
    ViewSnapshot snapshot;
    bool loaded = false;
};

TEST(KeyCapViewTest, SizesFollowTheLabel)
{
    const QVariantMap regular { { "size", 0 } }, inlineSize { { "size", 1 } };
    const auto with = [](QVariantMap base, QVariantMap more) {
        base.insert(more);
        return base;
    };
    {
        CapView a(with(regular, { { "label", "A" }, { "isShort", true } }));
        ASSERT_TRUE(a.loaded) << a.snapshot.problemText().toStdString();
        EXPECT_EQ(a.snapshot.geometry("keyCap").width(), 48);
        EXPECT_GE(a.snapshot.geometry("keyCap").height(), 48);
        EXPECT_TRUE(a.snapshot.item("capLabel")->property("visible").toBool());
    }
    {
        CapView returnRegular(with(regular, { { "label", "Return" } }));
        const QRectF cap = returnRegular.snapshot.geometry("keyCap");
        const QRectF label = returnRegular.snapshot.geometry("capLabel");
        EXPECT_GE(cap.width(), 100);
        EXPECT_GE(label.left() - cap.left(), 12);
    }
    {
        CapView returnInline(with(inlineSize, { { "label", "Return" } }));
        const QRectF cap = returnInline.snapshot.geometry("keyCap");
        const QRectF label = returnInline.snapshot.geometry("capLabel");
        EXPECT_LT(cap.width(), 100);
        EXPECT_NEAR(label.left() - cap.left(), 8, 0.5);
        EXPECT_NEAR(cap.right() - label.right(), 8, 0.5);
    }
    {
        CapView shift(with(inlineSize, { { "isModifier", true }, { "symbol", "\u21E7" }, { "label", "Right Shift" } }));
        const QRectF symbol = shift.snapshot.geometry("capSymbol");
        const QRectF name = shift.snapshot.geometry("capName");
        EXPECT_NEAR(name.left() - symbol.right(), 6, 0.5);
        EXPECT_GE(shift.snapshot.geometry("keyCap").height(), 22);
        EXPECT_EQ(shift.snapshot.item("capSymbol")->property("font").value<QFont>().pixelSize(), 13);
        EXPECT_EQ(shift.snapshot.item("capName")->property("font").value<QFont>().pixelSize(), 12);
    }
    {
        // No symbol: the name alone, with the padding on both sides and no gap before it.
        CapView alt(with(inlineSize, { { "isModifier", true }, { "symbol", "" }, { "label", "Right Alt" } }));
        const QRectF cap = alt.snapshot.geometry("keyCap");
        const QRectF name = alt.snapshot.geometry("capName");
        EXPECT_FALSE(alt.snapshot.item("capSymbol")->isVisible());
        EXPECT_NEAR(name.left() - cap.left(), 6, 0.5);
        EXPECT_NEAR(cap.right() - name.right(), 6, 0.5);
    }
}

TEST(KeyCapViewTest, TheBadgeShowsFromTwo)
{
    for (const int multiplier : { 0, 1, 2 }) {
        CapView cap({ { "label", "A" }, { "isShort", true }, { "multiplier", multiplier } });
        ASSERT_TRUE(cap.loaded) << cap.snapshot.problemText().toStdString();
        EXPECT_EQ(cap.snapshot.item("capBadge")->isVisible(), multiplier >= 2) << multiplier;
        if (multiplier == 2) {
            const QRectF badge = cap.snapshot.geometry("capBadge");
            const QRectF body = cap.snapshot.geometry("keyCap");
            EXPECT_NEAR(badge.right() - body.right(), 4, 0.5);
            EXPECT_NEAR(body.top() - badge.top(), 4, 0.5);
        }
    }
}

TEST(KeyCapViewTest, ALitCapIsBlueWithWhiteText)
{
    CapView cap({ { "label", "A" }, { "isShort", true }, { "size", 0 }, { "isActive", true } });
    ASSERT_TRUE(cap.loaded);
    const QImage image = cap.snapshot.grab();
    const QRectF body = cap.snapshot.geometry("keyCap");
    EXPECT_TRUE(
        colorAt(image, QPoint(int(body.left()) + 4, int(body.center().y())), QColor::fromRgbF(0.2, 0.5, 1.0), 6));
}

} // namespace

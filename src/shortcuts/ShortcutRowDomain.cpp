#include "shortcuts/ShortcutRowDomain.h"

#include "shortcuts/ShortcutStore.h"

namespace lirwen {

namespace {

using M = ModifierKey;

Shortcut preset(ModifierSet modifiers)
{
    return Shortcut { std::nullopt, std::move(modifiers) };
}

bool isFunctionPreset(const Shortcut &dictation)
{
    return !dictation.key && dictation.modifiers == ModifierSet { M::Function };
}

} // namespace

ShortcutRowDomain ShortcutRowDomain::dictation()
{
    return { ShortcutName::dictation(), {}, { "rightOption", "function", "currentCustom", "setCustom" },
        { preset({ M::RightOption }), preset({ M::Function }) }, false,
        [](const Shortcut &) { return std::optional<int>(); } };
}

ShortcutRowDomain ShortcutRowDomain::assistant()
{
    return { ShortcutName::assistantMode(), { ShortcutName::assistantMode(), ShortcutName::dictation() },
        { "rightOptionRightCommand", "functionLeftControl", "currentCustom", "setCustom" },
        { preset({ M::RightOption, M::RightCommand }), preset({ M::Function, M::LeftControl }) }, false,
        [](const Shortcut &dictation) { return std::optional<int>(isFunctionPreset(dictation) ? Preset1 : Preset0); } };
}

ShortcutRowDomain ShortcutRowDomain::conversation()
{
    return { ShortcutName::openChat(), { ShortcutName::openChat(), ShortcutName::dictation() },
        { "rightCommand", "control", "currentCustom", "setCustom" },
        { preset({ M::RightCommand }), preset({ M::LeftControl }) }, true,
        [](const Shortcut &dictation) { return std::optional<int>(isFunctionPreset(dictation) ? Preset1 : Preset0); } };
}

ShortcutRowDomain ShortcutRowDomain::quickFix()
{
    // Its name has no default of its own: the store derives one from the dictation shortcut.
    return { ShortcutName::quickFix(), { ShortcutName::quickFix(), ShortcutName::dictation() },
        { "rightShift", "leftShift", "currentCustom", "setCustom" },
        { preset({ M::RightShift }), preset({ M::LeftShift }) }, true, [](const Shortcut &dictation) {
            const bool rightSide
                = !dictation.modifiers.empty() && Shortcut::usesOnlyRightSideModifiers(dictation.modifiers);
            return std::optional<int>(rightSide ? Preset0 : Preset1);
        } };
}

bool ShortcutRowDomain::offers(int preset) const
{
    return (preset == Preset0 || preset == Preset1) && !presets[size_t(preset)].modifiers.count(M::Function);
}

int ShortcutRowDomain::optionFor(const Shortcut &shortcut) const
{
    for (const int preset : { Preset0, Preset1 })
        if (offers(preset) && !shortcut.key && shortcut.modifiers == presets[size_t(preset)].modifiers)
            return preset;
    return CurrentCustom;
}

ShortcutRowDomain::Selection ShortcutRowDomain::currentSelection(ShortcutStore &store) const
{
    // The four names always yield a shortcut (a stored one, a default or the derived one).
    const Shortcut shortcut = store.load(shortcutName).value_or(Shortcut {});
    const int option = optionFor(shortcut);
    return { option, option == CurrentCustom ? std::optional<Shortcut>(shortcut) : std::nullopt };
}

std::optional<Shortcut> ShortcutRowDomain::shortcutFor(int option, const std::optional<Shortcut> &customShortcut) const
{
    switch (option) {
    case Preset0:
    case Preset1:
        return presets[size_t(option)];
    case CurrentCustom:
        return customShortcut;
    default:
        return std::nullopt;
    }
}

ShortcutRowDomain::ApplyOutcome ShortcutRowDomain::apply(int option, ShortcutStore &store) const
{
    switch (option) {
    case Preset0:
    case Preset1:
        if (!offers(option))
            return {};
        // Stored even when another name uses the same keys.
        store.save(presets[size_t(option)], shortcutName);
        return { ApplyOutcome::Kind::Updated, option, std::nullopt };
    case SetCustom:
        return { ApplyOutcome::Kind::BeginCustomRecording, option, std::nullopt };
    default:
        return {};
    }
}

std::optional<int> ShortcutRowDomain::recommended(ShortcutStore &store) const
{
    return recommendedOption(store.load(ShortcutName::dictation()).value_or(Shortcut {}));
}

} // namespace lirwen

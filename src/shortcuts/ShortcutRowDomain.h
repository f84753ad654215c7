#pragma once

#include "shortcuts/Shortcut.h"
#include "shortcuts/ShortcutName.h"

#include <QList>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace lirwen {

class ShortcutStore;

// What one shortcut settings row edits and offers: its name, the names whose change reloads
// it, two presets, its four options (the presets, the stored custom shortcut, recording a new
// one) and which preset the dictation shortcut of the moment recommends.
struct ShortcutRowDomain {
    enum Option { Preset0 = 0, Preset1 = 1, CurrentCustom = 2, SetCustom = 3 };

    // The outcome of choosing an option.
    struct ApplyOutcome {
        enum class Kind { Updated, Noop, BeginCustomRecording };
        Kind kind = Kind::Noop;
        int selection = CurrentCustom;
        std::optional<Shortcut> customShortcut;
    };
    struct Selection {
        int option = CurrentCustom;
        std::optional<Shortcut> customShortcut;
    };

    ShortcutName shortcutName;
    QList<ShortcutName> relatedShortcutNames;
    QStringList optionNames; // the options' raw values, in case order
    std::array<Shortcut, 2> presets;
    bool doubleTapBeforePresets = false;
    // The option marked "Recommended" for the dictation shortcut in force, or none.
    std::function<std::optional<int>(const Shortcut &dictation)> recommendedOption;

    static ShortcutRowDomain dictation();
    static ShortcutRowDomain assistant();
    static ShortcutRowDomain conversation();
    static ShortcutRowDomain quickFix();

    // Whether the picker offers a preset: not one with Fn, which never reaches the program on
    // this desktop. A stored Fn shortcut shows as the custom one.
    bool offers(int preset) const;
    // An offered preset for a keyless shortcut with exactly its modifiers, else the custom one.
    int optionFor(const Shortcut &shortcut) const;
    Selection currentSelection(ShortcutStore &store) const;
    // The preset, the custom shortcut, or none for SetCustom.
    std::optional<Shortcut> shortcutFor(int option, const std::optional<Shortcut> &customShortcut) const;
    ApplyOutcome apply(int option, ShortcutStore &store) const;
    std::optional<int> recommended(ShortcutStore &store) const;
};

} // namespace lirwen

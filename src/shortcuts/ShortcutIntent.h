#pragma once

#include <QString>

namespace lirwen {

// What the engine asks the app to do.
struct ShortcutIntent {
    enum class Kind {
        StopDictationHandsFree,
        OpenChat,
        QuickFix,
        ShowLastQuickFix,
        StartDictation,
        StopDictation,
        EnterDictationHandsFree,
        StartAssistant,
        PromoteToAssistant,
        StopAssistant,
        EnterAssistantHandsFree,
        StopAssistantHandsFree,
    };
    Kind kind = Kind::StartDictation;
    bool autoSubmit = false; // only for StopDictationHandsFree: ended with Return

    static ShortcutIntent of(Kind kind) { return { kind, false }; }
    static ShortcutIntent stopDictationHandsFree(bool autoSubmit)
    {
        return { Kind::StopDictationHandsFree, autoSubmit };
    }

    // The case name, "stopDictationHandsFree(autoSubmit: true)" with its argument.
    QString name() const;

    friend bool operator==(const ShortcutIntent &, const ShortcutIntent &) = default;
};

} // namespace lirwen

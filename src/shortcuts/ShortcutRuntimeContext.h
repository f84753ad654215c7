#pragma once

namespace lirwen {

// The app's flags, read for every key event.
struct ShortcutRuntimeContext {
    bool isRecording = false;
    bool canUseAssistantMode = false;
    bool canUseQuickFix = false;
    // Return ends a hands-free dictation and asks for auto-submit ("settings.handsFreeEnterAutoSubmit").
    bool isDictationHandsFreeEnterAutoSubmitEnabled = true;
};

} // namespace lirwen

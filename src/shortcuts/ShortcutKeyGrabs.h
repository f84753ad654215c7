#pragma once

#include "platform/KeyEventSource.h"
#include "shortcuts/Shortcut.h"
#include "shortcuts/ShortcutIntentEngine.h"

#include <QList>
#include <functional>

namespace lirwen {

// What the keys the event monitor may swallow depend on.
struct ShortcutGrabInputs {
    QList<std::pair<QString, Shortcut>> shortcuts; // each stored shortcut with its name
    ShortcutIntentEngine::Session::Kind session = ShortcutIntentEngine::Session::Kind::Idle;
    bool returnAutoSubmit = true; // Return ends a hands-free dictation with auto-submit
    bool escapeInterceptorsPresent = false;
    bool recorderSet = false;
};

// The keys to grab: each shortcut's key with its modifiers' mask; each modifier key of a
// modifier-only shortcut with the masks of any subset of the chord's other modifiers;
// Escape without modifiers while an interceptor exists; Return during a hands-free
// dictation with auto-submit; the whole keyboard while the recorder records. A shortcut
// with a key or modifier that has no X keycode or mask (Fn) grabs nothing.
// modifierMask gives the X modifier mask of an X keycode (the server's modifier mapping).
KeyGrabSet shortcutKeyGrabs(const ShortcutGrabInputs &inputs, const std::function<unsigned(int)> &modifierMask);

} // namespace lirwen

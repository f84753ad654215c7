#pragma once

namespace lirwen {

class FeatureFlagProviding;
class KeyboardLayout;
class NotificationCenter;
class ShortcutEventMonitor;
class ShortcutStore;

// What the shortcut views' models need, made once by the composition root.
struct ShortcutViewServices {
    ShortcutEventMonitor &monitor;
    ShortcutStore &store;
    NotificationCenter &notifications;
    const KeyboardLayout &layout; // the key source's, for the labels of character keys
    const FeatureFlagProviding &featureFlags;
};

} // namespace lirwen

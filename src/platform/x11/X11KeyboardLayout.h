#pragma once

#include "platform/KeyboardLayout.h"

#include <QByteArray>
#include <memory>
#include <vector>

class QSocketNotifier;
struct _XDisplay;

namespace lirwen {

class NotificationCenter;

// The X server's current layout: a key code's place on the keyboard, its X keycode, the
// keysyms of the current group there, and the first one's text. A layout switch (setxkbmap,
// or a change of group) shows in the next call; with a notification centre it is also posted
// as keyboardLayoutDidChange once the event loop sees it. Use it from one thread.
class X11KeyboardLayout final : public KeyboardLayout {
public:
    explicit X11KeyboardLayout(const QByteArray &displayName = {}, NotificationCenter *notifications = nullptr);
    ~X11KeyboardLayout() override;

    std::optional<QString> textForKey(qint64 keyCode) const override;
    bool rightAltIsAltGr() const override;

private:
    // The keysyms of every level of the key in the current group, from the server's keymap.
    std::vector<unsigned long> keysymsOf(int keycode) const;
    // Reads what the server sent without waiting; true when the keymap or group changed.
    bool readLayoutEvents() const;
    void noteLayoutChange() const;

    _XDisplay *m_display = nullptr;
    int m_xkbEventBase = -1; // -1 without the XKB extension: nothing is cached then
    NotificationCenter *m_notifications;
    std::unique_ptr<QSocketNotifier> m_events;
    mutable std::optional<bool> m_rightAltIsAltGr; // until the next layout change
    mutable bool m_postPending = false;
};

} // namespace lirwen

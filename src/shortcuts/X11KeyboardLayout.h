#pragma once

#include "shortcuts/KeyboardLayout.h"

#include <QByteArray>

struct _XDisplay;

namespace lirwen {

// The X server's current layout: a key code's place on the keyboard, its X keycode, the
// keysym of the first level in the current group, and that keysym's text. A layout switch
// (setxkbmap) shows in the next call. Use it from one thread.
class X11KeyboardLayout final : public KeyboardLayout {
public:
    explicit X11KeyboardLayout(const QByteArray &displayName = {});
    ~X11KeyboardLayout() override;

    std::optional<QString> textForKey(qint64 keyCode) const override;

private:
    _XDisplay *m_display = nullptr;
};

} // namespace lirwen

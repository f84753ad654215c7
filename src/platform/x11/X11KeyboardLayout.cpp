#include "platform/x11/X11KeyboardLayout.h"

#include "platform/DesktopKeyCodes.h"
#include "platform/NotificationCenter.h"

#include <QSocketNotifier>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

namespace lirwen {

X11KeyboardLayout::X11KeyboardLayout(const QByteArray &displayName, NotificationCenter *notifications)
    : m_notifications(notifications)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_display)
        return;
    int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(m_display, &opcode, &m_xkbEventBase, &error, &major, &minor)) {
        m_xkbEventBase = -1;
        return;
    }
    XkbSelectEvents(m_display, XkbUseCoreKbd, XkbNewKeyboardNotifyMask | XkbMapNotifyMask,
        XkbNewKeyboardNotifyMask | XkbMapNotifyMask);
    // A switch between the layouts of a multi-layout set-up changes only the group.
    XkbSelectEventDetails(m_display, XkbUseCoreKbd, XkbStateNotify, XkbGroupStateMask, XkbGroupStateMask);
    XFlush(m_display);
    m_events = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
    QObject::connect(m_events.get(), &QSocketNotifier::activated, m_events.get(), [this] {
        if (readLayoutEvents())
            noteLayoutChange();
    });
}

X11KeyboardLayout::~X11KeyboardLayout()
{
    m_events.reset();
    if (m_display)
        XCloseDisplay(m_display);
}

bool X11KeyboardLayout::readLayoutEvents() const
{
    bool changed = false;
    // XPending reads what has arrived without blocking; earlier replies may have queued events too.
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify || (m_xkbEventBase >= 0 && event.type == m_xkbEventBase))
            changed = true;
    }
    return changed;
}

void X11KeyboardLayout::noteLayoutChange() const
{
    m_rightAltIsAltGr.reset();
    if (!m_notifications || m_postPending)
        return;
    // Never from inside a caller's call: its observers rebuild texts that call back here.
    m_postPending = true;
    QMetaObject::invokeMethod(
        m_events.get(),
        [this] {
            m_postPending = false;
            m_notifications->post(Notifications::keyboardLayoutDidChange);
        },
        Qt::QueuedConnection);
}

std::vector<unsigned long> X11KeyboardLayout::keysymsOf(int keycode) const
{
    std::vector<unsigned long> keysyms;
    // The server's keymap, not a cached one: the layout may have changed since the last call.
    XkbDescPtr keyboard = XkbGetMap(m_display, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (!keyboard)
        return keysyms;
    XkbStateRec state {};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    if (keycode >= keyboard->min_key_code && keycode <= keyboard->max_key_code) {
        const int groups = XkbKeyNumGroups(keyboard, keycode);
        if (groups > 0) {
            const int group = state.group < groups ? state.group : 0;
            const int levels = XkbKeyGroupWidth(keyboard, keycode, group);
            for (int level = 0; level < levels; ++level)
                keysyms.push_back(XkbKeySymEntry(keyboard, keycode, level, group));
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return keysyms;
}

std::optional<QString> X11KeyboardLayout::textForKey(qint64 keyCode) const
{
    const auto keycode = DesktopKeyCodes::desktopKeycode(keyCode);
    if (!m_display || !keycode)
        return std::nullopt;
    const std::vector<unsigned long> keysyms = keysymsOf(*keycode);
    if (m_events && readLayoutEvents())
        noteLayoutChange();
    if (keysyms.empty() || keysyms.front() == NoSymbol)
        return std::nullopt;
    char text[16] = {};
    const int length = xkb_keysym_to_utf8(xkb_keysym_t(keysyms.front()), text, sizeof text);
    if (length <= 1) // the count includes the terminating zero
        return std::nullopt;
    return QString::fromUtf8(text, length - 1);
}

bool X11KeyboardLayout::rightAltIsAltGr() const
{
    if (!m_display)
        return false;
    // Asked on every key event through the dictation default: cached until the layout changes.
    if (m_events && readLayoutEvents())
        noteLayoutChange();
    if (m_rightAltIsAltGr)
        return *m_rightAltIsAltGr;
    bool altGr = false;
    for (const unsigned long keysym : keysymsOf(DesktopKeyCodes::rightAltKeycode))
        altGr = altGr || keysym == XK_ISO_Level3_Shift || keysym == XK_Mode_switch;
    // A change seen after the keymap was read may not be in it: asked again next time.
    if (m_events && readLayoutEvents())
        noteLayoutChange();
    else if (m_events)
        m_rightAltIsAltGr = altGr;
    return altGr;
}

} // namespace lirwen

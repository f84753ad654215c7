#pragma once

#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/PostedKeyLedger.h"
#include "platform/UserDefaults.h"
#include "platform/x11/X11KeyEventSource.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"
#include "support/TestDesktop.h"

namespace lirwen::test {

// The program's own key stack on the test display: shortcuts in fresh defaults, the ledger of
// the keys we post, the X11 key source and the monitor that turns its events into shortcuts.
// The source connects when this is made; the tap runs once monitor.startTap() is called.
struct RealKeyStack {
    UserDefaults defaults;
    NotificationCenter notifications;
    ShortcutStore store { defaults, notifications };
    PostedKeyLedger ledger { SystemClock::shared() };
    X11KeyEventSource source { &ledger, TestDesktop::display().toUtf8() };
    ShortcutEventMonitor monitor { source, store, notifications };
};

} // namespace lirwen::test

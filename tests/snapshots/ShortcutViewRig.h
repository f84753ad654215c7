#pragma once

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shortcuts/ShortcutEventMonitor.h"
#include "shortcuts/ShortcutStore.h"
#include "shortcuts/ShortcutViews.h"
#include "support/FakeKeyEventSource.h"
#include "support/FakeKeyboardLayout.h"
#include "support/FixedFeatureFlags.h"

#include <QObject>

namespace lirwen::test {

// Everything the shortcut views need, on fakes: an in-memory store, the event monitor over a
// fake key source (its tap running), the fixed US key labels (Right Alt no AltGr until a test
// says so) and the feature flags given.
class ShortcutViewRig : public QObject {
public:
    explicit ShortcutViewRig(QObject *parent = nullptr, FixedFeatureFlags granted = { FeatureFlag::AssistantMode })
        : QObject(parent)
        , flags(std::move(granted))
    {
        monitor.startTap();
    }
    // The models made under the rig go first: they hold its monitor and store.
    ~ShortcutViewRig() override
    {
        while (!children().isEmpty())
            delete children().first();
    }

    UserDefaults defaults;
    NotificationCenter notifications;
    FakeKeyboardLayout layout;
    ShortcutStore store { defaults, notifications, layout };
    FakeKeyEventSource source;
    ShortcutEventMonitor monitor { source, store, notifications };
    FixedFeatureFlags flags;
    ShortcutViews views { { monitor, store, notifications, layout, flags } };
};

} // namespace lirwen::test

#pragma once

#include "dictation/RecordingSessionState.h"
#include "panel/PanelPlacement.h"
#include "platform/DesktopEvents.h"
#include "platform/GlobalPointerMonitor.h"
#include "shortcuts/EscapeKeyMonitor.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

namespace lirwen {

class PanelSession;

// A floating panel's window as its owner drives it: created once, never focused. The
// recording panel never resizes its own.
class PanelWindow {
public:
    virtual ~PanelWindow() = default;
    virtual QRect frame() const = 0;
    virtual void moveTo(QPoint origin) = 0;
    // Keeps the origin; the content never resizes the window itself.
    virtual void resize(QSize size) = 0;
    // Shows and raises without activating.
    virtual void showAndRaise() = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;
};

// The Escape interceptor while the panel is shown.
class PanelEscapeMonitor {
public:
    virtual ~PanelEscapeMonitor() = default;
    virtual void setOnEscape(std::function<void()> onEscape) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// Over the global shortcuts' Escape interceptor.
class ShortcutPanelEscapeMonitor final : public PanelEscapeMonitor {
public:
    explicit ShortcutPanelEscapeMonitor(ShortcutEventMonitor &monitor);
    void setOnEscape(std::function<void()> onEscape) override { m_onEscape = std::move(onEscape); }
    void start() override { m_monitor.start(); }
    void stop() override { m_monitor.stop(); }

private:
    std::function<void()> m_onEscape;
    EscapeKeyMonitor m_monitor;
};

// Shows the panel at every non-idle assignment of the session's state (placed again and
// raised each time) and hides it on idle; keeps it placed while shown; ends the fallback card
// and the offline pill on a click outside it; routes Escape to the session.
class RecordingPanelManager : public QObject {
    Q_OBJECT
public:
    struct Platform {
        PanelWindow &window;
        const PanelScreens &screens;
        const FocusedWindowInspector &inspector;
        DesktopEvents &desktopEvents;
        GlobalPointerMonitor &pointerMonitor;
        PanelEscapeMonitor &escapeMonitor;
    };

    // Installs the session's state callback; shows nothing yet.
    RecordingPanelManager(PanelSession &session, Platform platform, QObject *parent = nullptr);
    ~RecordingPanelManager() override;

    void updateVisibility(const RecordingSessionState &state);
    void handleEscape();
    void handleMouseDown(QPoint globalPosition, int button);

    bool screenObserversInstalled() const { return m_observing; }

private:
    void repositionIfVisible();
    void updateOutsideClickMonitor(const RecordingSessionState &state);
    void installScreenObservers();
    void removeScreenObservers();
    static bool endsOnOutsideClick(const RecordingSessionState &state);

    PanelSession &m_session;
    Platform m_platform;
    bool m_observing = false;
    QList<QMetaObject::Connection> m_observers;
};

} // namespace lirwen

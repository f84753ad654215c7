#include "panel/RecordingPanelManager.h"

#include "panel/PanelSession.h"

namespace lirwen {

using Kind = RecordingSessionState::Kind;

RecordingPanelManager::RecordingPanelManager(PanelSession &session, Platform platform, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_platform(platform)
{
    QPointer<RecordingPanelManager> self(this);
    session.setOnSessionStateChanged([self](const RecordingSessionState &state) {
        if (self)
            self->updateVisibility(state);
    });
    platform.escapeMonitor.setOnEscape([self] {
        if (self)
            self->handleEscape();
    });
    connect(
        &platform.pointerMonitor, &GlobalPointerMonitor::buttonPressed, this, &RecordingPanelManager::handleMouseDown);
}

RecordingPanelManager::~RecordingPanelManager()
{
    m_session.setOnSessionStateChanged({});
    m_platform.escapeMonitor.setOnEscape({});
}

ShortcutPanelEscapeMonitor::ShortcutPanelEscapeMonitor(ShortcutEventMonitor &monitor)
    : m_monitor(monitor, [this] {
        if (m_onEscape)
            m_onEscape();
    })
{
}

bool RecordingPanelManager::endsOnOutsideClick(const RecordingSessionState &state)
{
    return state.kind() == Kind::Fallback || state.kind() == Kind::OfflineNotice;
}

void RecordingPanelManager::updateVisibility(const RecordingSessionState &state)
{
    if (state.kind() == Kind::Idle) {
        m_platform.escapeMonitor.stop();
        m_platform.pointerMonitor.stop();
        removeScreenObservers();
        m_platform.window.hide();
    } else {
        if (const auto origin
            = panelOrigin(m_platform.screens, m_platform.inspector, m_platform.window.frame().width()))
            m_platform.window.moveTo(*origin);
        m_platform.window.showAndRaise();
        installScreenObservers();
        m_platform.escapeMonitor.start();
    }
    updateOutsideClickMonitor(state);
}

void RecordingPanelManager::updateOutsideClickMonitor(const RecordingSessionState &state)
{
    if (state.kind() != Kind::Idle && endsOnOutsideClick(state))
        m_platform.pointerMonitor.start();
    else
        m_platform.pointerMonitor.stop();
}

void RecordingPanelManager::installScreenObservers()
{
    if (m_observing)
        return;
    m_observing = true;
    m_observers << connect(
        &m_platform.desktopEvents, &DesktopEvents::spaceChanged, this, &RecordingPanelManager::repositionIfVisible);
    m_observers << connect(
        &m_platform.desktopEvents, &DesktopEvents::screensChanged, this, &RecordingPanelManager::repositionIfVisible);
}

void RecordingPanelManager::removeScreenObservers()
{
    for (const auto &connection : std::as_const(m_observers))
        disconnect(connection);
    m_observers.clear();
    m_observing = false;
}

void RecordingPanelManager::repositionIfVisible()
{
    if (!m_platform.window.isShown())
        return;
    if (const auto origin = panelOrigin(m_platform.screens, m_platform.inspector, m_platform.window.frame().width()))
        m_platform.window.moveTo(*origin);
}

void RecordingPanelManager::handleMouseDown(QPoint globalPosition, int button)
{
    // Left and right presses only: the wheel's buttons are no clicks.
    if (button != 1 && button != 3)
        return;
    if (!endsOnOutsideClick(m_session.sessionState()) || !m_platform.window.isShown())
        return;
    // Anywhere in the 400 × 240 frame, transparent parts included, keeps the card.
    if (!m_platform.window.frame().contains(globalPosition))
        m_session.setSessionState(RecordingSessionState::idle());
}

void RecordingPanelManager::handleEscape()
{
    switch (m_session.sessionState().kind()) {
    case Kind::Processing:
        m_session.cancelProcessing();
        break;
    case Kind::Recording:
        m_session.cancelRecording();
        break;
    default:
        m_session.setSessionState(RecordingSessionState::idle());
        break;
    }
}

} // namespace lirwen

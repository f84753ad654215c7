#pragma once

#include "assistant/HintDisplayState.h"
#include "assistant/HintDocking.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <optional>

class QQmlEngine;

namespace lirwen {

class ScreenGeometry;
class SidebarPanelViewModel;
class UserDefaults;

// The todo status hint's window: a small strip that never takes the focus, stays above other
// windows on every desktop, can be dragged along its edge and pulled off it, and docks to the
// nearest edge on release, where its placement is remembered ("todoStatusHint.*", bottom-up
// coordinates of the primary screen).
class SidebarPanelManager : public QObject {
    Q_OBJECT
public:
    static inline const QString edgeKey = QStringLiteral("todoStatusHint.edgePosition");
    static inline const QString xKey = QStringLiteral("todoStatusHint.xPosition");
    static inline const QString yKey = QStringLiteral("todoStatusHint.yPosition");
    static constexpr double minimumSide = 44;

    SidebarPanelManager(SidebarPanelViewModel &viewModel, UserDefaults &defaults, const ScreenGeometry &screens,
        QQmlEngine &engine, QObject *parent = nullptr);
    ~SidebarPanelManager() override;

    // Builds, places and shows a new strip (replacing a shown one).
    void show();
    // Removes the strip; a drag in progress ends without docking or saving.
    void hide();

    HintDisplayState &displayState() { return m_displayState; }
    SidebarPanelViewModel &viewModel() const { return m_viewModel; }
    QQuickWindow *panel() const { return m_panel; }
    bool isDragging() const { return m_isDragging; }
    bool isDetachedFromEdge() const { return m_isDetachedFromEdge; }

    // The pointer's press, move and release at a global position (Qt's coordinates), as the
    // window's left-button events deliver them.
    void pointerPressed(QPointF globalPosition);
    void pointerDragged(QPointF globalPosition);
    void pointerReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<HintDocking::SavedPlacement> loadSavedPosition() const;
    void savePosition();
    void snapToNearestEdge();
    QSize contentSize() const;
    void resizeToContent();
    void updateMask();
    // The panel's frame and the visible frame of its screen (else the primary's), bottom-up;
    // none without screens.
    struct Frames {
        QRectF panel;
        QRectF visible;
        QRect primary;
    };
    std::optional<Frames> frames() const;
    void moveTo(QPointF bottomUpOrigin, const QRect &primary);

    SidebarPanelViewModel &m_viewModel;
    UserDefaults &m_defaults;
    const ScreenGeometry &m_screens;
    QQmlEngine &m_engine;
    HintDisplayState m_displayState;
    QPointer<QQuickWindow> m_panel;
    QPointer<QQuickItem> m_view;
    bool m_isDragging = false;
    std::optional<QPointF> m_dragStartMouseLocation; // bottom-up
    std::optional<QPointF> m_dragStartPanelOrigin; // bottom-up
    bool m_isDetachedFromEdge = false;
};

} // namespace lirwen

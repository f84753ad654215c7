#pragma once

#include "panel/PanelPlacement.h"
#include "panel/PanelShape.h"
#include "panel/RecordingPanelManager.h"

#include <QQuickWindow>
#include <QRegion>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

class QQmlEngine;

namespace lirwen {

class RecordingPanelRootModel;

// The panel's 400 × 240 window: override-redirect, frameless, on top, never accepting focus,
// transparent; hosts the root view. Only its origin moves; it is never activated. Its input
// shape follows the visible surfaces, so clicks on the transparent rest reach the window
// beneath; without a compositing manager (checked at every show) its outline follows them too,
// or transparent pixels would show black.
class QtPanelWindow final : public PanelWindow {
public:
    // Whether a compositing manager draws transparent pixels now.
    using CompositorCheck = std::function<bool()>;

    static constexpr Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;

    // The engine must have been prepared for views (prepareViewEngine).
    QtPanelWindow(QQmlEngine &engine, RecordingPanelRootModel &model, CompositorCheck hasCompositor = {});
    // Any view, at the given size, with its required properties.
    QtPanelWindow(QQmlEngine &engine, const QUrl &view, const QVariantMap &properties, QSize size, const QString &title,
        CompositorCheck hasCompositor = {});
    ~QtPanelWindow() override;

    QRect frame() const override;
    void moveTo(QPoint origin) override;
    void resize(QSize size) override;
    void showAndRaise() override;
    void hide() override;
    bool isShown() const override;

    QQuickWindow &window() { return *m_window; }
    // The view is made at the first show (or here), not before: a panel that is never shown
    // holds none of its objects. Whether the view is there.
    bool loadContent();
    bool isContentMade() const { return m_content != nullptr; }

    // The visible surfaces (items named "…Background") in window pixels, and their shape.
    QList<PanelSurface> surfaces() const;
    QRegion shape() const { return m_shape; }
    bool hasBoundingShape() const { return m_bounded; }
    // Reads the surfaces again and hands a changed shape to the window system.
    void updateShape();

private:
    std::unique_ptr<QQuickWindow> m_window;
    QQmlEngine &m_engine;
    QUrl m_view;
    QVariantMap m_properties;
    QQuickItem *m_content = nullptr;
    bool m_viewFailed = false; // logged once, not tried again
    CompositorCheck m_hasCompositor;
    QRegion m_shape;
    bool m_shapeApplied = false;
    bool m_bounded = false;
};

class QuickFixStatusPanel;

// The quick-fix status panel's window (400 wide; 240, or 440 with the changes card), the
// recording panel's kind of window hosting QuickFixStatusRootView on the panel and its model.
std::unique_ptr<QtPanelWindow> makeQuickFixStatusWindow(QQmlEngine &engine, QuickFixStatusPanel &panel);

// Qt's screens and the pointer; the main screen is Qt's primary one (the active window of
// another client is not Qt's to know).
class QtPanelScreens final : public PanelScreens {
public:
    QList<Screen> screens() const override;
    std::optional<QPoint> pointer() const override;
    std::optional<Screen> mainScreen() const override;
};

} // namespace lirwen

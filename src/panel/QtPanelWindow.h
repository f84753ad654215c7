#pragma once

#include "panel/PanelPlacement.h"
#include "panel/RecordingPanelManager.h"

#include <QQuickWindow>
#include <memory>

class QQmlEngine;

namespace lirwen {

class RecordingPanelRootModel;

// The panel's 400 × 240 window: override-redirect, frameless, on top, never accepting focus,
// transparent; hosts the root view. Only its origin moves; it is never activated.
class QtPanelWindow final : public PanelWindow {
public:
    static constexpr Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;

    // The engine must have been prepared for views (prepareViewEngine).
    QtPanelWindow(QQmlEngine &engine, RecordingPanelRootModel &model);
    ~QtPanelWindow() override;

    QRect frame() const override;
    void moveTo(QPoint origin) override;
    void showAndRaise() override;
    void hide() override;
    bool isShown() const override;

    QQuickWindow &window() { return *m_window; }
    bool hasContent() const { return m_content != nullptr; }

private:
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_content = nullptr;
};

// Qt's screens and the pointer; the main screen is Qt's primary one (the active window of
// another client is not Qt's to know).
class QtPanelScreens final : public PanelScreens {
public:
    QList<Screen> screens() const override;
    std::optional<QPoint> pointer() const override;
    std::optional<Screen> mainScreen() const override;
};

} // namespace lirwen

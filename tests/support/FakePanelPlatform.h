#pragma once

#include "panel/PanelPlacement.h"
#include "panel/RecordingPanelManager.h"

#include <functional>
#include <optional>

namespace lirwen::test {

// The floating panels' platform seams as the panel tests drive them.
class FakePanelScreens final : public PanelScreens {
public:
    QList<Screen> screens() const override { return list; }
    std::optional<QPoint> pointer() const override { return pointerAt; }
    std::optional<Screen> mainScreen() const override
    {
        return list.isEmpty() ? std::nullopt : std::optional(list.value(mainIndex));
    }
    QList<Screen> list;
    std::optional<QPoint> pointerAt;
    int mainIndex = 0;
};

// Full screen on exactly the screen of the given frame, when set.
class FakeFocusedWindowInspector final : public FocusedWindowInspector {
public:
    bool isFocusedWindowFullScreen(const QRect &screenFrame) const override
    {
        return fullScreenOn && *fullScreenOn == screenFrame;
    }
    std::optional<QRect> fullScreenOn;
};

// Presses come when the test emits buttonPressed.
class FakeGlobalPointerMonitor final : public GlobalPointerMonitor {
public:
    void start() override { started = true; }
    void stop() override { started = false; }
    bool isStarted() const override { return started; }
    bool started = false;
};

class FakePanelWindow final : public PanelWindow {
public:
    QRect frame() const override { return QRect(origin, size); }
    void moveTo(QPoint to) override { origin = to; }
    void resize(QSize to) override { size = to; }
    void showAndRaise() override
    {
        shown = true;
        ++raises;
    }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }
    QPoint origin;
    QSize size { 400, 240 };
    bool shown = false;
    int raises = 0;
};

class FakePanelEscapeMonitor final : public PanelEscapeMonitor {
public:
    void setOnEscape(std::function<void()> callback) override { onEscape = std::move(callback); }
    void start() override { started = true; }
    void stop() override { started = false; }
    std::function<void()> onEscape;
    bool started = false;
};

} // namespace lirwen::test

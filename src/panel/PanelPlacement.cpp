#include "panel/PanelPlacement.h"

#include <cmath>

namespace lirwen {

std::optional<PanelScreens::Screen> screenUnderPointer(const PanelScreens &screens)
{
    const auto pointer = screens.pointer();
    if (!pointer)
        return std::nullopt;
    for (const auto &screen : screens.screens())
        if (screen.frame.contains(*pointer))
            return screen;
    return std::nullopt;
}

std::optional<QPoint> panelOrigin(
    const PanelScreens &screens, const FocusedWindowInspector &inspector, int width, int height)
{
    auto screen = screenUnderPointer(screens);
    if (!screen)
        screen = screens.mainScreen();
    if (!screen)
        return std::nullopt;
    const QRect rect = inspector.isFocusedWindowFullScreen(screen->frame) ? screen->frame : screen->availableFrame;
    const int x = static_cast<int>(std::floor(rect.x() + rect.width() / 2.0 - width / 2.0));
    return QPoint(x, rect.y() + rect.height() - height);
}

} // namespace lirwen

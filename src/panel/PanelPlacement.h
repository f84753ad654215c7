#pragma once

#include "platform/FocusedWindowInspector.h"
#include "platform/ScreenGeometry.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>

namespace lirwen {

// The screens as the panel places itself on them, in Qt's global coordinates (origin top
// left): ScreenGeometry's screens with the whole list, the pointer and the main screen.
class PanelScreens {
public:
    using Screen = ScreenGeometry::Screen;
    virtual ~PanelScreens() = default;
    virtual QList<Screen> screens() const = 0;
    virtual std::optional<QPoint> pointer() const = 0;
    // The active window's screen, else the primary one; none without screens.
    virtual std::optional<Screen> mainScreen() const = 0;
};

inline constexpr int recordingPanelWidth = 400;
inline constexpr int recordingPanelHeight = 240;

// The first screen holding the pointer; none when the pointer is on none.
std::optional<PanelScreens::Screen> screenUnderPointer(const PanelScreens &screens);

// The top-left origin that puts a window of this size at the bottom centre of the screen
// under the pointer (else the main screen): its whole frame under a full-screen window, else
// its available frame. None without any screen.
std::optional<QPoint> panelOrigin(const PanelScreens &screens, const FocusedWindowInspector &inspector,
    int width = recordingPanelWidth, int height = recordingPanelHeight);

} // namespace lirwen

#pragma once

namespace lirwen {

// Brings the application's main window to the front and gives it the focus, as the user's
// own request (the tray's entries, a second start, a link opened).
class MainWindowActivation {
public:
    virtual ~MainWindowActivation() = default;
    virtual void showMainWindow() = 0;
};

} // namespace lirwen

#pragma once

#include "dictation/AppContext.h"

#include <QCoroTask>
#include <optional>

namespace lirwen {

class AccessibilityClient;
class BrowserURLService;
class DesktopApplications;
class Workspace;

// Captures what the user is dictating into when a dictation starts: the frontmost
// application, its name, the paste target, the active tab's address of a supported browser,
// the selected text and the window title. Holds no state between captures. GUI thread.
class AppContextCaptureService {
public:
    AppContextCaptureService(Workspace &workspace, AccessibilityClient &client, BrowserURLService &browsers,
        const DesktopApplications &applications);

    // Never fails; any field may be absent. Suspends only for the browser's address.
    QCoro::Task<AppContext> captureContext();
    std::optional<QString> focusedWindowTitle();
    std::optional<QString> runningApplicationName(const std::optional<QString> &bundleIdentifier);
    // The installed application's name; never the identifier itself.
    std::optional<QString> appDisplayName(const std::optional<QString> &bundleIdentifier) const;

private:
    Workspace &m_workspace;
    AccessibilityClient &m_client;
    BrowserURLService &m_browsers;
    const DesktopApplications &m_applications;
};

} // namespace lirwen

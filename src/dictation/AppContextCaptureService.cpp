#include "dictation/AppContextCaptureService.h"

#include "dictation/BrowserURLService.h"
#include "insertion/SelectionHelper.h"
#include "platform/AccessibilityClient.h"
#include "platform/DesktopApplications.h"
#include "platform/UnicodeText.h"
#include "platform/Workspace.h"

namespace lirwen {

namespace {

bool sameApplication(const RunningApplication &a, const PasteTargetSnapshot &snapshot)
{
    return a.processIdentifier.value_or(0) == snapshot.processIdentifier
        && a.bundleIdentifier == snapshot.bundleIdentifier;
}

} // namespace

AppContextCaptureService::AppContextCaptureService(Workspace &workspace, AccessibilityClient &client,
    BrowserURLService &browsers, const DesktopApplications &applications)
    : m_workspace(workspace)
    , m_client(client)
    , m_browsers(browsers)
    , m_applications(applications)
{
}

QCoro::Task<AppContext> AppContextCaptureService::captureContext()
{
    AppContext context;
    context.pasteTargetSnapshot = PasteTargetSnapshot::captureFrontmost(m_workspace, m_client);
    const auto &snapshot = context.pasteTargetSnapshot;
    if (snapshot && snapshot->bundleIdentifier) {
        context.appBundleId = snapshot->bundleIdentifier;
    } else if (const auto frontmost = m_workspace.frontmostApplication()) {
        context.appBundleId = frontmost->bundleIdentifier;
    }
    if (snapshot && snapshot->localizedName)
        context.appName = snapshot->localizedName;
    else
        context.appName = runningApplicationName(context.appBundleId);

    // While a password field has the focus nothing of its window is read: not the address
    // bar, not another field's selection, not the title.
    if (snapshot && snapshot->focusIsPassword)
        co_return context;

    if (context.appBundleId && BrowserURLService::isSupportedBrowser(*context.appBundleId)) {
        const QString bundleId = *context.appBundleId;
        context.browserURL = co_await m_browsers.activeTabURL(bundleId);
    }

    // The selection and the title belong to the paste target: when the user switched to
    // another application meanwhile, that application's selection is not this context's.
    if (snapshot) {
        const auto now = m_workspace.frontmostApplication();
        if (!now || !sameApplication(*now, *snapshot))
            co_return context;
    }
    SelectionHelper selection(m_workspace, m_client);
    context.selectedText = selection.selectedTextOfFocusedElement();
    context.windowTitle = focusedWindowTitle();
    co_return context;
}

std::optional<QString> AppContextCaptureService::focusedWindowTitle()
{
    AccessibilityClient::Operation operation(m_client);
    const auto window = SelectionHelper(m_workspace, m_client).frontmostFocus().focusedWindow;
    if (!window)
        return std::nullopt;
    const auto title = m_client.title(*window);
    if (!title)
        return std::nullopt;
    const QString trimmed = UnicodeText::trimmed(*title);
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

std::optional<QString> AppContextCaptureService::runningApplicationName(const std::optional<QString> &bundleIdentifier)
{
    if (!bundleIdentifier)
        return std::nullopt;
    for (const RunningApplication &application : m_workspace.runningApplications()) {
        if (application.bundleIdentifier == *bundleIdentifier)
            return application.localizedName;
    }
    const QStringList pieces = bundleIdentifier->split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    // Each word capitalised: first letter upper case, the rest lower case.
    QString last = pieces.last().toLower();
    bool wordStart = true;
    for (QChar &c : last) {
        if (c.isLetterOrNumber()) {
            if (wordStart)
                c = c.toUpper();
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return last;
}

std::optional<QString> AppContextCaptureService::appDisplayName(const std::optional<QString> &bundleIdentifier) const
{
    if (!bundleIdentifier)
        return std::nullopt;
    return m_applications.appDisplayName(*bundleIdentifier);
}

} // namespace lirwen

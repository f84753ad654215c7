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

// The frontmost application and its window's title as read on the calling thread, so that the
// capture's accessibility batch asks no X client wherever the accessibility client runs it.
class ReadWorkspace final : public Workspace {
public:
    ReadWorkspace(std::optional<RunningApplication> frontmost, std::optional<QString> title)
        : m_frontmost(std::move(frontmost))
        , m_title(std::move(title))
    {
    }
    std::optional<RunningApplication> frontmostApplication() override { return m_frontmost; }
    QList<RunningApplication> runningApplications() override
    {
        return m_frontmost ? QList<RunningApplication> { *m_frontmost } : QList<RunningApplication> {};
    }
    std::optional<QString> windowTitle(quint32 windowId) override
    {
        return m_frontmost && m_frontmost->windowId == windowId ? m_title : std::nullopt;
    }

private:
    std::optional<RunningApplication> m_frontmost;
    std::optional<QString> m_title;
};

std::optional<QString> windowTitleOf(Workspace &workspace, AccessibilityClient &client)
{
    AccessibilityClient::Operation operation(client);
    const auto window = SelectionHelper(workspace, client).frontmostFocus().focusedWindow;
    if (!window)
        return std::nullopt;
    const auto title = client.title(*window);
    if (!title)
        return std::nullopt;
    const QString trimmed = UnicodeText::trimmed(*title);
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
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
    context.pasteTargetSnapshot = co_await PasteTargetSnapshot::captureFrontmostOffThread(m_workspace, m_client);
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
    // The desktop is asked here, the application's elements in one batch the client may run
    // off this thread.
    auto frontmost = m_workspace.frontmostApplication();
    auto title = frontmost ? m_workspace.windowTitle(frontmost->windowId) : std::nullopt;
    std::optional<QString> selectedText;
    std::optional<QString> windowTitle;
    auto read = [&](AccessibilityClient &client) {
        ReadWorkspace workspace(frontmost, title);
        selectedText = SelectionHelper(workspace, client).selectedTextOfFocusedElement();
        windowTitle = windowTitleOf(workspace, client);
    };
    co_await m_client.runOffThread(std::move(read));
    context.selectedText = selectedText;
    context.windowTitle = windowTitle;
    co_return context;
}

std::optional<QString> AppContextCaptureService::focusedWindowTitle()
{
    return windowTitleOf(m_workspace, m_client);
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

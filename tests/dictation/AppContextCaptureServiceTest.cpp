#include "dictation/AppContextCaptureService.h"

#include "dictation/BrowserURLService.h"
#include "dictation/SnapshotPrecedingTextReader.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/FakeAccessibilityClient.h"
#include "support/FakeWorkspace.h"
#include "support/RecordingSystemLog.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

namespace {

const RunningApplication mousepad { 11, 500, "Mousepad", "mousepad", "desktop:org.xfce.mousepad", "Mousepad" };
const RunningApplication firefox { 12, 600, "firefox-esr", "Navigator", "org.mozilla.firefox", "Firefox ESR" };

class CaptureFixture : public ::testing::Test {
protected:
    CaptureFixture()
        : applications(QStringList { dataDir.path() })
        , browsers(client, workspace, applications)
        , capture(workspace, client, browsers, applications)
    {
    }

    // An application with a window holding one focused field.
    std::shared_ptr<FakeElement> bringUp(const RunningApplication &application, const QString &windowTitle)
    {
        workspace.bringUp(application);
        auto window = makeFakeElement(AccessibilityRole::window);
        window->title = windowTitle;
        window->application = *application.bundleIdentifier;
        auto field = makeFakeElement(AccessibilityRole::textArea);
        field->application = window->application;
        field->value = QStringLiteral("hello world");
        field->selectedRange = TextRange { 6, 5 };
        window->children = { field };
        client.registerApplication(*application.processIdentifier, window, field);
        return field;
    }

    AppContext captureNow() { return runTask(capture.captureContext()); }

    QTemporaryDir dataDir;
    FakeWorkspace workspace;
    FakeAccessibilityClient client;
    XdgDesktopApplications applications;
    BrowserURLService browsers;
    AppContextCaptureService capture;
};

} // namespace

TEST_F(CaptureFixture, CapturesApplicationNameSelectionTitleAndPasteTarget)
{
    auto field = bringUp(mousepad, QStringLiteral("  notes.txt - Mousepad \n"));
    const AppContext context = captureNow();
    EXPECT_EQ(context.appBundleId, QStringLiteral("desktop:org.xfce.mousepad"));
    EXPECT_EQ(context.appName, QStringLiteral("Mousepad"));
    EXPECT_EQ(context.selectedText, QStringLiteral("world"));
    EXPECT_EQ(context.windowTitle, QStringLiteral("notes.txt - Mousepad"));
    EXPECT_FALSE(context.browserURL);
    ASSERT_TRUE(context.pasteTargetSnapshot);
    EXPECT_EQ(context.pasteTargetSnapshot->focusedElement, handle(field));
    // The key-press capture reads the application's elements only where the client may run
    // them off the GUI thread.
    EXPECT_GT(client.calls(), 0);
    EXPECT_EQ(client.callsOutsideBatches(), 0);

    SnapshotPrecedingTextReader reader;
    EXPECT_EQ(reader.precedingText(context, 500000), QStringLiteral("hello "));
    EXPECT_FALSE(reader.precedingText(AppContext {}, 500000));
}

TEST_F(CaptureFixture, NoFrontmostApplicationLeavesAllButTheSelectionAbsent)
{
    const AppContext context = captureNow();
    EXPECT_FALSE(context.pasteTargetSnapshot || context.appBundleId || context.appName || context.browserURL
        || context.windowTitle || context.selectedText);
}

TEST_F(CaptureFixture, MissingIdentifierAndNameComeFromTheWorkspaceAndTheIdentifier)
{
    RunningApplication anonymous = mousepad;
    anonymous.bundleIdentifier.reset();
    anonymous.localizedName.reset();
    bringUp(mousepad, QStringLiteral("t"));
    RunningApplication unnamed = mousepad;
    unnamed.bundleIdentifier = QStringLiteral("com.example.textedit");
    unnamed.localizedName.reset();
    workspace.running = { unnamed };
    // The snapshot's application has no identifier; the workspace's next answer has one.
    workspace.upcomingFrontmost = { anonymous, unnamed };
    const AppContext context = captureNow();
    EXPECT_EQ(context.appBundleId, QStringLiteral("com.example.textedit"));
    EXPECT_FALSE(context.appName); // the running application has no name
    EXPECT_EQ(capture.runningApplicationName(QStringLiteral("org.example.mY-editor")), QStringLiteral("My-Editor"));
    EXPECT_EQ(capture.runningApplicationName(QStringLiteral("desktop:org.xfce.mousepad")), QStringLiteral("Mousepad"));
    EXPECT_FALSE(capture.runningApplicationName(QStringLiteral("...")));
    EXPECT_FALSE(capture.runningApplicationName(std::nullopt));
}

TEST_F(CaptureFixture, BlankSelectionStaysBlankTitleIsDropped)
{
    auto field = bringUp(mousepad, QStringLiteral(" \n\t"));
    field->value = QStringLiteral("a   b");
    field->selectedRange = TextRange { 1, 3 };
    const AppContext context = captureNow();
    EXPECT_EQ(context.selectedText, QStringLiteral("   "));
    EXPECT_FALSE(context.windowTitle);
}

TEST_F(CaptureFixture, AnotherApplicationsSelectionAndTitleAreNotTheTargetsContext)
{
    bringUp(mousepad, QStringLiteral("Mousepad"));
    auto other
        = bringUp(RunningApplication { 13, 700, "Other", "other", "desktop:other", "Other" }, QStringLiteral("Secret"));
    other->selectedRange = TextRange { 0, 5 };
    // The user switches between the snapshot and the selection read.
    workspace.upcomingFrontmost = { mousepad };
    const AppContext context = captureNow();
    EXPECT_EQ(context.appBundleId, QStringLiteral("desktop:org.xfce.mousepad"));
    EXPECT_FALSE(context.selectedText);
    EXPECT_FALSE(context.windowTitle);
}

TEST_F(CaptureFixture, ABrowserWithoutPermissionGivesNoAddressAndAsksNothing)
{
    bringUp(firefox, QStringLiteral("Page"));
    client.applications.remove(600); // running, not on the accessibility bus
    const AppContext context = captureNow();
    EXPECT_FALSE(context.browserURL);
    EXPECT_EQ(client.enableRequests, 0);
    EXPECT_EQ(browsers.cachedStatus(QStringLiteral("org.mozilla.firefox")),
        BrowserURLService::AutomationPermissionStatus::notDetermined);
}

TEST_F(CaptureFixture, ContextsThatDifferOnlyInTheirPasteTargetAreEqual)
{
    bringUp(mousepad, QStringLiteral("Mousepad"));
    AppContext a = captureNow();
    AppContext b = a;
    b.pasteTargetSnapshot.reset();
    EXPECT_EQ(a, b);
    b.windowTitle = QStringLiteral("other");
    EXPECT_NE(a, b);
}

TEST_F(CaptureFixture, DisplayNameComesFromTheInstalledDesktopFileNeverTheIdentifier)
{
    QDir(dataDir.path()).mkpath(QStringLiteral("applications"));
    writeFile(dataDir.filePath(QStringLiteral("applications/org.xfce.mousepad.desktop")),
        "[Desktop Entry]\nType=Application\nName=Mousepad\nExec=mousepad %U\n");
    EXPECT_EQ(capture.appDisplayName(QStringLiteral("desktop:org.xfce.mousepad")), QStringLiteral("Mousepad"));
    EXPECT_FALSE(capture.appDisplayName(QStringLiteral("desktop:not.installed")));
    EXPECT_FALSE(capture.appDisplayName(QStringLiteral("com.example.Missing")));
    EXPECT_FALSE(capture.appDisplayName(std::nullopt));
}

namespace {

// The focused field of a window that also holds an entry with the user's address.
struct PasswordCase {
    const char *name;
    RunningApplication application;
    std::optional<QString> role;
    std::optional<bool> secret;
};

void PrintTo(const PasswordCase &c, std::ostream *os)
{
    *os << c.name;
}

class PasswordFocusTest : public CaptureFixture, public ::testing::WithParamInterface<PasswordCase> { };

} // namespace

TEST_P(PasswordFocusTest, NothingOfTheWindowIsReadAndThereIsNoTarget)
{
    const PasswordCase &c = GetParam();
    auto address = bringUp(c.application, QStringLiteral("Sign in"));
    address->value = QStringLiteral("ada@example.org");
    auto window = client.applications.value(*c.application.processIdentifier).focusedWindow;
    auto password = makeFakeElement(c.role);
    password->application = window->application;
    password->secret = c.secret;
    password->value = QStringLiteral("hunter2");
    password->selectedRange = TextRange { 0, 7 };
    password->valueSettable = true;
    window->children.append(password);
    client.applications[*c.application.processIdentifier].focusedElement = password;

    const AppContext context = captureNow();
    ASSERT_TRUE(context.pasteTargetSnapshot);
    EXPECT_TRUE(context.pasteTargetSnapshot->focusIsPassword);
    EXPECT_EQ(context.appName, c.application.localizedName);
    EXPECT_FALSE(context.selectedText || context.windowTitle || context.browserURL);
    EXPECT_FALSE(context.pasteTargetSnapshot->targetTextElement());
    SnapshotPrecedingTextReader reader;
    EXPECT_FALSE(reader.precedingText(context, 500000));
    // A browser is not even asked for its address.
    EXPECT_FALSE(browsers.cachedStatus(*c.application.bundleIdentifier));
}

INSTANTIATE_TEST_SUITE_P(Cases, PasswordFocusTest,
    ::testing::Values(PasswordCase { "passwordRole", mousepad, AccessibilityRole::secureTextField, std::nullopt },
        PasswordCase { "browserPasswordInput", firefox, AccessibilityRole::secureTextField, std::nullopt },
        PasswordCase { "entryThatSaysItIsSecret", firefox, AccessibilityRole::textField, true }),
    [](const auto &info) { return std::string(info.param.name); });

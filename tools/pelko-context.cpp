// pelko-context: captures the application context of the frontmost window of $DISPLAY, as a
// dictation starting now would, and prints it as one JSON object:
// {"appBundleId", "appName", "selectedText", "browserURL", "windowTitle",
//  "pasteTarget": {"pid", "windowId", "wmClass", "focusedRole"}, "precedingText",
//  "editRange": {"location", "caretWasAtEnd"}}; absent values are null.
//
//   --delay SECONDS           wait before capturing (time to focus another window)
//   --preceding               also read the text before the caret
//   --select-edit TARGET SUFFIX
//                             select TARGET where it ends just before SUFFIX before the caret,
//                             as a retroactive edit would (the selection stays)
//
// Exits 0; without an accessibility bus it says so in one line on standard error.
#include "ToolSupport.h"
#include "dictation/AppContextCaptureService.h"
#include "dictation/BrowserURLService.h"
#include "insertion/RetroactiveEditSelection.h"
#include "platform/AccessibilityClient.h"
#include "platform/DesktopBackends.h"
#include "platform/glib/DefaultMainContext.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace lirwen;

namespace {

QJsonValue orNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

constexpr const char *usage = "usage: pelko-context [--delay SECONDS] [--preceding] [--select-edit TARGET SUFFIX]\n";

} // namespace

int main(int argc, char **argv)
{
    // libatspi's replies are served on a thread of their own, not on the GUI thread.
    lirwen::DefaultMainContext::leaveToOwnThread();
    QCoreApplication app(argc, argv);
    lirwen::DefaultMainContext::start();
    QStringList arguments = app.arguments();
    std::optional<QStringList> selectEdit;
    if (!takeOptionWithValues(arguments, QStringLiteral("--select-edit"), 2, selectEdit))
        return usageError(usage, QStringLiteral("--select-edit takes TARGET and SUFFIX"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints the application context a dictation starting now captures."));
    const QCommandLineOption delay = delayOption();
    const QCommandLineOption precedingOption(
        QStringLiteral("preceding"), QStringLiteral("Also read the text before the caret."));
    const QCommandLineOption selectEditOption(QStringLiteral("select-edit"),
        QStringLiteral("Select TARGET where it ends just before SUFFIX before the caret, as a retroactive edit would."),
        QStringLiteral("TARGET SUFFIX"));
    parser.addOptions({ delay, precedingOption, selectEditOption });
    if (const auto status = parseToolArguments(parser, arguments, usage, Positionals::None))
        return *status;
    const std::optional<double> delaySeconds = readDelay(parser, delay, usage);
    if (!delaySeconds)
        return usageStatus;
    const bool preceding = parser.isSet(precedingOption);
    std::optional<RetroactiveEditPayload> edit;
    if (selectEdit)
        edit = RetroactiveEditPayload { selectEdit->at(0), QString(), selectEdit->at(1) };
    sleepSeconds(*delaySeconds);

    const DesktopWindows windows = makeDesktopWindows(qEnvironmentVariable("DISPLAY"), [] { return true; });
    const std::unique_ptr<AccessibilityClient> accessibility = makeAccessibilityClient();
    AccessibilityClient &client = *accessibility;
    if (!client.isAvailable())
        std::fprintf(stderr, "pelko-context: no accessibility bus is reachable; texts are absent\n");
    BrowserURLService browsers(client, *windows.workspace, *windows.applications);
    AppContextCaptureService capture(*windows.workspace, client, browsers, *windows.applications);
    const AppContext context = QCoro::waitFor(capture.captureContext());

    QJsonObject out;
    out.insert("appBundleId", orNull(context.appBundleId));
    out.insert("appName", orNull(context.appName));
    out.insert("selectedText", orNull(context.selectedText));
    out.insert("browserURL", orNull(context.browserURL));
    out.insert("windowTitle", orNull(context.windowTitle));
    QJsonValue target = QJsonValue::Null;
    QJsonValue precedingText = QJsonValue::Null;
    QJsonValue editRange = QJsonValue::Null;
    if (const auto &snapshot = context.pasteTargetSnapshot) {
        std::optional<QString> role;
        if (snapshot->focusedElement)
            role = client.role(*snapshot->focusedElement);
        target = QJsonObject { { "pid", snapshot->processIdentifier },
            { "windowId", qint64(snapshot->application.windowId) },
            { "wmClass", orNull(snapshot->application.wmClass) }, { "focusedRole", orNull(role) } };
        if (preceding)
            precedingText = orNull(snapshot->precedingText(500000));
        if (edit) {
            RetroactiveEditSelection selection(client);
            if (const auto range = selection.retroactiveEditRange(*edit, *snapshot)) {
                editRange = QJsonObject { { "location",
                                              range->location ? QJsonValue(qint64(*range->location)) : QJsonValue() },
                    { "caretWasAtEnd", range->caretWasAtEnd } };
            }
        }
    }
    out.insert("pasteTarget", target);
    out.insert("precedingText", precedingText);
    out.insert("editRange", editRange);
    std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
    return 0;
}

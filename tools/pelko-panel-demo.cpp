// Shows the recording panel for a list of steps over a hand-driven session:
//   pelko-panel-demo [--timeout S] STEP...
// Steps: recording[:handsfree][:assistant], levels=0.2,0.9, limit=N, processing, dismiss,
// idle, fallback=TEXT, error=TEXT, offline, update, nosignal=NAME, learned=TERM,...,
// failed, wait=MS. After each assignment, and each change the panel makes itself, prints
// one JSON line with the state and the window. Exit 0 when done and idle, 1 after --timeout,
// 2 on bad arguments or an unknown step.
#include "ToolSupport.h"
#include "history/DesktopAppDisplayNameProvider.h"
#include "kit/ViewSetup.h"
#include "panel/PanelDesktopStandIns.h"
#include "panel/PanelSession.h"
#include "panel/QtPanelWindow.h"
#include "panel/RecordingPanelManager.h"
#include "panel/RecordingPanelRootModel.h"
#include "platform/Clock.h"
#include "platform/DesktopApplications.h"
#include "platform/DesktopBackends.h"
#include "platform/DesktopEvents.h"
#include "platform/FocusedWindowInspector.h"
#include "platform/GlobalPointerMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/Pasteboard.h"
#include "platform/Workspace.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QTimer>
#include <QUuid>
#include <cstdio>

using namespace lirwen;

namespace {

class NoEscape final : public PanelEscapeMonitor {
public:
    void setOnEscape(std::function<void()>) override { }
    void start() override { }
    void stop() override { }
};

void print(const ManualPanelSession &session, QtPanelWindow &window)
{
    const QRect frame = window.frame();
    const QJsonObject line { { QStringLiteral("state"), session.sessionState().caseName() },
        { QStringLiteral("window"), QStringLiteral("0x%1").arg(window.window().winId(), 0, 16) },
        { QStringLiteral("shown"), window.isShown() }, { QStringLiteral("x"), frame.x() },
        { QStringLiteral("y"), frame.y() }, { QStringLiteral("width"), frame.width() },
        { QStringLiteral("height"), frame.height() }, { QStringLiteral("boundingShape"), window.hasBoundingShape() } };
    std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    prepareViewRendering();
    QGuiApplication app(argc, argv);
    loadKitFontsOrLog();
    constexpr const char *usage = "usage: pelko-panel-demo [--timeout S] STEP...\n";
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows the recording panel for a list of steps."));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
        QStringLiteral("Give up after S seconds (default 60): exit 1."), QStringLiteral("S"), QStringLiteral("60"));
    parser.addOption(timeoutOption);
    parser.addPositionalArgument(
        QStringLiteral("STEP"), QStringLiteral("What the session does next."), QStringLiteral("STEP..."));
    // The steps follow the options.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    if (const auto status = parseToolArguments(parser, app.arguments(), usage))
        return *status;
    bool timeoutIsNumber = false;
    const int timeoutSeconds = parser.value(timeoutOption).toInt(&timeoutIsNumber);
    if (!timeoutIsNumber || timeoutSeconds < 0)
        return usageError(usage, QStringLiteral("--timeout takes a whole number of seconds"));
    QStringList steps = parser.positionalArguments();

    Clock &clock = SystemClock::shared();
    QQmlEngine engine;
    prepareViewEngine(engine, clock);
    ManualPanelSession session;
    NotificationCenter notifications;
    const std::unique_ptr<Pasteboard> pasteboard = makePasteboard();
    // The demo acts as a trusted process.
    const DesktopWindows windows = makeDesktopWindows(QString(), [] { return true; });
    DesktopAppDisplayNameProvider appNames(*windows.applications);
    RecordingPanelRootModel model(session, notifications, clock, { *pasteboard, QString(), appNames });
    QtPanelWindow window(engine, model);
    if (!window.loadContent())
        return 2;
    QtPanelScreens screens;
    const std::unique_ptr<DesktopEvents> desktop = makeDesktopEvents();
    const std::unique_ptr<GlobalPointerMonitor> pointer = makePointerMonitor();
    NoEscape escape;
    RecordingPanelManager manager(session, { window, screens, *windows.focusInspector, *desktop, *pointer, escape });
    // The manager's callback, then the line.
    session.setOnSessionStateChanged([&](const RecordingSessionState &state) {
        manager.updateVisibility(state);
        print(session, window);
    });

    bool handsFree = false, assistant = false;
    QList<double> levels;
    RecordingLimitState limit;
    bool done = false;
    std::function<void()> next = [&] {
        while (!steps.isEmpty()) {
            const QString step = steps.takeFirst();
            const QString value = step.section(QLatin1Char('='), 1);
            if (step.startsWith(QStringLiteral("wait="))) {
                QTimer::singleShot(value.toInt(), next);
                return;
            }
            if (step.startsWith(QStringLiteral("recording"))) {
                handsFree = step.contains(QStringLiteral(":handsfree"));
                assistant = step.contains(QStringLiteral(":assistant"));
                session.setModes(handsFree, assistant);
                session.setSessionState(RecordingSessionState::recording());
            } else if (step.startsWith(QStringLiteral("levels="))) {
                levels.clear();
                for (const auto &level : value.split(QLatin1Char(',')))
                    levels.append(level.toDouble());
                session.setAudio(levels, limit);
            } else if (step.startsWith(QStringLiteral("limit="))) {
                limit = RecordingLimitState::approachingLimit(value.toInt());
                session.setAudio(levels, limit);
            } else if (step == QStringLiteral("processing")) {
                session.assign(RecordingSessionState::processing(), PanelSession::Animation::CapsuleSpring);
            } else if (step == QStringLiteral("dismiss")) {
                session.setCapsuleDismissing(true);
            } else if (step == QStringLiteral("idle")) {
                session.setCapsuleDismissing(false);
                session.setSessionState(RecordingSessionState::idle());
            } else if (step.startsWith(QStringLiteral("fallback="))) {
                session.assign(RecordingSessionState::fallback(value), PanelSession::Animation::EaseInOut);
            } else if (step.startsWith(QStringLiteral("error="))) {
                session.setSessionState(RecordingSessionState::error(value));
            } else if (step == QStringLiteral("offline")) {
                session.setSessionState(RecordingSessionState::offlineNotice());
            } else if (step == QStringLiteral("update")) {
                session.setSessionState(RecordingSessionState::updateRequired());
            } else if (step.startsWith(QStringLiteral("nosignal="))) {
                session.setSessionState(RecordingSessionState::microphoneNoSignal(value));
            } else if (step.startsWith(QStringLiteral("learned="))) {
                QList<VocabularyTerm> terms;
                for (const auto &text : value.split(QLatin1Char(',')))
                    terms.append({ QUuid::createUuid(), text, true, {} });
                session.setSessionState(RecordingSessionState::vocabularyLearned(terms));
            } else if (step == QStringLiteral("failed")) {
                DictationItem item;
                item.id = QUuid::createUuid();
                item.processingStatus = DictationProcessingStatus::Failed;
                session.setSessionState(RecordingSessionState::processingFailed(item));
            } else {
                std::fprintf(stderr, "pelko-panel-demo: unknown step %s\n", qPrintable(step));
                app.exit(2);
                return;
            }
        }
        done = true;
        if (session.sessionState() == RecordingSessionState::idle())
            app.exit(0);
    };
    // Done and idle: the panel (a countdown, a click) may end the last card itself.
    QObject::connect(&session, &PanelSession::sessionStateChanged, &app, [&] {
        if (done && session.sessionState() == RecordingSessionState::idle())
            app.exit(0);
    });
    QTimer::singleShot(std::chrono::seconds(timeoutSeconds), &app, [&] { app.exit(1); });
    QTimer::singleShot(0, next);
    return app.exec();
}

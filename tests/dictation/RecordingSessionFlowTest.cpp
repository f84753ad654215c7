// The session controller's start, stop, processing and after-the-result steps over the real
// recording service (fake capture, the fake backend's realtime peer), the real history and a
// paste target that reads the pasteboard on the paste chord.
#include "RecordingPanelFixture.h"
#include "audio/AudioService.h"
#include "dictation/RecordingPanelViewModel.h"
#include "support/TestCase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using test::answer;
using Kind = RecordingSessionState::Kind;
using Status = DictationProcessingStatus;

class RecordingSessionFlowTest : public test::RecordingPanelFixture {
protected:
    RecordingSessionFlowTest()
    {
        capturedContext.appBundleId = QStringLiteral("org.gnome.TextEditor");
        capturedContext.pasteTargetSnapshot = PasteTargetSnapshot {};
        capturedContext.pasteTargetSnapshot->processIdentifier = targetProcess;
        r.peer.resultOnFinish = answer(QStringLiteral("hello world"), QStringLiteral("Hello world."));
        r.backend.setReply(QStringLiteral("/process"),
            test::FakeReply::json(answer(QStringLiteral("hello world"), QStringLiteral("Hello world."))));
    }

    // Turns of the event loop with the manual clock moved 1 ms each, never ahead of the real
    // time, so loopback answers arrive before any of the program's time-outs.
    bool drive(const std::function<bool()> &condition, int steps = 4000)
    {
        for (int i = 0; i < steps; ++i) {
            if (test::waitUntil(condition, 1))
                return true;
            r.rig.clock.advance(1ms);
        }
        return condition();
    }
    bool startFinished() const { return !vm->startSessionTask() || vm->startSessionTask()->isFinished(); }
    // A dictation started by its shortcut, with the start done and `length` of audio captured.
    void startAndSpeak(bool assistant = false, std::chrono::milliseconds length = 1000ms)
    {
        if (assistant)
            vm->startRecording(true);
        else
            vm->handleDictationStartRequested();
        ASSERT_EQ(vm->sessionState(), RecordingSessionState::recording());
        ASSERT_TRUE(test::waitUntil([&] { return startFinished() && vm->context(); }));
        ASSERT_TRUE(r.recorder->isRecording());
        r.rig.capture->playSeconds(std::chrono::duration<double>(length).count());
        r.rig.clock.advance(length);
    }
    bool processingDone() const { return vm->processingTask() && vm->processingTask()->isFinished(); }
    // Stops and lets the processing task run to its end.
    void stopAndFinish()
    {
        vm->stopAndProcessRecording();
        ASSERT_TRUE(drive([&] { return processingDone(); })) << logText().toStdString();
    }
    QString logText() const
    {
        QStringList lines;
        for (const auto &line : r.rig.log.lines())
            lines << line.text;
        return lines.join(QLatin1Char('\n'));
    }
    QList<Kind> callbackKinds() const
    {
        QList<Kind> kinds;
        for (const auto &state : callbacks)
            kinds << state.kind();
        return kinds;
    }

    test::RecordingCrashReporter &crashes = r.rig.crashes;
};

TEST_F(RecordingSessionFlowTest, ADictationIsRecordedProcessedStoredAndPasted)
{
    startAndSpeak();
    EXPECT_EQ(captures, 1);
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Captured context")), 1);
    stopAndFinish();

    EXPECT_EQ(fieldText, QStringLiteral("Hello world."));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
    EXPECT_EQ(callbackKinds(), QList<Kind>({ Kind::Recording, Kind::Processing, Kind::Idle }));
    EXPECT_FALSE(r.recorder->isRecording());
    EXPECT_FALSE(vm->pendingDictationItem());
    ASSERT_TRUE(test::waitUntil([&] { return storedItems().size() == 1; }));
    settle();
    const DictationItem row = storedItems().first();
    EXPECT_EQ(row.processingStatus, Status::Completed);
    EXPECT_EQ(row.originalText, QStringLiteral("hello world"));
    EXPECT_EQ(row.enhancedText, QStringLiteral("Hello world."));
    EXPECT_EQ(row.sourceAppBundleId, QStringLiteral("org.gnome.TextEditor"));
    int completedEvents = 0;
    for (const auto &event : analytics.events())
        completedEvents += event.name == QStringLiteral("transcription_completed");
    EXPECT_EQ(completedEvents, 1);
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Processed transcript")), 1);
    EXPECT_TRUE(crashes.events().isEmpty());
    EXPECT_EQ(r.volume.sinks[test::RecordingServiceRig::speakers].channels, QList<double>({ 0.5, 0.5 }));
}

TEST_F(RecordingSessionFlowTest, StartsAreRefusedWhileASessionRunsAndReplaceANotice)
{
    vm->setSessionState(RecordingSessionState::error(QStringLiteral("old")));
    callbacks.clear();
    vm->handleDictationStartRequested();
    vm->handleDictationStartRequested(); // the same turn
    EXPECT_EQ(callbackKinds(), QList<Kind>({ Kind::Recording }));
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("startRecording called but sessionState is already active")), 1);
    EXPECT_EQ(vm->recordingSessionGeneration(), 1u);

    // Offline during the recording: the press goes to the start, which ignores it; the
    // recording keeps going and its stop still works.
    network->deliver(false);
    QCoreApplication::processEvents();
    ASSERT_FALSE(vm->isNetworkAvailable());
    vm->handleDictationStartRequested();
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::recording());
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("startRecording called but sessionState is already active")), 2);
    ASSERT_TRUE(test::waitUntil([&] { return startFinished() && vm->context(); }));
    r.rig.capture->playSeconds(1.0);
    r.rig.clock.advance(1s);
    stopAndFinish();
    EXPECT_EQ(fieldText, QStringLiteral("Hello world."));

    // Offline from idle: the notice; the assistant start goes ahead whatever the network.
    vm->handleDictationStartRequested();
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::offlineNotice());
    vm->startRecording(true);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::offlineNotice()) << "the notice itself is never replaced";
    vm->setSessionState(RecordingSessionState::idle());
    vm->startRecording(true);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::recording());
    EXPECT_TRUE(vm->isAssistantModeActive());
    vm->cancelRecording();
}

TEST_F(RecordingSessionFlowTest, AnUpdateRequiredStartsNothingUntilTheGateLetsGo)
{
    updateRequired = true;
    vm->shortcutCoordinator().setPendingAutoSubmitAfterPaste(true);
    vm->handleDictationStartRequested();
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::updateRequired());
    EXPECT_FALSE(vm->startSessionTask());
    EXPECT_FALSE(vm->contextCaptureTask());
    EXPECT_TRUE(vm->shortcutCoordinator().pendingAutoSubmitAfterPaste()) << "no flag changes";
    EXPECT_EQ(vm->recordingSessionGeneration(), 1u);
    settle();
    EXPECT_EQ(captures, 0);

    updateRequired = false;
    vm->handleDictationStartRequested();
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::recording());
    EXPECT_FALSE(vm->shortcutCoordinator().pendingAutoSubmitAfterPaste());
    vm->cancelRecording();
}

TEST_F(RecordingSessionFlowTest, AFailedStartShowsTheErrorAndResetsTheAssistantMode)
{
    r.microphone.status = AudioAuthorizationStatus::Denied;
    vm->handleDictationStartRequested();
    vm->handleAssistantShortcutPressed();
    ASSERT_TRUE(vm->isAssistantModeActive());
    ASSERT_TRUE(test::waitUntil([&] { return vm->sessionState().kind() != Kind::Recording; }));
    EXPECT_EQ(vm->sessionState().kind(), Kind::Error);
    EXPECT_FALSE(vm->isAssistantModeActive());
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Error starting recording")), 1);
    ASSERT_EQ(crashes.events().size(), 1);
    EXPECT_EQ(crashes.events()[0].scope.tags[QStringLiteral("recording_stage")], QStringLiteral("start_recording"));
    EXPECT_FALSE(vm->contextCaptureTask());
    EXPECT_FALSE(r.recorder->isRecording());
}

TEST_F(RecordingSessionFlowTest, AStopAfterAFailedStartKeepsTheStartsError)
{
    r.microphone.status = AudioAuthorizationStatus::Denied;
    vm->handleDictationStartRequested();
    vm->stopAndProcessRecording(); // before the start has failed
    ASSERT_TRUE(drive([&] { return processingDone(); }));
    EXPECT_EQ(vm->sessionState().kind(), Kind::Error);
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Recording start failed before stop; keeping its state")), 1);
    EXPECT_TRUE(r.peer.frames(QStringLiteral("finish")).isEmpty());
}

TEST_F(RecordingSessionFlowTest, AStopOutsideARecordingOnlyLogs)
{
    struct Case {
        RecordingSessionState state;
        QString line;
    };
    const QList<Case> cases {
        { RecordingSessionState::idle(),
            QStringLiteral("stopAndProcessRecording called but session is idle or error") },
        { RecordingSessionState::error(QStringLiteral("x")),
            QStringLiteral("stopAndProcessRecording called but session is idle or error") },
        { RecordingSessionState::processing(), QStringLiteral("called while already processing, ignoring") },
        { RecordingSessionState::microphoneNoSignal(QStringLiteral("Mic")),
            QStringLiteral("session is no-signal banner (recording already stopped)") },
    };
    for (const Case &c : cases) {
        vm->setSessionState(c.state);
        const int before = r.rig.linesContaining(c.line);
        vm->stopAndProcessRecording();
        EXPECT_EQ(r.rig.linesContaining(c.line), before + 1) << c.line.toStdString();
        EXPECT_FALSE(vm->processingTask());
        EXPECT_EQ(vm->sessionState(), c.state);
    }
}

TEST_F(RecordingSessionFlowTest, TwoStopsWhileTheStartIsHeldCallTheServiceOnce)
{
    r.peer.readyDelay = 400ms; // real time: the start waits for the live session
    vm->handleDictationStartRequested();
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("start")).isEmpty(); }));
    r.rig.capture->playSeconds(1.0);
    r.rig.clock.advance(1s);
    vm->stopAndProcessRecording();
    const CancellableTaskHandle first = vm->processingTask();
    vm->stopAndProcessRecording();
    EXPECT_TRUE(first->isCancelled());
    EXPECT_NE(vm->processingTask(), first);
    ASSERT_TRUE(test::waitUntil([&] { return startFinished(); }));
    ASSERT_TRUE(drive([&] { return processingDone(); }));
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Processing cancelled before starting")), 1);
    EXPECT_EQ(r.peer.frames(QStringLiteral("finish")).size(), 1);
    EXPECT_EQ(fieldText, QStringLiteral("Hello world."));
    settle();
    EXPECT_EQ(storedItems().size(), 1);
}

TEST_F(RecordingSessionFlowTest, ACaptureThatFailsEndsTheRecordingWithoutATranscription)
{
    captureThrows = true;
    vm->handleDictationStartRequested();
    vm->handleDictationHandsFreeRequested();
    vm->handleAssistantShortcutPressed();
    ASSERT_TRUE(test::waitUntil([&] { return startFinished() && r.recorder->isRecording(); }));
    ASSERT_TRUE(test::waitUntil([&] { return vm->contextCaptureTask()->isFinished(); }));
    r.rig.capture->playSeconds(1.0);
    r.rig.clock.advance(1s);
    ASSERT_EQ(r.volume.sinks[test::RecordingServiceRig::speakers].channels, QList<double>({ 0.1, 0.1 }));
    vm->shortcutCoordinator().setPendingAutoSubmitAfterPaste(true);
    stopAndFinish();
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("No context after start session finished")), 1);
    EXPECT_FALSE(vm->isHandsFreeMode());
    EXPECT_FALSE(vm->isAssistantModeActive());
    EXPECT_FALSE(vm->shortcutCoordinator().pendingAutoSubmitAfterPaste());
    // The recording ends too: microphone off, no file left, volume back.
    EXPECT_FALSE(r.recorder->isRecording());
    EXPECT_TRUE(r.recordingFiles().isEmpty());
    EXPECT_EQ(r.volume.sinks[test::RecordingServiceRig::speakers].channels, QList<double>({ 0.5, 0.5 }));
    EXPECT_TRUE(r.peer.frames(QStringLiteral("finish")).isEmpty());
    EXPECT_TRUE(r.backend.requests(QStringLiteral("/process")).isEmpty());
}

// How the recording service's errors end a session that is still current.
struct FailureCase {
    const char *name;
    bool assistant;
    std::function<void(test::RecordingServiceRig &)> arrange;
    Kind finalState;
    bool rowKept; // as failed
    bool errorLogged; // "Error stopping and processing"
    bool crashReport; // under "stop_and_process"
};

void PrintTo(const FailureCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProcessingFailureTest : public RecordingSessionFlowTest, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(ProcessingFailureTest, EndsInTheStateOfTheError)
{
    const FailureCase &c = GetParam();
    c.arrange(r);
    ASSERT_NO_FATAL_FAILURE(startAndSpeak(c.assistant));
    stopAndFinish();
    ASSERT_TRUE(drive([&] { return vm->sessionState().kind() == c.finalState; }));
    EXPECT_FALSE(vm->isAssistantModeActive());
    EXPECT_FALSE(vm->pendingDictationItem());
    int stopReports = 0;
    for (auto event : crashes.events())
        stopReports += event.scope.tags[QStringLiteral("recording_stage")] == QStringLiteral("stop_and_process");
    EXPECT_EQ(stopReports, c.crashReport ? 1 : 0);
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Error stopping and processing")), c.errorLogged ? 1 : 0);
    settle();
    const DictationItemList rows = storedItems();
    if (c.rowKept) {
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].processingStatus, Status::Failed);
        if (c.finalState == Kind::ProcessingFailed) {
            EXPECT_EQ(vm->sessionState().failedItem()->id, rows[0].id);
        }
    } else {
        EXPECT_TRUE(rows.isEmpty());
    }
    EXPECT_TRUE(fieldText.isEmpty());
}

const auto serverUnavailable = [](test::RecordingServiceRig &rig) {
    rig.peer.resultOnFinish.reset();
    rig.peer.errorOnFinish = QStringLiteral("boom");
    rig.backend.setReply(QStringLiteral("/process"), test::FakeReply::text("busy", 503));
};

INSTANTIATE_TEST_SUITE_P(Errors, ProcessingFailureTest,
    ::testing::Values(
        FailureCase { "NoSpeech", false,
            [](test::RecordingServiceRig &rig) { rig.peer.resultOnFinish = answer(QString(), QString()); }, Kind::Idle,
            false, true, false },
        FailureCase {
            "ServerUnavailableInDictation", false, serverUnavailable, Kind::ProcessingFailed, true, false, false },
        FailureCase { "ServerUnavailableInAssistantMode", true, serverUnavailable, Kind::Error, true, true, true },
        FailureCase { "TooManyRequestsInAssistantMode", true,
            [](test::RecordingServiceRig &rig) {
                rig.peer.refuseUpgrade(403);
                rig.backend.setReply(QStringLiteral("/process"), test::FakeReply::text("slow down", 429));
            },
            Kind::Error, true, true, true }),
    test::CaseName());

TEST_F(RecordingSessionFlowTest, ACancelledProcessingTaskLeavesTheStateToWhoCancelledIt)
{
    r.peer.resultOnFinish.reset(); // the finish is held
    startAndSpeak();
    vm->stopAndProcessRecording();
    ASSERT_TRUE(drive([&] { return vm->pendingDictationItem().has_value(); }));
    const QUuid row = vm->pendingDictationItem()->id;
    const CancellableTaskHandle processing = vm->processingTask();
    vm->cancelProcessing();
    ASSERT_TRUE(drive([&] { return vm->sessionState() == RecordingSessionState::idle() && processing->isFinished(); }));
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Processing was cancelled")), 0);
    EXPECT_TRUE(test::waitUntil([&] { return storedStatus(row) == Status::Failed; }));
    EXPECT_FALSE(r.recorder->isRecording());
}

TEST_F(RecordingSessionFlowTest, AFailedPasteCopiesTheTextForTheCardAndABlankOneLeavesThePasteboard)
{
    targetReads = false;
    r.peer.resultOnFinish = answer(QStringLiteral("raw"), QStringLiteral("  Two lines\n  "));
    startAndSpeak();
    stopAndFinish();
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::fallback(QStringLiteral("Two lines")))
        << logText().toStdString();
    EXPECT_EQ(pasteboard.string(), QStringLiteral("Two lines\n")) << "spaces go, the line break stays";

    // With deleteBefore the joining comma goes as well.
    r.peer.resultOnFinish = answer(QStringLiteral("raw"), QStringLiteral(", and more"), { { "deleteBefore", 0 } });
    vm->setSessionState(RecordingSessionState::idle());
    startAndSpeak();
    stopAndFinish();
    EXPECT_EQ(pasteboard.string(), QStringLiteral("and more"));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::fallback(QStringLiteral("and more")));
}

TEST_F(RecordingSessionFlowTest, ARejectedDeletionCorrectsTheRowAfterItsCompletion)
{
    // The field no longer ends with the sent context, so the deletion is not done.
    r.precedingText.text = QStringLiteral("Hello there.");
    fieldText = QStringLiteral("Something else");
    r.peer.resultOnFinish = answer(QStringLiteral("and you"), QStringLiteral(", and you"), { { "deleteBefore", 1 } });
    startAndSpeak();
    // The pending row's own addition is held: the two replacements must still land in order.
    storage.holdAdditions();
    vm->stopAndProcessRecording();
    ASSERT_TRUE(drive([&] { return storage.isHeld(); }));
    storage.release();
    ASSERT_TRUE(drive([&] { return processingDone(); }));
    settle();
    ASSERT_EQ(storedItems().size(), 1);
    const DictationItem row = storedItems().first();
    EXPECT_EQ(row.processingStatus, Status::Completed);
    EXPECT_EQ(row.originalText, QStringLiteral("and you"));
    EXPECT_FALSE(row.connectedPrecedingText);
    EXPECT_FALSE(row.connectedSeamText);
    EXPECT_FALSE(row.enhancedText.toString().startsWith(QLatin1Char(','))) << row.enhancedText.toString().toStdString();
}

TEST_F(RecordingSessionFlowTest, LearningStartsOnlyWithTheSettingAndTheFlagAndReplacesTheLastOne)
{
    startAndSpeak();
    stopAndFinish();
    EXPECT_TRUE(watches.isEmpty()) << "setting off";

    r.rig.defaults.set(QStringLiteral("dictionary.autoAdd"), true);
    startAndSpeak();
    stopAndFinish();
    EXPECT_TRUE(watches.isEmpty()) << "no feature flag";

    flags << FeatureFlag::DictionaryAutoAdd;
    startAndSpeak();
    stopAndFinish();
    ASSERT_TRUE(drive([&] { return !watches.isEmpty(); }));
    ASSERT_EQ(watches.size(), 1);
    ASSERT_TRUE(vm->postPasteLearningTask());
    EXPECT_EQ(watches[0].text, QStringLiteral("Hello world."));
    ASSERT_TRUE(watches[0].target);
    EXPECT_EQ(watches[0].target->processIdentifier, targetProcess);

    // The next start cancels it.
    vm->handleDictationStartRequested();
    EXPECT_TRUE(watches[0].token.isCancelled());
    EXPECT_FALSE(vm->postPasteLearningTask());
    vm->cancelRecording();

    // Assistant mode never learns.
    flags << FeatureFlag::AssistantMode;
    r.peer.resultOnFinish = answer(QStringLiteral("hi"), QStringLiteral("Hi."), { { "mode", "assistant" } });
    startAndSpeak(true);
    stopAndFinish();
    EXPECT_EQ(watches.size(), 1);
    EXPECT_FALSE(vm->isAssistantModeActive());
}

TEST_F(RecordingSessionFlowTest, ReturnInHandsFreeStopsAndSubmitsAfterThePaste)
{
    startAndSpeak();
    vm->handleDictationHandsFreeRequested();
    EXPECT_TRUE(vm->isHandsFreeMode());
    vm->shortcutCoordinator().setPendingAutoSubmitAfterPaste(true); // as the coordinator sets it
    vm->handleHandsFreeReturnPressed();
    ASSERT_TRUE(drive([&] { return processingDone(); }));
    EXPECT_FALSE(vm->isHandsFreeMode());
    EXPECT_FALSE(vm->shortcutCoordinator().pendingAutoSubmitAfterPaste());
    EXPECT_EQ(fieldText, QStringLiteral("Hello world."));
    // The paste engine presses Return a moment after the paste.
    EXPECT_TRUE(
        drive([&] { return !poster.events().isEmpty() && poster.events().last().key == KeyEventPoster::Key::Return; }));
    // Return outside a recording does nothing.
    const int lines = r.rig.log.lines().size();
    vm->handleHandsFreeReturnPressed();
    EXPECT_EQ(r.rig.log.lines().size(), lines);
}

TEST_F(RecordingSessionFlowTest, TheTimeLimitStopsTheRecordingOneTurnLater)
{
    startAndSpeak();
    // The recorder's limit runs on the manual clock: the audio service says stoppedAtLimit.
    QSignalSpy limit(&r.service->audioService(), &AudioService::recordingLimitStateChanged);
    for (int i = 0;
         i < 320 && r.service->audioService().recordingLimitState().state != RecordingLimitState::Case::StoppedAtLimit;
         ++i) {
        r.rig.capture->playSeconds(1.0);
        r.rig.clock.advance(1s);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(drive([&] { return r.rig.linesContaining(QStringLiteral("Recording limit reached")) > 0; }));
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Recording limit reached")), 1);
    ASSERT_TRUE(drive([&] { return processingDone(); }, 20000));
    EXPECT_EQ(fieldText, QStringLiteral("Hello world."));
    EXPECT_GT(limit.count(), 1) << "the countdown changes made no stop";
}

TEST_F(RecordingSessionFlowTest, TheHandlerTableCallsTheOperationsAndNothingOnceTheControllerIsGone)
{
    const ShortcutCoordinator::Handlers h = vm->shortcutHandlers();
    EXPECT_FALSE(h.canUseAssistantMode());
    flags << FeatureFlag::AssistantMode;
    EXPECT_TRUE(h.canUseAssistantMode());
    EXPECT_FALSE(h.canUseQuickFix());
    h.onConversationShortcut();
    h.onQuickFix();
    h.onShowLastQuickFix();
    h.onShowLastQuickFix();
    EXPECT_EQ(above, (std::map<std::string, int> { { "conversation", 1 }, { "quickFix", 1 }, { "lastQuickFix", 2 } }));

    h.onAssistantStartRequested();
    EXPECT_TRUE(h.isRecording());
    EXPECT_TRUE(vm->isAssistantModeActive());
    h.onAssistantHandsFreeRequested();
    EXPECT_TRUE(vm->isHandsFreeMode());
    vm->setSessionState(RecordingSessionState::processing());
    EXPECT_FALSE(h.isRecording()) << "open-chat and quick fix work during processing";
    h.onHandsFreeStopRequested();
    EXPECT_FALSE(vm->isHandsFreeMode());
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Hands-free shortcut pressed. Recording stopped.")), 1);
    vm->cancelProcessing();

    vm->installShortcutHandlers();
    EXPECT_TRUE(vm->shortcutCoordinator().isActive());
    EXPECT_FALSE(vm->shortcutsEnabled()) << "the callers set the flag";

    vm.reset();
    EXPECT_FALSE(h.isRecording());
    EXPECT_FALSE(h.canUseAssistantMode());
    h.onDictationStartRequested();
    h.onAssistantStartRequested();
    h.onQuickFix();
    h.onDictationStopRequested();
    EXPECT_EQ(above["quickFix"], 1);
}

} // namespace
} // namespace lirwen

namespace lirwen {
namespace {

// Whole dictations by key events: the coordinator on the fake key source with the
// controller's handler table, speech made once per run by espeak-ng in the fake capture.
class DictationByKeysTest : public RecordingSessionFlowTest {
protected:
    static constexpr int altR = 108, returnKey = 36;

    static QString speechFile()
    {
        static QTemporaryDir dir;
        static const QString file = [] {
            const QString path = dir.filePath(QStringLiteral("speech.wav"));
            QProcess espeak;
            espeak.start(QStringLiteral("espeak-ng"), { QStringLiteral("-w"), path, QStringLiteral("Hello world.") });
            return espeak.waitForFinished(30000) && espeak.exitCode() == 0 ? path : QString();
        }();
        return file;
    }

    void SetUp() override
    {
        ASSERT_FALSE(speechFile().isEmpty()) << "espeak-ng made no speech";
        ASSERT_TRUE(r.rig.capture->setAudioFromFile(speechFile()));
        vm->setShortcutsEnabled(true);
        vm->installShortcutHandlers();
    }
    // Holds the dictation shortcut while `length` of speech is captured, lets it go and waits
    // for the processing to end.
    void dictateByKeys(std::chrono::milliseconds length = 1000ms)
    {
        keySource.press(altR);
        ASSERT_EQ(vm->sessionState(), RecordingSessionState::recording());
        ASSERT_TRUE(test::waitUntil([&] { return startFinished() && vm->context(); }));
        if (r.recorder->isRecording()) {
            r.rig.capture->playSeconds(std::chrono::duration<double>(length).count());
            r.rig.clock.advance(length);
        }
        keySource.release(altR);
        // The stop comes once the double-tap window has passed.
        ASSERT_TRUE(drive([&] { return processingDone(); })) << logText().toStdString();
    }
};

TEST_F(DictationByKeysTest, Realtime)
{
    dictateByKeys();
    EXPECT_EQ(fieldText, QStringLiteral("Hello world."));
    EXPECT_EQ(callbackKinds(), QList<Kind>({ Kind::Recording, Kind::Processing, Kind::Idle }));
    EXPECT_EQ(r.peer.frames(QStringLiteral("finish")).size(), 1);
    EXPECT_TRUE(r.backend.requests(QStringLiteral("/process")).isEmpty());
    EXPECT_FALSE(r.peer.receivedAudio().isEmpty()) << "the speech was streamed";
    settle();
    ASSERT_EQ(storedItems().size(), 1);
    EXPECT_EQ(storedItems().first().enhancedText, QStringLiteral("Hello world."));
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Dictation shortcut requested recording start")), 1);
    EXPECT_TRUE(r.rig.crashes.events().isEmpty());
    EXPECT_FALSE(r.recorder->isRecording());
}

TEST_F(DictationByKeysTest, FinishFailingThenUpload)
{
    r.peer.resultOnFinish.reset();
    r.peer.errorOnFinish = QStringLiteral("finish failed");
    r.backend.setReply(
        QStringLiteral("/process"), test::FakeReply::json(answer(QStringLiteral("up"), QStringLiteral("Uploaded."))));
    dictateByKeys();
    EXPECT_EQ(fieldText, QStringLiteral("Uploaded."));
    EXPECT_EQ(r.backend.requests(QStringLiteral("/process")).size(), 1);
    settle();
    ASSERT_EQ(storedItems().size(), 1);
    EXPECT_EQ(storedItems().first().processingStatus, Status::Completed);
}

TEST_F(DictationByKeysTest, RefusedUpgrade)
{
    r.peer.refuseUpgrade(403);
    r.backend.setReply(
        QStringLiteral("/process"), test::FakeReply::json(answer(QStringLiteral("up"), QStringLiteral("Uploaded."))));
    dictateByKeys();
    EXPECT_EQ(fieldText, QStringLiteral("Uploaded."));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
}

TEST_F(DictationByKeysTest, HandsFreeEndedByReturn)
{
    keySource.tap(altR);
    r.rig.clock.advance(100ms);
    keySource.tap(altR);
    ASSERT_TRUE(vm->isHandsFreeMode());
    ASSERT_TRUE(test::waitUntil([&] { return startFinished() && vm->context(); }));
    r.rig.capture->playSeconds(1.0);
    r.rig.clock.advance(2s);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::recording()) << "hands-free goes on after the release";
    EXPECT_EQ(keySource.press(returnKey), true);
    ASSERT_TRUE(drive([&] { return processingDone(); }));
    EXPECT_EQ(fieldText, QStringLiteral("Hello world."));
    EXPECT_TRUE(
        drive([&] { return !poster.events().isEmpty() && poster.events().last().key == KeyEventPoster::Key::Return; }));
    EXPECT_FALSE(vm->isHandsFreeMode());
}

TEST_F(DictationByKeysTest, TooShortFourTimes)
{
    QList<RecordingSessionState> ends;
    for (int i = 0; i < 4; ++i) {
        dictateByKeys(100ms);
        ASSERT_TRUE(drive([&] { return vm->sessionState().kind() != Kind::Processing; }));
        ends << vm->sessionState();
    }
    const auto hint = RecordingSessionState::error(RecordingPanelViewModel::holdDownHint);
    EXPECT_EQ(ends, QList<RecordingSessionState>({ hint, hint, hint, RecordingSessionState::idle() }));
    EXPECT_TRUE(fieldText.isEmpty());
    settle();
    EXPECT_TRUE(storedItems().isEmpty());
    EXPECT_TRUE(r.recordingFiles().isEmpty() || !r.recorder->isRecording());
}

TEST_F(DictationByKeysTest, AJoiningDeleteBefore)
{
    r.precedingText.text = QStringLiteral("We left");
    r.peer.resultOnFinish = answer(QStringLiteral("and then"), QStringLiteral(", and then"), { { "deleteBefore", 0 } });
    dictateByKeys();
    settle();
    ASSERT_EQ(storedItems().size(), 1);
    const DictationItem row = storedItems().first();
    EXPECT_EQ(row.connectedPrecedingText, QStringLiteral("We left"));
    EXPECT_EQ(row.connectedSeamText, QStringLiteral(","));
    EXPECT_EQ(row.enhancedText, QStringLiteral("and then"));
    EXPECT_EQ(row.precedingContext, QStringLiteral("We left"));
}

TEST_F(DictationByKeysTest, OfflineNoticeAndMicrophoneRefused)
{
    network->deliver(false);
    QCoreApplication::processEvents();
    keySource.press(altR);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::offlineNotice());
    keySource.release(altR);
    EXPECT_FALSE(r.recorder->isRecording());
    drive([] { return false; }, 300);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::offlineNotice()) << "the release stops nothing";

    network->deliver(true);
    QCoreApplication::processEvents();
    vm->setSessionState(RecordingSessionState::idle());
    r.microphone.status = AudioAuthorizationStatus::Denied;
    keySource.press(altR);
    ASSERT_TRUE(test::waitUntil([&] { return vm->sessionState().kind() == Kind::Error; }));
    keySource.release(altR);
    drive([] { return false; }, 300);
    EXPECT_EQ(vm->sessionState().kind(), Kind::Error);
    EXPECT_FALSE(r.recorder->isRecording());
    EXPECT_EQ(r.volume.sinks[test::RecordingServiceRig::speakers].channels, QList<double>({ 0.5, 0.5 }));
}

} // namespace
} // namespace lirwen

namespace lirwen {
namespace {

class DictationByKeysErrorsTest : public DictationByKeysTest { };

TEST_F(DictationByKeysErrorsTest, AssistantPromotion)
{
    constexpr int superR = 134;
    flags << FeatureFlag::AssistantMode;
    r.features.flags.insert(FeatureFlag::AssistantMode);
    r.peer.resultOnFinish = answer(QStringLiteral("what is up"), QStringLiteral("What is up?"));
    keySource.press(altR);
    ASSERT_TRUE(test::waitUntil([&] { return startFinished() && vm->context(); }));
    keySource.press(superR);
    EXPECT_TRUE(vm->isAssistantModeActive());
    r.rig.capture->playSeconds(1.0);
    r.rig.clock.advance(1s);
    keySource.release(superR);
    keySource.release(altR);
    ASSERT_TRUE(drive([&] { return processingDone(); })) << logText().toStdString();
    EXPECT_EQ(finishFrame().value(QStringLiteral("mode")).toString(), QStringLiteral("assistant"));
    ASSERT_EQ(assistant.requests.size(), 1);
    EXPECT_TRUE(fieldText.isEmpty()) << "nothing is typed";
    EXPECT_FALSE(vm->isAssistantModeActive());
}

// Upload answers after a refused live session, in dictation mode: the state each ends in.
TEST_F(DictationByKeysErrorsTest, UploadErrorsEndInTheirStates)
{
    struct Case {
        const char *name;
        test::FakeReply reply;
        Kind state;
    };
    const QList<Case> cases {
        { "503", test::FakeReply::text("busy", 503), Kind::ProcessingFailed },
        { "429", test::FakeReply::text("slow down", 429), Kind::ProcessingFailed },
        { "400", test::FakeReply::text("bad", 400), Kind::ProcessingFailed },
        { "dropped", test::FakeReply::drop(), Kind::ProcessingFailed },
    };
    r.peer.refuseUpgrade(403);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        r.backend.setReply(QStringLiteral("/process"), c.reply);
        vm->setSessionState(RecordingSessionState::idle());
        ASSERT_NO_FATAL_FAILURE(dictateByKeys());
        ASSERT_TRUE(drive([&] { return vm->sessionState().kind() != Kind::Processing; }));
        EXPECT_EQ(vm->sessionState().kind(), c.state) << logText().toStdString();
        EXPECT_TRUE(fieldText.isEmpty());
        EXPECT_FALSE(r.recorder->isRecording());
    }
    settle();
    // Each failed recording stays in the history, once, for a retry.
    EXPECT_EQ(storedItems().size(), cases.size());
    for (const DictationItem &row : storedItems())
        EXPECT_EQ(row.processingStatus, Status::Failed);
}

TEST_F(DictationByKeysErrorsTest, NoInputDuringAPendingConnect)
{
    r.peer.readyOnStart = false;
    keySource.press(altR);
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("start")).isEmpty(); }));
    ASSERT_TRUE(test::waitUntil([&] { return r.recorder->isRecording(); }));
    r.rig.center.post(Notifications::audioCaptureNoInputDetected, { { QStringLiteral("deviceName"), "USB Mic" } });
    ASSERT_TRUE(test::waitUntil([&] { return vm->sessionState().kind() == Kind::MicrophoneNoSignal; }))
        << int(vm->sessionState().kind()) << logText().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return startFinished(); }));
    keySource.release(altR);
    drive([] { return false; }, 300);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::microphoneNoSignal(QStringLiteral("USB Mic")));
    EXPECT_FALSE(vm->processingTask()) << "the coordinator was reset: the release stops nothing";
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Error starting recording")), 0);
    EXPECT_TRUE(r.rig.crashes.events().isEmpty());
    EXPECT_FALSE(r.recorder->isRecording());
    EXPECT_TRUE(r.recordingFiles().isEmpty());
    EXPECT_EQ(r.volume.sinks[test::RecordingServiceRig::speakers].channels, QList<double>({ 0.5, 0.5 }));
}

TEST_F(DictationByKeysErrorsTest, CancelWhileRecordingAndWithTheFinishHeld)
{
    keySource.press(altR);
    ASSERT_TRUE(test::waitUntil([&] { return startFinished() && vm->context(); }));
    vm->cancelRecording();
    keySource.release(altR);
    drive([] { return false; }, 300);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
    EXPECT_FALSE(r.recorder->isRecording());

    r.peer.resultOnFinish.reset();
    keySource.press(altR);
    ASSERT_TRUE(test::waitUntil([&] { return startFinished() && vm->context(); }));
    r.rig.capture->playSeconds(1.0);
    r.rig.clock.advance(1s);
    keySource.release(altR);
    ASSERT_TRUE(drive([&] { return r.service->inFlightRealtimeFinish() != nullptr; }));
    const CancellableTaskHandle processing = vm->processingTask();
    vm->cancelProcessing();
    ASSERT_TRUE(drive([&] { return processing->isFinished() && vm->sessionState() == RecordingSessionState::idle(); }));
    EXPECT_TRUE(fieldText.isEmpty());
    settle();
    ASSERT_EQ(storedItems().size(), 1);
    EXPECT_EQ(storedItems().first().processingStatus, Status::Failed);
}

} // namespace
} // namespace lirwen

namespace lirwen {
namespace {

TEST_F(RecordingSessionFlowTest, AResultAfterAResetIsDropped)
{
    const DictationItem pending = [&] {
        test::runTask(vm->recordPendingDictationItem(QStringLiteral("/r/recording_1.opus"), 1.0, 0));
        return *vm->pendingDictationItem();
    }();
    vm->setSessionState(RecordingSessionState::processing());
    RecordingSessionResult result;
    result.processedTranscript = QStringLiteral("Late.");
    // An older generation, and a cancelled task of the current one.
    const CancellationToken cancelled;
    cancelled.cancel();
    vm->setSessionState(RecordingSessionState::processing());
    test::runTask(vm->handleResult(result, capturedContext, vm->recordingSessionGeneration() + 1));
    test::runTask(vm->handleResult(result, capturedContext, vm->recordingSessionGeneration(), cancelled));
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Processing cancelled after transcription finished")), 2);
    EXPECT_EQ(vm->pendingDictationItem(), pending) << "the pending record is not taken";
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::processing());
    EXPECT_TRUE(poster.events().isEmpty());
}

TEST_F(RecordingSessionFlowTest, ANewSessionDuringAHeldPasteIsLeftAlone)
{
    targetReads = false; // the paste waits for a read that never comes
    startAndSpeak();
    vm->stopAndProcessRecording();
    ASSERT_TRUE(drive([&] { return !poster.events().isEmpty(); }));
    ASSERT_EQ(vm->sessionState(), RecordingSessionState::idle());
    vm->handleDictationStartRequested();
    ASSERT_EQ(vm->sessionState(), RecordingSessionState::recording());
    ASSERT_TRUE(drive([&] { return r.rig.linesContaining(QStringLiteral("Processing abandoned after paste")) > 0; }))
        << logText().toStdString();
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::recording()) << "no fallback card over the new session";
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Processed transcript")), 0);
    vm->cancelRecording();
}

} // namespace
} // namespace lirwen

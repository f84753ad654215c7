#include "dictation/RecordingPanelViewModel.h"

#include "RecordingPanelFixture.h"
#include "RecordingPanelViewModelTestPeer.h"
#include "backend/APIClientError.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "platform/UuidText.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <cmath>
#include <limits>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using Kind = RecordingSessionState::Kind;
using Status = DictationProcessingStatus;
using Animation = RecordingPanelViewModel::SessionStateAnimation;

class RecordingPanelViewModelTest : public test::RecordingPanelFixture {
protected:
    // The controller's state in the middle of a session, set directly.
    RecordingPanelViewModelTestPeer testPeer() const { return RecordingPanelViewModelTestPeer(*vm); }
    // A context with a paste target, so the text before the caret is read.
    static AppContext targetContext()
    {
        AppContext context;
        context.appBundleId = QStringLiteral("org.gnome.TextEditor");
        context.browserURL = QStringLiteral("https://docs.example.com/page");
        context.pasteTargetSnapshot = PasteTargetSnapshot {};
        return context;
    }
    // The pending record of the current generation for a recording in some folder.
    DictationItem recordPending(const QString &file = QStringLiteral("/elsewhere/folder/recording_1.opus"))
    {
        test::runTask(vm->recordPendingDictationItem(file, 2.5, vm->recordingSessionGeneration()));
        EXPECT_TRUE(vm->pendingDictationItem());
        return vm->pendingDictationItem().value_or(DictationItem {});
    }
    int lineIndex(const QString &text) const
    {
        const auto lines = r.rig.log.lines();
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].text.contains(text))
                return i;
        return -1;
    }
};

TEST_F(RecordingPanelViewModelTest, EveryStateWriteCallsBackButOnlyAChangeNotifies)
{
    QSignalSpy changed(vm.get(), &RecordingPanelViewModel::sessionStateChanged);
    vm->setSessionState(RecordingSessionState::idle());
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(callbacks.size(), 1);
    EXPECT_EQ(callbacks[0], RecordingSessionState::idle());

    vm->setSessionState(RecordingSessionState::error(QStringLiteral("one")));
    vm->setSessionState(RecordingSessionState::error(QStringLiteral("one")));
    vm->setSessionState(RecordingSessionState::error(QStringLiteral("two")));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(callbacks.size(), 4);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::error(QStringLiteral("two")));

    // The animation hint goes with the write it was given for; a plain write clears it.
    vm->showTranscriptFallback(QStringLiteral("  text  "));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::fallback(QStringLiteral("text")));
    EXPECT_EQ(vm->sessionStateAnimation(), Animation::EaseInOut);
    vm->setSessionState(RecordingSessionState::idle());
    EXPECT_EQ(vm->sessionStateAnimation(), Animation::None);
}

TEST_F(RecordingPanelViewModelTest, TheOtherPropertiesNotifyOnlyOnAChange)
{
    QSignalSpy handsFree(vm.get(), &RecordingPanelViewModel::isHandsFreeModeChanged);
    QSignalSpy shortcuts(vm.get(), &RecordingPanelViewModel::shortcutsEnabledChanged);
    testPeer().setHandsFreeMode(false);
    testPeer().setHandsFreeMode(true);
    testPeer().setHandsFreeMode(true);
    vm->setShortcutsEnabled(false);
    EXPECT_EQ(handsFree.count(), 1);
    EXPECT_EQ(shortcuts.count(), 0);
    // Off already: no stop of the coordinator, no change.
    vm->disableShortcuts();
    EXPECT_EQ(shortcuts.count(), 0);
    vm->setShortcutsEnabled(true);
    vm->disableShortcuts();
    EXPECT_FALSE(vm->shortcutsEnabled());
    EXPECT_EQ(shortcuts.count(), 2);
}

TEST_F(RecordingPanelViewModelTest, ANetworkUpdateLandsOneTurnLaterAndNotAfterTheControllerIsGone)
{
    EXPECT_EQ(network->starts(), 1);
    EXPECT_TRUE(vm->isNetworkAvailable());
    QSignalSpy changed(vm.get(), &RecordingPanelViewModel::isNetworkAvailableChanged);
    network->deliver(false);
    EXPECT_TRUE(vm->isNetworkAvailable()) << "not synchronously";
    QCoreApplication::processEvents();
    EXPECT_FALSE(vm->isNetworkAvailable());
    network->deliver(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    network->deliver(true);
    vm.reset(); // before the update lands
    settle();
}

// A no-input notice: the device name, how it is given, and the state it arrives in.
struct NoInputCase {
    const char *name;
    QVariantMap userInfo;
    Kind state;
    QString expectedName; // empty: ignored
};

void PrintTo(const NoInputCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoInputTest : public RecordingPanelViewModelTest, public ::testing::WithParamInterface<NoInputCase> { };

TEST_P(NoInputTest, EndsARecordingWithTheDeviceNameAndIgnoresOtherStates)
{
    const NoInputCase &c = GetParam();
    const RecordingSessionState before = c.state == Kind::Recording ? RecordingSessionState::recording()
        : c.state == Kind::Processing                               ? RecordingSessionState::processing()
                                                                    : RecordingSessionState::idle();
    vm->setSessionState(before);
    testPeer().setHandsFreeMode(true);
    testPeer().setAssistantModeActive(true);
    vm->shortcutCoordinator().setPendingAutoSubmitAfterPaste(true);
    const quint64 generation = vm->recordingSessionGeneration();

    r.rig.center.post(Notifications::audioCaptureNoInputDetected, c.userInfo);
    EXPECT_EQ(vm->sessionState(), before) << "queued, not inside the recorder's post";
    QCoreApplication::processEvents();

    EXPECT_EQ(vm->recordingSessionGeneration(), generation);
    if (c.expectedName.isEmpty()) {
        EXPECT_EQ(vm->sessionState(), before);
        EXPECT_TRUE(vm->isHandsFreeMode());
        EXPECT_TRUE(vm->shortcutCoordinator().pendingAutoSubmitAfterPaste());
        return;
    }
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::microphoneNoSignal(c.expectedName));
    EXPECT_FALSE(vm->isHandsFreeMode());
    EXPECT_FALSE(vm->isAssistantModeActive());
    EXPECT_FALSE(vm->shortcutCoordinator().pendingAutoSubmitAfterPaste());
}

const QString noInputKey = QStringLiteral("deviceName");
INSTANTIATE_TEST_SUITE_P(Cases, NoInputTest,
    ::testing::Values(NoInputCase { "string", { { noInputKey, QStringLiteral("USB Headset") } }, Kind::Recording,
                          QStringLiteral("USB Headset") },
        NoInputCase { "missing", {}, Kind::Recording, QStringLiteral("Microphone") },
        NoInputCase { "number", { { noInputKey, 7 } }, Kind::Recording, QStringLiteral("Microphone") },
        NoInputCase { "list", { { noInputKey, QStringList { QStringLiteral("a") } } }, Kind::Recording,
            QStringLiteral("Microphone") },
        NoInputCase { "processing", { { noInputKey, QStringLiteral("USB Headset") } }, Kind::Processing, {} },
        NoInputCase { "idle", { { noInputKey, QStringLiteral("USB Headset") } }, Kind::Idle, {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordingPanelViewModelTest, ANoInputNoticeAfterTheControllerIsGoneDoesNothing)
{
    vm->setSessionState(RecordingSessionState::recording());
    r.rig.center.post(Notifications::audioCaptureNoInputDetected, {});
    vm.reset();
    settle();
    r.rig.center.post(Notifications::audioCaptureNoInputDetected, {});
    settle();
}

// The preceding context of a pending record: the first rule that applies decides.
struct PrecedingCase {
    const char *name;
    bool withContext = true;
    bool withTarget = true;
    bool assistantMode = false;
    std::optional<QString> selection;
    std::optional<QString> textBeforeCaret;
    std::optional<QString> expected;
};

QString repeated(const QString &unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

void PrintTo(const PrecedingCase &c, std::ostream *os)
{
    *os << c.name;
}

class PendingRecordTest : public RecordingPanelViewModelTest, public ::testing::WithParamInterface<PrecedingCase> { };

TEST_P(PendingRecordTest, FillsTheRowAndKeepsThePrecedingContextByTheRules)
{
    const PrecedingCase &c = GetParam();
    if (c.withContext) {
        AppContext context = targetContext();
        if (!c.withTarget)
            context.pasteTargetSnapshot.reset();
        context.selectedText = c.selection;
        testPeer().setContext(context);
    }
    testPeer().setAssistantModeActive(c.assistantMode);
    r.precedingText.text = c.textBeforeCaret;

    const DictationItem item = recordPending();
    EXPECT_EQ(item.precedingContext, c.expected);
    EXPECT_FALSE(item.id.isNull());
    EXPECT_TRUE(item.originalText.isEmpty());
    EXPECT_TRUE(item.enhancedText.isEmpty());
    EXPECT_FALSE(item.connectedPrecedingText || item.connectedDeletedText || item.connectedSeamText
        || item.connectedFollowingText);
    EXPECT_EQ(item.timestamp, r.rig.clock.now());
    EXPECT_EQ(item.duration, 2.5);
    EXPECT_EQ(item.processingStatus, Status::Processing);
    // The bare file name, whatever folder the recording lay in.
    ASSERT_TRUE(item.audioFileURL);
    EXPECT_EQ(item.audioFileURL->fileName(), QStringLiteral("recording_1.opus"));
    EXPECT_EQ(item.resolvedAudioFilePath(QStringLiteral("/elsewhere/folder")), std::nullopt);
    if (c.withContext) {
        EXPECT_EQ(item.sourceAppBundleId, QStringLiteral("org.gnome.TextEditor"));
        EXPECT_EQ(item.sourceURL, QStringLiteral("https://docs.example.com/page"));
    } else {
        EXPECT_FALSE(item.sourceAppBundleId);
        EXPECT_FALSE(item.sourceURL);
    }
    // In the history by the time the operation returned, still processing.
    EXPECT_EQ(storedStatus(item.id), Status::Processing);
}

const QString before = QStringLiteral("Dear Ada, ");
const QString thumbs = QStringLiteral("\U0001F44D\U0001F3FD"); // one character, four code units
INSTANTIATE_TEST_SUITE_P(Cases, PendingRecordTest,
    ::testing::Values(PrecedingCase { .name = "noContext", .withContext = false, .textBeforeCaret = before },
        PrecedingCase { .name = "kept", .textBeforeCaret = before, .expected = before },
        PrecedingCase { .name = "assistantMode", .assistantMode = true, .textBeforeCaret = before },
        PrecedingCase { .name = "selection", .selection = QStringLiteral("Ada"), .textBeforeCaret = before },
        PrecedingCase { .name = "blankSelection",
            .selection = QStringLiteral(" \n"),
            .textBeforeCaret = before,
            .expected = before },
        PrecedingCase { .name = "noTarget", .withTarget = false, .textBeforeCaret = before },
        PrecedingCase { .name = "unreadable" },
        PrecedingCase { .name = "blank", .textBeforeCaret = QStringLiteral(" \n\t\n ") },
        PrecedingCase {
            .name = "exactly500", .textBeforeCaret = repeated(thumbs, 500), .expected = repeated(thumbs, 500) },
        PrecedingCase { .name = "over500",
            .textBeforeCaret = QStringLiteral("x") + repeated(thumbs, 500),
            .expected = repeated(thumbs, 500) },
        PrecedingCase { .name = "untrimmed",
            .textBeforeCaret = QStringLiteral("\n  Hi  "),
            .expected = QStringLiteral("\n  Hi  ") }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RecordingPanelViewModelTest, AStaleOrCancelledCallbackMakesNoRecordAndLeavesTheNewerOneAlone)
{
    const DictationItem newer = recordPending();
    const quint64 generation = vm->recordingSessionGeneration();
    CancellationToken cancelled;
    cancelled.cancel();
    test::runTask(vm->recordPendingDictationItem(QStringLiteral("/r/a.opus"), 1, generation, cancelled));
    test::runTask(vm->recordPendingDictationItem(QStringLiteral("/r/b.opus"), 1, generation + 1));
    test::runTask(vm->audioReadyCallback(generation, cancelled)(QStringLiteral("/r/c.opus"), 1));
    EXPECT_EQ(vm->pendingDictationItem(), newer);
    EXPECT_EQ(storedItems().size(), 1);

    // The callback of a controller that is gone does nothing.
    auto callback = vm->audioReadyCallback(generation, {});
    vm.reset();
    test::runTask(callback(QStringLiteral("/r/d.opus"), 1));
    EXPECT_EQ(storedItems().size(), 1);
}

TEST_F(RecordingPanelViewModelTest, ResetFailsThePendingRowAndFailingTwiceGivesNothing)
{
    QSignalSpy generation(vm.get(), &RecordingPanelViewModel::recordingSessionGenerationChanged);
    vm->resetSession();
    EXPECT_EQ(vm->recordingSessionGeneration(), 1u);
    EXPECT_EQ(generation.count(), 1);
    EXPECT_TRUE(callbacks.isEmpty()) << "with nothing pending only the generation moves";

    const DictationItem pending = recordPending();
    vm->resetSession();
    EXPECT_FALSE(vm->pendingDictationItem());
    EXPECT_FALSE(vm->failPendingDictationItem());
    ASSERT_TRUE(test::waitUntil([&] { return !history.items().isEmpty(); }));
    EXPECT_EQ(history.items().first().id, pending.id);
    EXPECT_EQ(history.items().first().processingStatus, Status::Failed);
    EXPECT_EQ(storedStatus(pending.id), Status::Failed);
}

TEST_F(RecordingPanelViewModelTest, NoSpeechRemovesThePendingRowAndAFailureWithoutOneMakesANewRow)
{
    const DictationItem pending = recordPending();
    vm->discardPendingDictationItem();
    vm->discardPendingDictationItem();
    EXPECT_FALSE(vm->pendingDictationItem());
    ASSERT_TRUE(test::waitUntil([&] { return storedItems().isEmpty(); }));

    // No recording yet: no row.
    EXPECT_FALSE(vm->makeFailedDictationItem());
    record();
    r.service->audioService().stopRecording();
    testPeer().setContext(targetContext());
    const auto made = vm->makeFailedDictationItem();
    ASSERT_TRUE(made);
    EXPECT_NE(made->id, pending.id);
    EXPECT_EQ(made->processingStatus, Status::Failed);
    EXPECT_TRUE(made->originalText.isEmpty() && made->enhancedText.isEmpty());
    EXPECT_EQ(made->audioFileURL->fileName(), r.recordingFiles().value(0));
    EXPECT_EQ(made->sourceAppBundleId, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_GT(made->duration.value_or(0), 0.5);
    ASSERT_TRUE(test::waitUntil([&] { return storedStatus(made->id) == Status::Failed; }));
}

TEST_F(RecordingPanelViewModelTest, LeavingProcessingWaitsForTheCapsuleAndDropsASecondCall)
{
    vm->setSessionState(RecordingSessionState::processing());
    callbacks.clear();
    QCoro::Task<void> first = vm->leaveProcessing(RecordingSessionState::idle());
    EXPECT_TRUE(vm->isCapsuleDismissing());
    EXPECT_EQ(vm->sessionStateAnimation(), Animation::CapsuleSpring);
    test::runTask(vm->leaveProcessing(RecordingSessionState::error(QStringLiteral("late"))));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::processing());
    r.rig.clock.advance(49ms);
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::processing());
    r.rig.clock.advance(1ms);
    test::runTask(std::move(first));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
    EXPECT_FALSE(vm->isCapsuleDismissing());
    EXPECT_EQ(callbacks, QList<RecordingSessionState> { RecordingSessionState::idle() });

    // The calling task's cancellation cuts the pause short; the state is set all the same.
    vm->setSessionState(RecordingSessionState::processing());
    CancellationToken cancelled;
    cancelled.cancel();
    test::runTask(vm->leaveProcessing(RecordingSessionState::error(QStringLiteral("gone")), cancelled));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::error(QStringLiteral("gone")));
    EXPECT_FALSE(vm->isCapsuleDismissing());

    // From any other state at once, without the capsule.
    vm->setSessionState(RecordingSessionState::fallback(QStringLiteral("text")));
    QSignalSpy dismissing(vm.get(), &RecordingPanelViewModel::isCapsuleDismissingChanged);
    test::runTask(vm->leaveProcessing(RecordingSessionState::idle()));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
    EXPECT_EQ(dismissing.count(), 0);
}

TEST_F(RecordingPanelViewModelTest, CancellingARecordingWhileTheStartConnectsDiscardsItAtOnce)
{
    r.peer.readyOnStart = false;
    vm->setSessionState(RecordingSessionState::recording());
    testPeer().setHandsFreeMode(true);
    RecordingService *service = r.service.get();
    const auto startTask = CancellableTask::start(
        [service](CancellationToken token) -> QCoro::Task<void> { co_await service->startRecording(token); });
    Clock *clock = &r.rig.clock;
    std::optional<bool> captureSlept;
    const auto captureTask
        = CancellableTask::start([clock, &captureSlept](CancellationToken token) -> QCoro::Task<void> {
              captureSlept = co_await clock->sleep(1h, token);
          });
    testPeer().setStartSessionTask(startTask);
    testPeer().setContextCaptureTask(captureTask);
    ASSERT_TRUE(test::waitUntil([&] { return !r.peer.frames(QStringLiteral("start")).isEmpty(); }));
    ASSERT_TRUE(r.recorder->isRecording());
    ASSERT_EQ(r.volume.sinks[test::RecordingServiceRig::speakers].channels, QList<double>({ 0.1, 0.1 }));

    vm->cancelRecording();
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
    EXPECT_TRUE(startTask->isCancelled());
    EXPECT_TRUE(captureTask->isCancelled());
    EXPECT_FALSE(vm->startSessionTask());
    EXPECT_FALSE(vm->contextCaptureTask());
    EXPECT_EQ(vm->recordingSessionGeneration(), 1u);
    EXPECT_FALSE(vm->isHandsFreeMode());
    EXPECT_FALSE(r.recorder->isRecording());
    EXPECT_TRUE(r.recordingFiles().isEmpty());
    EXPECT_EQ(r.volume.sinks[test::RecordingServiceRig::speakers].channels, QList<double>({ 0.5, 0.5 }));
    const int cancelling = lineIndex(QStringLiteral("Cancelling recording"));
    EXPECT_GE(cancelling, 0);
    EXPECT_GT(lineIndex(QStringLiteral("Recording cancelled, state reset to idle")), cancelling);
    test::runTask(startTask->finished());
    test::runTask(captureTask->finished());
    EXPECT_EQ(captureSlept, false);
    vm->cancelRecording(); // twice: harmless
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
}

TEST_F(RecordingPanelViewModelTest, CancellingProcessingAbandonsTheHeldFinishAndStoresTheRowFailed)
{
    record();
    vm->setSessionState(RecordingSessionState::processing());
    testPeer().setAssistantModeActive(true);
    const quint64 generation = vm->recordingSessionGeneration();
    RecordingService *service = r.service.get();
    RecordingPanelViewModel *controller = vm.get();
    std::optional<test::StopEnd> stopEnd;
    // The peer holds the finish: it answers nothing.
    const auto processing = CancellableTask::start(
        [service, controller, generation, &stopEnd](CancellationToken token) -> QCoro::Task<void> {
            stopEnd = co_await test::captureOutcome<RecordingServiceError>(service->stopAndProcessRecording(
                AppContext {}, std::nullopt, std::nullopt, controller->audioReadyCallback(generation, token), token));
        });
    testPeer().setProcessingTask(processing);
    ASSERT_TRUE(test::waitUntil([&] { return bool(r.service->inFlightRealtimeFinish()); }));
    const std::weak_ptr<RealtimeRecordingTranscription> finish = r.service->inFlightRealtimeFinish();
    ASSERT_TRUE(vm->pendingDictationItem());
    const QUuid row = vm->pendingDictationItem()->id;

    vm->cancelProcessing();
    EXPECT_FALSE(r.service->inFlightRealtimeFinish());
    EXPECT_FALSE(vm->processingTask());
    EXPECT_TRUE(processing->isCancelled());
    EXPECT_FALSE(vm->pendingDictationItem());
    EXPECT_EQ(vm->recordingSessionGeneration(), generation + 1);
    EXPECT_FALSE(vm->isAssistantModeActive());
    // The state goes to idle after the capsule's dismissal, in a task of its own.
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::processing());
    ASSERT_TRUE(test::waitUntil([&] { return vm->isCapsuleDismissing(); }));
    r.rig.clock.advance(50ms);
    ASSERT_TRUE(test::waitUntil([&] { return vm->sessionState() == RecordingSessionState::idle(); }));
    EXPECT_TRUE(
        test::waitUntil([&] { return r.rig.linesContaining(QStringLiteral("Processing cancelled, state reset")); }));
    test::runTask(processing->finished());
    ASSERT_TRUE(stopEnd);
    EXPECT_TRUE(stopEnd->cancelled);
    EXPECT_TRUE(test::waitUntil([&] { return storedStatus(row) == Status::Failed; }));
    EXPECT_LT(lineIndex(QStringLiteral("Cancelling processing")),
        lineIndex(QStringLiteral("Processing cancelled, state reset to idle")));
}

TEST_F(RecordingPanelViewModelTest, ACancelWhileThePendingRowIsStillSavingEndsWithTheRowFailed)
{
    storage.holdAdditions();
    vm->setSessionState(RecordingSessionState::processing());
    QCoro::Task<void> adding
        = vm->recordPendingDictationItem(QStringLiteral("/r/recording_9.opus"), 1.0, vm->recordingSessionGeneration());
    ASSERT_TRUE(test::waitUntil([&] { return storage.isHeld(); }));
    ASSERT_TRUE(vm->pendingDictationItem());
    const QUuid row = vm->pendingDictationItem()->id;
    vm->cancelProcessing();
    vm->cancelProcessing(); // twice: harmless
    storage.release();
    test::runTask(std::move(adding));
    ASSERT_TRUE(test::waitUntil([&] { return history.items().size() == 1; }));
    EXPECT_EQ(history.items().first().processingStatus, Status::Failed);
    settle();
    EXPECT_EQ(storedStatus(row), Status::Failed);
    EXPECT_EQ(storedItems().size(), 1);
}

TEST_F(RecordingPanelViewModelTest, TheHoldDownHintShowsThreeTimes)
{
    const auto tooShort = RecordingServiceError::recordingTooShort(0.2);
    const QString key = RecordingService::holdDownHintCountKey;
    struct Case {
        QVariant stored;
        bool hint;
        qint64 after;
    };
    for (const Case &c : { Case { {}, true, 1 }, Case { QStringLiteral("two"), true, 1 }, Case { 0, true, 1 },
             Case { 1, true, 2 }, Case { 2, true, 3 }, Case { 3, false, 3 }, Case { 7, false, 7 } }) {
        r.rig.defaults.set(key, c.stored);
        const RecordingSessionState state = vm->presentError(tooShort);
        EXPECT_EQ(state,
            c.hint ? RecordingSessionState::error(RecordingPanelViewModel::holdDownHint)
                   : RecordingSessionState::idle())
            << c.stored.toString().toStdString();
        EXPECT_EQ(r.rig.defaults.integerValue(key), c.after) << c.stored.toString().toStdString();
    }
    r.rig.defaults.set(key, 1);
    EXPECT_EQ(vm->presentError(RecordingServiceError::noSpeechDetected()), RecordingSessionState::idle());
    EXPECT_EQ(r.rig.defaults.integerValue(key), 1);
    EXPECT_EQ(vm->presentError(RecordingServiceError::processingFailed(QStringLiteral("Bad audio"))),
        RecordingSessionState::error(QStringLiteral("Bad audio")));
    EXPECT_EQ(vm->presentError(RecordingServiceError::serverUnavailable()),
        RecordingSessionState::error(QStringLiteral("Servers are experiencing issues. Please try again in a moment.")));
    EXPECT_EQ(vm->presentError(std::runtime_error("plain failure")),
        RecordingSessionState::error(QStringLiteral("plain failure")));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle()) << "presenting sets no state";
}

TEST_F(RecordingPanelViewModelTest, ReportsServiceAndPlatformErrorsWithTheStateCaseOnly)
{
    vm->setSessionState(RecordingSessionState::fallback(QStringLiteral("my private dictated text")));
    vm->reportError(RecordingServiceError::recordingTooShort(0.1), QStringLiteral("stop_and_process"));
    vm->reportError(RecordingServiceError::noSpeechDetected(), QStringLiteral("stop_and_process"));
    EXPECT_TRUE(r.rig.crashes.events().isEmpty());

    vm->reportError(RecordingServiceError::serverUnavailable(), QStringLiteral("stop_and_process"));
    NoAudioCapturedDiagnostics diagnostics;
    diagnostics.audioFileName = QStringLiteral("recording_1.opus");
    diagnostics.fileReadable = true;
    diagnostics.fileSizeBytes = 4096;
    diagnostics.wallclockDurationSeconds = 1.5;
    vm->reportError(RecordingServiceError::noAudioCaptured(diagnostics), QStringLiteral("start_recording"));
    vm->setSessionState(RecordingSessionState::processing());
    vm->reportError(APIClientError::networkError(QStringLiteral("offline")), QStringLiteral("retry_failed_recording"));

    const auto events = r.rig.crashes.events();
    ASSERT_EQ(events.size(), 3);
    const CrashReportScope &server = events[0].scope;
    EXPECT_EQ(server.tags,
        (std::map<QString, QString> { { "error_area", "recording_panel" }, { "recording_stage", "stop_and_process" },
            { "recording_stage_detail", "server_unavailable" } }));
    EXPECT_EQ(server.extras.value("session_state"), QStringLiteral("fallback"));
    EXPECT_EQ(server.extras.value("error_domain"), RecordingServiceError::errorDomain);
    EXPECT_EQ(server.extras.value("error_code").toLongLong(), 6);

    const CrashReportScope &noAudio = events[1].scope;
    EXPECT_EQ(noAudio.tags.at("recording_stage_detail"), QStringLiteral("validate_audio_duration"));
    EXPECT_EQ(noAudio.extras.value("audio_file_name"), QStringLiteral("recording_1.opus"));
    EXPECT_EQ(noAudio.extras.value("audio_file_readable"), true);
    EXPECT_EQ(noAudio.extras.value("audio_file_size_bytes").toLongLong(), 4096);
    EXPECT_EQ(noAudio.extras.value("audio_wallclock_duration_s").toDouble(), 1.5);
    EXPECT_FALSE(noAudio.extras.contains("audio_file_duration_s"));

    const CrashReportScope &platform = events[2].scope;
    EXPECT_FALSE(platform.tags.contains("recording_stage_detail"));
    EXPECT_EQ(platform.tags.at("recording_stage"), QStringLiteral("retry_failed_recording"));
    EXPECT_EQ(platform.extras.value("session_state"), QStringLiteral("processing"));
    EXPECT_TRUE(platform.extras.contains("error_domain"));
    EXPECT_TRUE(platform.extras.contains("error_code"));
    for (const auto &event : events)
        for (const QVariant &value : event.scope.extras)
            EXPECT_FALSE(value.toString().contains(QStringLiteral("private"))) << "no payload reaches the reporter";
}

TEST_F(RecordingPanelViewModelTest, SelectingTheMicrophoneOpensTheDictationSettings)
{
    QList<QVariantMap> posted;
    QObject::connect(
        &r.rig.center, &NotificationCenter::posted, vm.get(), [&](const QString &name, const QVariantMap &info) {
            if (name == Notifications::openSettingsAtSection)
                posted << info;
        });
    vm->setSessionState(RecordingSessionState::microphoneNoSignal(QStringLiteral("USB Headset")));
    vm->selectMicrophone();
    EXPECT_EQ(mainWindowShown, 1);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0], (QVariantMap { { QStringLiteral("settingsSection"), QStringLiteral("Dictation") } }));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
}

// One completed dictation and what its event carries (a value of -1: the key is absent).
struct AnalyticsCase {
    const char *name;
    RecordingMode mode = RecordingMode::Dictation;
    bool hadPending = true;
    double network = 1.2;
    std::optional<double> stopToProcessed = 1.5;
    double recording = 3.0;
    std::optional<QString> bundle = QStringLiteral("org.gnome.TextEditor");
    std::optional<QString> url = QStringLiteral("https://docs.example.com/page");
    std::map<QString, QVariant> expected;
    int historyAdds = 0;
};

void PrintTo(const AnalyticsCase &c, std::ostream *os)
{
    *os << c.name;
}

class AnalyticsTest : public RecordingPanelViewModelTest, public ::testing::WithParamInterface<AnalyticsCase> { };

TEST_P(AnalyticsTest, SendsTranscriptionCompletedWithTheKeysThatRemain)
{
    const AnalyticsCase &c = GetParam();
    r.appNames.names.insert(QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"));
    RecordingSessionResult result;
    result.mode = c.mode;
    result.networkDuration = c.network;
    result.stopToProcessedTranscriptDuration = c.stopToProcessed;
    result.recordingDuration = c.recording;
    result.processingDuration = 0.25;
    result.transcriptionDuration = 0.5;
    result.serverTotalDuration = 0.75;
    result.appTotalDuration = 2.0009;
    DictationItem item;
    item.id = QUuid::createUuid();
    item.enhancedText = QStringLiteral("Hello");
    item.timestamp = r.rig.clock.now();
    item.sourceAppBundleId = c.bundle;
    item.sourceURL = c.url;

    vm->trackTranscriptionCompleted(result, item, c.hadPending);
    const auto events = analytics.events();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].name, QStringLiteral("transcription_completed"));
    EXPECT_FALSE(events[0].userProperties);
    const QVariantMap properties = events[0].properties.value_or(QVariantMap {});
    EXPECT_EQ(properties.value("client_platform"), QStringLiteral("mac"));
    EXPECT_EQ(properties.value("mode"), rawValue(c.mode));
    EXPECT_EQ(properties.value("processing_time_ms").toLongLong(), 250);
    EXPECT_EQ(properties.value("app_total_time_ms").toLongLong(), 2000);
    EXPECT_EQ(properties.value("dictation_id").toString(),
        c.mode == RecordingMode::Dictation ? UuidText::of(item.id) : QString());
    for (const auto &[key, value] : c.expected) {
        const QString expected = value == QVariant(-1) ? QStringLiteral("absent") : value.toString();
        EXPECT_EQ(properties.value(key, QStringLiteral("absent")).toString(), expected) << key.toStdString();
    }
    historyWritten();
    EXPECT_EQ(storedItems().size(), c.historyAdds);
    EXPECT_EQ(storedItems().value(0).id, c.historyAdds ? item.id : QUuid());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsTest,
    ::testing::Values(
        AnalyticsCase { .name = "overheadNeverNegative",
            .expected = { { "network_time_ms", 1200 }, { "finish_round_trip_time_ms", 1200 },
                { "finish_client_network_overhead_ms", 0 }, { "stop_to_processed_transcript_time_ms", 1500 },
                { "recording_duration_ms", 3000 }, { "source_app", "Text Editor" },
                { "source_bundle_id", "org.gnome.TextEditor" }, { "source_website", "docs.example.com" } } },
        AnalyticsCase { .name = "overhead",
            .network = 1.5,
            .stopToProcessed = 1.2,
            .expected = { { "finish_client_network_overhead_ms", 300 } } },
        AnalyticsCase { .name = "noRealtimeFigures",
            .stopToProcessed = std::nullopt,
            .expected = { { "stop_to_processed_transcript_time_ms", -1 }, { "finish_round_trip_time_ms", -1 },
                { "finish_client_network_overhead_ms", -1 }, { "stop_to_raw_transcript_time_ms", -1 },
                { "groq_provider_time_ms", -1 } } },
        AnalyticsCase {
            .name = "assistantWithoutPendingAddsNothing", .mode = RecordingMode::Assistant, .hadPending = false },
        AnalyticsCase { .name = "dictationWithoutPendingAddsTheRow", .hadPending = false, .historyAdds = 1 },
        AnalyticsCase { .name = "unknownSource",
            .bundle = QStringLiteral("org.example.Nowhere"),
            .url = QStringLiteral("not a url at all"),
            .expected = { { "source_app", "unknown" }, { "source_bundle_id", "org.example.Nowhere" },
                { "source_website", -1 } } },
        AnalyticsCase { .name = "noSource",
            .bundle = std::nullopt,
            .url = std::nullopt,
            .expected = { { "source_app", "unknown" }, { "source_bundle_id", "unknown" } } },
        AnalyticsCase { .name = "unusableDurations",
            .network = std::numeric_limits<double>::quiet_NaN(),
            .stopToProcessed = std::numeric_limits<double>::infinity(),
            .recording = 1e300,
            .expected = { { "network_time_ms", -1 }, { "finish_round_trip_time_ms", -1 },
                { "finish_client_network_overhead_ms", -1 }, { "stop_to_processed_transcript_time_ms", -1 },
                { "recording_duration_ms", -1 }, { "processing_time_ms", 250 } } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RecordingPanelMillisecondsTest, TruncatesTowardZeroWithin64Bits)
{
    EXPECT_EQ(RecordingPanelViewModel::milliseconds(1.2345), 1234);
    EXPECT_EQ(RecordingPanelViewModel::milliseconds(-1.2345), -1234);
    EXPECT_EQ(RecordingPanelViewModel::milliseconds(9.2e15), 9'200'000'000'000'000'000);
    EXPECT_EQ(RecordingPanelViewModel::milliseconds(9.3e15), std::nullopt);
    EXPECT_EQ(RecordingPanelViewModel::milliseconds(-std::numeric_limits<double>::infinity()), std::nullopt);
}

TEST_F(RecordingPanelViewModelTest, ABlankFallbackTextChangesNothing)
{
    vm->setSessionState(RecordingSessionState::processing());
    callbacks.clear();
    vm->showTranscriptFallback(QStringLiteral(" \n\t "));
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::processing());
    EXPECT_TRUE(callbacks.isEmpty());
}

TEST_F(RecordingPanelViewModelTest, UndoRemovesEachTermAndSavesOncePerTerm)
{
    const VocabularyTerm kept = *dictionary.addTerm(QStringLiteral("Kubernetes"), false);
    const VocabularyTerm first = *dictionary.addTerm(QStringLiteral("Pelko"), true);
    const VocabularyTerm second = *dictionary.addTerm(QStringLiteral("Lirwen"), true);
    vm->showVocabularyLearned({ first, second });
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::vocabularyLearned({ first, second }));
    EXPECT_EQ(vm->sessionStateAnimation(), Animation::EaseInOut) << "the card slides in";

    vm->undoVocabularyLearned({});
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::vocabularyLearned({ first, second }));

    // The file cannot be written: the run of failed saves is logged once, the state goes on all
    // the same.
    const QString file = dictionary.fileURL();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkpath(file));
    QSignalSpy changed(&dictionary, &DictionaryStore::vocabularyTermsChanged);
    vm->undoVocabularyLearned({ first, second });
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(r.rig.linesContaining(QStringLiteral("Failed to encode dictionary")), 1);
    EXPECT_EQ(dictionary.vocabularyTerms(), QList<VocabularyTerm> { kept });
    EXPECT_EQ(vm->sessionState(), RecordingSessionState::idle());
    EXPECT_EQ(vm->sessionStateAnimation(), Animation::EaseInOut);

    // With the file writable again, what undo wrote is what a new store reads.
    ASSERT_TRUE(QDir(file).removeRecursively());
    vm->undoVocabularyLearned({ kept });
    DictionaryStore reread(r.rig.folders, r.rig.clock);
    reread.load();
    EXPECT_TRUE(reread.vocabularyTerms().isEmpty());
}

TEST_F(RecordingPanelViewModelTest, DestroyingTheControllerWithEveryKindOfTaskPendingIsSafe)
{
    record();
    vm->setSessionState(RecordingSessionState::processing());
    RecordingService *service = r.service.get();
    Clock *clock = &r.rig.clock;
    QPointer<RecordingPanelViewModel> guard(vm.get());
    // Each body holds the controller weakly, as the session's tasks do.
    auto sleeper = [clock, guard](CancellationToken token) -> QCoro::Task<void> {
        co_await clock->sleep(1h, token);
        if (guard)
            RecordingPanelViewModelTestPeer(*guard).setHandsFreeMode(true);
    };
    testPeer().setContextCaptureTask(CancellableTask::start(sleeper));
    testPeer().setPostPasteLearningTask(CancellableTask::start(sleeper));
    const quint64 generation = vm->recordingSessionGeneration();
    testPeer().setProcessingTask(
        CancellableTask::start([service, guard, generation](CancellationToken token) -> QCoro::Task<void> {
            if (!guard)
                co_return;
            auto ready = guard->audioReadyCallback(generation, token);
            co_await service->stopAndProcessRecording(AppContext {}, std::nullopt, std::nullopt, ready, token);
        }));
    ASSERT_TRUE(test::waitUntil([&] { return bool(r.service->inFlightRealtimeFinish()); }));
    // Not started yet when the controller goes.
    testPeer().setStartSessionTask(CancellableTask::start(sleeper));
    storage.holdAdditions();
    QCoro::Task<void> adding = vm->recordPendingDictationItem(QStringLiteral("/r/x.opus"), 1, generation);
    vm->cancelProcessing();
    QCoro::Task<void> leaving = vm->leaveProcessing(RecordingSessionState::idle());
    vm.reset();
    storage.release();
    test::runTask(std::move(adding));
    r.service->cancelRecording();
    r.rig.clock.advance(2h);
    settle();
}

} // namespace
} // namespace lirwen

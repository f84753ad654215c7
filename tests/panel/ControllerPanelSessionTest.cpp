#include "panel/PanelSession.h"
#include "support/DictationHarness.h"
#include "support/RecordingServiceRig.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;
using namespace std::chrono_literals;

namespace {

// The panel's view of the real session controller and its audio service.
class ControllerPanelSessionTest : public ::testing::Test {
protected:
    template <typename T> T drive(QCoro::Task<T> &task)
    {
        for (int step = 0; step < 5000 && !task.isReady(); ++step) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QCoreApplication::processEvents();
            if (!task.isReady())
                rig.rig.clock.advance(1ms);
        }
        EXPECT_TRUE(task.isReady());
        return QCoro::waitFor(std::move(task));
    }

    RecordingServiceRig rig;
    DictationHarness harness { rig };
    AudioService &audio = rig.service->audioService();
    ControllerPanelSession session { *harness.vm, audio };
};

TEST_F(ControllerPanelSessionTest, ReadsAndSetsTheControllersStateAndPassesItsSignalsOn)
{
    QSignalSpy state(&session, &PanelSession::sessionStateChanged);
    QSignalSpy mode(&session, &PanelSession::modeChanged);
    QSignalSpy sound(&session, &PanelSession::audioChanged);
    QList<RecordingSessionState> told;
    session.setOnSessionStateChanged([&told](const RecordingSessionState &s) { told << s; });

    const RecordingSessionState shown = RecordingSessionState::fallback(QStringLiteral("kept text"));
    session.setSessionState(shown);
    EXPECT_EQ(harness.vm->sessionState(), shown);
    EXPECT_EQ(session.sessionState(), shown);
    EXPECT_EQ(session.sessionStateAnimation(), harness.vm->sessionStateAnimation());
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(told, QList<RecordingSessionState> { shown });

    // A quick re-press, then the assistant shortcut during a recording.
    harness.vm->handleDictationHandsFreeRequested();
    EXPECT_TRUE(session.isHandsFreeMode());
    session.setSessionState(RecordingSessionState::recording());
    harness.vm->handleAssistantShortcutPressed();
    EXPECT_TRUE(session.isAssistantModeActive());
    EXPECT_EQ(mode.count(), 2);
    EXPECT_EQ(session.isCapsuleDismissing(), harness.vm->isCapsuleDismissing());

    // Both of the audio service's changes reach the panel, and it reads the service's values.
    emit audio.audioLevelsChanged();
    emit audio.recordingLimitStateChanged();
    EXPECT_EQ(sound.count(), 2);
    EXPECT_EQ(session.audioLevels(), audio.audioLevels());
    EXPECT_EQ(session.recordingLimitState(), audio.recordingLimitState());
    EXPECT_EQ(session.recordingSessionGeneration(), harness.vm->recordingSessionGeneration());
}

// A retried result goes where its mode says: an assistant result to the assistant, a
// dictation to the paste (and not to the assistant).
TEST_F(ControllerPanelSessionTest, ARetriedResultGoesToTheAssistantOrIsPasted)
{
    RecordingSessionResult asked;
    asked.mode = RecordingMode::Assistant;
    asked.transcript = QStringLiteral("what do owls eat");
    asked.processedTranscript = QStringLiteral("What do owls eat?");
    auto toAssistant = session.insertRetriedResult(asked, AppContext {});
    drive(toAssistant);
    ASSERT_EQ(harness.assistant.requests.size(), 1);
    EXPECT_EQ(harness.assistant.requests.first().text, QStringLiteral("what do owls eat"));

    RecordingSessionResult dictated;
    dictated.transcript = QStringLiteral("hello there");
    dictated.processedTranscript = QStringLiteral("Hello there.");
    auto pasted = session.insertRetriedResult(dictated, AppContext {});
    const std::optional<PasteOutcome> outcome = drive(pasted);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->text, QStringLiteral("Hello there."));
    EXPECT_EQ(harness.assistant.requests.size(), 1);
    EXPECT_TRUE(harness.fieldText.contains(QStringLiteral("Hello there.")));
}

} // namespace

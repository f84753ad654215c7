#include "panel/RecordingPanelRootModel.h"

#include "panel/PanelSession.h"
#include "panel/PanelTexts.h"
#include "platform/NotificationCenter.h"
#include "support/FakeRetryServices.h"
#include "support/ManualClock.h"

#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using State = RecordingSessionState;
using Kind = RecordingPanelRootModel::ContentKind;
using Animation = PanelSession::Animation;

VocabularyTerm term(const char *text, QUuid id = QUuid::createUuid())
{
    return { id, QString::fromUtf8(text), true, {} };
}

DictationItem failedItem(QUuid id)
{
    DictationItem item;
    item.id = id;
    item.processingStatus = DictationProcessingStatus::Failed;
    return item;
}

class RootModelTest : public testing::Test {
protected:
    test::ManualClock clock;
    ManualPanelSession session;
    NotificationCenter notifications;
    test::FakeRetryServices retry;
    RecordingPanelRootModel model { session, notifications, clock, retry.services() };
};

TEST_F(RootModelTest, EachStateHasItsKindAndTransition)
{
    struct Case {
        State state;
        Kind kind;
        RecordingPanelRootModel::Transition transition;
    };
    using T = RecordingPanelRootModel::Transition;
    const Case cases[] = {
        { State::idle(), Kind::Capsule, T::Fade },
        { State::recording(), Kind::Capsule, T::Fade },
        { State::processing(), Kind::Capsule, T::Fade },
        { State::fallback(QStringLiteral("t")), Kind::Fallback, T::SlideDown },
        { State::offlineNotice(), Kind::OfflineNotice, T::Fade },
        { State::error(QStringLiteral("e")), Kind::Error, T::Fade },
        { State::updateRequired(), Kind::UpdateRequired, T::Fade },
        { State::processingFailed(failedItem(QUuid::createUuid())), Kind::ProcessingFailed, T::Fade },
        { State::vocabularyLearned({ term("a") }), Kind::VocabularyLearned, T::SlideDown },
        { State::microphoneNoSignal(QStringLiteral("Mic")), Kind::MicrophoneNoSignal, T::MoveFromTop },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.caseName().toStdString());
        session.setSessionState(c.state);
        EXPECT_EQ(model.contentKind(), c.kind);
        EXPECT_EQ(model.transition(), c.transition);
    }
}

TEST_F(RootModelTest, ANewIdentityMakesANewCardAndTheSameKindOtherwiseUpdatesInPlace)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const VocabularyTerm one = term("Kubernetes"), two = term("Anthropic");
    struct Step {
        State state;
        bool newCard;
    };
    const Step steps[] = {
        { State::recording(), false }, // idle, recording, processing: one capsule
        { State::processing(), false },
        { State::idle(), false },
        { State::fallback(QStringLiteral("first")), true },
        { State::fallback(QStringLiteral("second")), false }, // text replaced, countdown kept
        { State::error(QStringLiteral("x")), true },
        { State::error(QStringLiteral("y")), false },
        { State::processingFailed(failedItem(a)), true },
        { State::processingFailed(failedItem(a)), false },
        { State::processingFailed(failedItem(b)), true },
        { State::vocabularyLearned({ one, two }), true },
        { State::vocabularyLearned({ one, two }), false },
        { State::vocabularyLearned({ two, one }), true },
        { State::vocabularyLearned({}), true },
        { State::microphoneNoSignal(QStringLiteral("A")), true },
        { State::microphoneNoSignal(QStringLiteral("B")), false },
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.state.caseName().toStdString());
        const int before = model.cardGeneration();
        session.setSessionState(step.state);
        EXPECT_EQ(model.cardGeneration() != before, step.newCard);
    }
    EXPECT_EQ(model.text(), QStringLiteral("B"));
}

TEST_F(RootModelTest, IdentitiesAreTheKindTheItemOrTheUpperCaseTermIds)
{
    const QUuid id1 = QUuid::fromString(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    const QUuid id2 = QUuid::fromString(QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7"));
    EXPECT_EQ(RecordingPanelRootModel::identityOf(State::vocabularyLearned({ term("a", id1), term("b", id2) })),
        QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E\u001E7C9E6679-7425-40DE-944B-E07FC1F90AE7"));
    EXPECT_EQ(RecordingPanelRootModel::identityOf(State::vocabularyLearned({})), QString());
    EXPECT_EQ(RecordingPanelRootModel::identityOf(State::processingFailed(failedItem(id1))),
        QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    EXPECT_EQ(RecordingPanelRootModel::identityOf(State::offlineNotice()), State::offlineNotice().caseName());
}

TEST_F(RootModelTest, TransitionsPlayOnlyForAnimatedAssignments)
{
    session.assign(State::fallback(QStringLiteral("t")), Animation::EaseInOut);
    EXPECT_TRUE(model.animated());
    session.assign(State::error(QStringLiteral("e")), Animation::None);
    EXPECT_FALSE(model.animated());
}

TEST_F(RootModelTest, ClosuresEndTheCardThroughTheSession)
{
    QStringList order;
    QObject::connect(&notifications, &NotificationCenter::posted, [&](const QString &name, const QVariantMap &) {
        order << name + QStringLiteral(":") + session.sessionState().caseName();
    });
    session.setSessionState(State::updateRequired());
    model.update();
    EXPECT_EQ(order, QStringList { Notifications::triggerUpdateCheck + QStringLiteral(":updateRequired") });
    EXPECT_EQ(session.sessionState(), State::idle());

    session.setSessionState(State::error(QStringLiteral("e")));
    model.dismiss();
    model.dismiss(); // safe to repeat
    EXPECT_EQ(session.sessionState(), State::idle());

    session.setSessionState(State::microphoneNoSignal(QStringLiteral("Mic")));
    model.selectMicrophone();
    session.setSessionState(State::vocabularyLearned({ term("a"), term("b") }));
    model.undo();
    EXPECT_EQ(session.calls, (QStringList { QStringLiteral("selectMicrophone"), QStringLiteral("undo:2") }));
    EXPECT_EQ(session.sessionStateAnimation(), Animation::EaseInOut);
    // Undo outside the learned card does nothing.
    model.undo();
    EXPECT_EQ(session.calls.size(), 2);
}

TEST_F(RootModelTest, CapsuleFollowsModesLevelsAndTheLimitWarning)
{
    session.setModes(true, true);
    session.setAudio({ 0.2, 0.6 }, RecordingLimitState::approachingLimit(30));
    session.setSessionState(State::recording());
    EXPECT_TRUE(model.hasCapsule());
    EXPECT_EQ(model.capsulePhase(), RecordingPanelRootModel::CapsulePhase::Recording);
    EXPECT_DOUBLE_EQ(model.powerLevel(), 0.6);
    EXPECT_TRUE(model.isHandsFreeMode());
    EXPECT_EQ(model.limitSecondsRemaining(), 30);

    session.setSessionState(State::processing());
    EXPECT_EQ(model.limitSecondsRemaining(), -1); // leaves when processing starts
    EXPECT_FALSE(model.isHandsFreeMode());
    EXPECT_TRUE(model.isAssistantModeActive());

    session.setCapsuleDismissing(true);
    EXPECT_EQ(model.capsulePhase(), RecordingPanelRootModel::CapsulePhase::Dismissing);
    clock.advance(std::chrono::milliseconds(25));
    EXPECT_EQ(model.dismissOpacity(), 0);
    session.setSessionState(State::idle());
    session.setCapsuleDismissing(false);
    EXPECT_FALSE(model.hasCapsule());
    session.setSessionState(State::recording());
    EXPECT_EQ(model.dismissOpacity(), 1);
}

TEST(PanelTextsTest, CardTexts)
{
    EXPECT_TRUE(PanelTexts::isHoldDownHint(QStringLiteral("You need to hold down, not just tap.")));
    for (const char *other : { "You need to hold down, not just tap. ", "you need to hold down, not just tap.", "" })
        EXPECT_FALSE(PanelTexts::isHoldDownHint(QString::fromUtf8(other))) << other;

    EXPECT_EQ(PanelTexts::vocabularyLearnedTitle({}), QStringLiteral("Added 0 words to your dictionary"));
    EXPECT_EQ(PanelTexts::vocabularyLearnedTitle({ term("Kubernetes") }),
        QStringLiteral("Added \u201CKubernetes\u201D to your dictionary"));
    EXPECT_EQ(PanelTexts::vocabularyLearnedTitle({ term("a"), term("b") }),
        QStringLiteral("Added 2 words to your dictionary"));
    EXPECT_EQ(PanelTexts::vocabularyLearnedMessage({ term("a") }), QString());
    EXPECT_EQ(PanelTexts::vocabularyLearnedMessage({ term("a"), term("b c"), term("d") }), QStringLiteral("a, b c, d"));

    EXPECT_EQ(PanelTexts::microphoneNoSignalMessage(QStringLiteral(" USB \"Mic\" ")),
        QStringLiteral("We didn't pick up any audio from  USB \"Mic\" . Make sure it is well connected or switch your "
                       "mic."));
    EXPECT_EQ(PanelTexts::transcriptFallbackAccessibleLabel(QStringLiteral("Hello")),
        QStringLiteral("Tip: Select a textbox first, then dictate. Hello. Text has been copied and can be pasted."));
}

} // namespace
} // namespace lirwen

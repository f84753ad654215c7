#include "audio/RecordingLimitState.h"
#include "panel/PanelSession.h"
#include "panel/RecordingPanelRootModel.h"
#include "platform/NotificationCenter.h"
#include "support/FakeRetryServices.h"
#include "support/ManualClock.h"
#include "support/snapshot/ViewSnapshot.h"

#include <QQuickItem>
#include <QUuid>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using State = RecordingSessionState;

// The root view in the panel's 400 × 240 over a manual session.
class RecordingPanelViewTest : public testing::Test {
protected:
    void open()
    {
        view = std::make_unique<test::ViewSnapshot>(
            test::ViewSnapshot::Options { QSize(400, 240), test::Appearance::Dark, Qt::transparent });
        model = std::make_unique<RecordingPanelRootModel>(session, notifications, view->clock(), retry.services());
        ASSERT_TRUE(view->load(QStringLiteral("Lirwen.Panel"), QStringLiteral("RecordingPanelRootView"),
            { { QStringLiteral("model"), QVariant::fromValue(model.get()) } }))
            << view->problemText().toStdString();
        view->advance(16);
    }
    void TearDown() override
    {
        if (view) {
            EXPECT_TRUE(view->ok()) << view->problemText().toStdString();
        }
    }

    ManualPanelSession session;
    NotificationCenter notifications;
    test::FakeRetryServices retry;
    std::unique_ptr<test::ViewSnapshot> view;
    std::unique_ptr<RecordingPanelRootModel> model;
};

TEST_F(RecordingPanelViewTest, CapsuleSizesPerPhaseRestTwentyPointsAboveTheBottom)
{
    open();
    struct Step {
        bool handsFree;
        State state;
        bool dismissing;
        double width;
    };
    const Step steps[] = {
        { false, State::recording(), false, 77 },
        { true, State::recording(), false, 99 },
        { true, State::processing(), false, 96 },
        { false, State::processing(), true, 45 },
    };
    for (const auto &step : steps) {
        session.setModes(step.handsFree, false);
        session.setSessionState(step.state);
        session.setCapsuleDismissing(step.dismissing);
        view->advance(400); // the spring settles
        const QRectF capsule = view->geometry(QStringLiteral("capsule"));
        EXPECT_NEAR(capsule.width(), step.width, 0.5) << step.width;
        EXPECT_EQ(capsule.height(), 34);
        EXPECT_NEAR(capsule.center().x(), 200, 0.5);
        EXPECT_EQ(capsule.bottom(), 220);
    }
}

// Leaving recording, the limit warning slides away with its last count and is then gone; the
// spinner goes the same way when the dismissal starts.
TEST_F(RecordingPanelViewTest, TheLimitWarningAndTheSpinnerLeaveAndAreThenGone)
{
    open();
    session.setAudio({ 0.4 }, RecordingLimitState::approachingLimit(12));
    session.setSessionState(State::recording());
    view->advance(16);
    QQuickItem *warning = view->item(QStringLiteral("limitWarning"));
    ASSERT_TRUE(warning);
    ASSERT_TRUE(warning->isVisible()) << "it comes at once";

    session.assign(State::processing(), ManualPanelSession::Animation::CapsuleSpring);
    view->advance(16);
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->property("secondsRemaining").toInt(), 12);
    QQuickItem *spinner = view->item(QStringLiteral("processingSpinner"));
    ASSERT_TRUE(spinner);
    view->advance(400);
    EXPECT_FALSE(warning->isVisible());
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->opacity(), 1);

    session.setCapsuleDismissing(true);
    view->advance(16);
    EXPECT_TRUE(spinner->isVisible()) << "it fades";
    view->advance(400);
    EXPECT_FALSE(spinner->isVisible());
}

TEST_F(RecordingPanelViewTest, HoverPausesTheCardAndTheRingDismissesAtOnce)
{
    session.setSessionState(State::error(QStringLiteral("The server could not be reached.")));
    open();
    const QRectF card = view->geometry(QStringLiteral("bannerCard"));
    EXPECT_LE(card.width(), 360);
    EXPECT_EQ(card.bottom(), 220);
    view->hover(QStringLiteral("cardTitle"));
    view->advance(7000); // longer than the 6 s countdown
    EXPECT_EQ(session.sessionState().kind(), State::Kind::Error);
    view->moveTo(QPointF(2, 2)); // off the card: what was left runs
    view->advance(6100);
    EXPECT_EQ(session.sessionState(), State::idle());

    session.setSessionState(State::error(QStringLiteral("again")));
    view->advance(16);
    ASSERT_TRUE(view->click(QStringLiteral("closeRing")));
    EXPECT_EQ(session.sessionState(), State::idle());
}

TEST_F(RecordingPanelViewTest, ANewFallbackTextKeepsTheRunningCountdown)
{
    session.setSessionState(State::fallback(QStringLiteral("first")));
    open();
    view->advance(4000);
    session.setSessionState(State::fallback(QStringLiteral("second")));
    view->advance(2100);
    EXPECT_EQ(session.sessionState(), State::idle());
}

// A long transcript shows three lines, the third ending in an ellipsis, and stays selectable.
TEST_F(RecordingPanelViewTest, ALongFallbackTextShowsThreeLinesAndAnEllipsis)
{
    const QString transcript = QStringLiteral("A sentence of the dictation that goes on. ").repeated(12).trimmed();
    session.setSessionState(State::fallback(transcript));
    open();
    QQuickItem *shown = view->item(QStringLiteral("fallbackTranscriptText"));
    QQuickItem *selectable = view->item(QStringLiteral("fallbackTranscript"));
    ASSERT_TRUE(shown && selectable);
    EXPECT_EQ(shown->property("lineCount").toInt(), 3);
    EXPECT_TRUE(shown->property("truncated").toBool());
    EXPECT_EQ(selectable->property("text").toString(), transcript);
    EXPECT_TRUE(selectable->property("selectByMouse").toBool());
    EXPECT_EQ(selectable->height(), shown->height());
}

TEST_F(RecordingPanelViewTest, ButtonsCancelTheCountdownAndCallTheirClosure)
{
    session.setSessionState(State::microphoneNoSignal(QStringLiteral("USB Mic")));
    open();
    ASSERT_TRUE(view->click(QStringLiteral("selectMicrophoneButton")));
    EXPECT_EQ(session.calls, QStringList { QStringLiteral("selectMicrophone") });

    int updates = 0;
    QObject::connect(&notifications, &NotificationCenter::posted,
        [&](const QString &name, const QVariantMap &) { updates += name == Notifications::triggerUpdateCheck; });
    session.setSessionState(State::updateRequired());
    view->advance(16);
    ASSERT_TRUE(view->click(QStringLiteral("updateButton")));
    view->advance(9000);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(session.sessionState(), State::idle());

    const QList<VocabularyTerm> terms { { QUuid::createUuid(), QStringLiteral("Kubernetes"), true, {} } };
    session.setSessionState(State::vocabularyLearned(terms));
    view->advance(16);
    ASSERT_TRUE(view->click(QStringLiteral("undoButton")));
    EXPECT_EQ(session.calls.last(), QStringLiteral("undo:1"));
    session.setSessionState(State::vocabularyLearned(terms));
    view->advance(16);
    ASSERT_TRUE(view->click(QStringLiteral("coolButton")));
    EXPECT_EQ(session.sessionState(), State::idle());
}

// The processing-failed card ends after its 6 s countdown; a new failed dictation gets a new
// card, whose Open History goes through the card's own model.
TEST_F(RecordingPanelViewTest, ProcessingFailedCardEndsAfterSixSecondsOrOpensTheHistory)
{
    DictationItem item;
    item.id = QUuid::createUuid();
    item.processingStatus = DictationProcessingStatus::Failed;
    session.setSessionState(State::processingFailed(item));
    open();
    ASSERT_TRUE(model->failedCard());
    EXPECT_LE(view->item(QStringLiteral("processingFailedCard"))->width(), 340);
    view->advance(5900);
    EXPECT_EQ(session.sessionState().kind(), State::Kind::ProcessingFailed);
    view->advance(200);
    EXPECT_EQ(session.sessionState(), State::idle());

    item.id = QUuid::createUuid();
    session.setSessionState(State::processingFailed(item));
    view->advance(16);
    QStringList posted;
    QObject::connect(&notifications, &NotificationCenter::posted, [&](const QString &name, const QVariantMap &info) {
        posted << name + ':' + info.value("sidebarItem").toString();
    });
    ASSERT_TRUE(view->click(QStringLiteral("openHistoryButton")));
    EXPECT_EQ(posted, QStringList { QStringLiteral("selectSidebarItem:history") });
    EXPECT_EQ(session.sessionState(), State::idle());
}

TEST_F(RecordingPanelViewTest, HoldDownHintIsAPillThatLastsThreeSeconds)
{
    session.setSessionState(State::error(RecordingPanelViewModel::holdDownHint));
    open();
    EXPECT_NE(view->item(QStringLiteral("holdDownHintPill")), nullptr);
    view->advance(2900);
    EXPECT_EQ(session.sessionState().kind(), State::Kind::Error);
    view->advance(200);
    EXPECT_EQ(session.sessionState(), State::idle());
}

TEST_F(RecordingPanelViewTest, AHugeOutsideTextStaysInsideThePanel)
{
    session.setSessionState(State::error(QString(100000, QLatin1Char('w')) + QStringLiteral(" end")));
    open();
    const QRectF card = view->geometry(QStringLiteral("bannerCard"));
    EXPECT_LE(card.width(), 360);
    EXPECT_GE(card.top(), 20);
    session.setSessionState(State::fallback(QString(100000, QLatin1Char('x'))));
    view->advance(16);
    EXPECT_GE(view->geometry(QStringLiteral("fallbackCard")).top(), 20);
    // A card with a footer too.
    QString words;
    for (int i = 0; i < 10000; ++i)
        words += QStringLiteral("device ");
    session.setSessionState(State::microphoneNoSignal(words));
    view->advance(16);
    EXPECT_GE(view->geometry(QStringLiteral("bannerCard")).top(), 20);
    EXPECT_LE(view->geometry(QStringLiteral("bannerCard")).width(), 360);
}

} // namespace
} // namespace lirwen

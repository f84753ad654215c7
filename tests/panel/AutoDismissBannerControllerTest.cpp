#include "panel/AutoDismissBannerController.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

using namespace std::chrono_literals;

class CountdownTest : public testing::Test {
protected:
    void make(double seconds)
    {
        controller = std::make_unique<AutoDismissBannerController>(clock, seconds, [this] { ++dismissals; });
    }
    double progressNow() const { return controller->progress(clock.now()); }

    test::ManualClock clock;
    int dismissals = 0;
    std::unique_ptr<AutoDismissBannerController> controller;
};

TEST_F(CountdownTest, RunsOutAfterItsDurationOnceAndTheRingEmpties)
{
    make(8);
    EXPECT_EQ(progressNow(), 0); // before start()
    controller->start();
    EXPECT_EQ(progressNow(), 1);
    clock.advance(4s);
    EXPECT_DOUBLE_EQ(progressNow(), 0.5);
    EXPECT_EQ(dismissals, 0);
    clock.advance(4s);
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(controller->isDismissPending());
    EXPECT_EQ(progressNow(), 0);
    EXPECT_EQ(controller->progress(clock.now().addSecs(100)), 0);
    EXPECT_EQ(controller->progress(clock.now().addSecs(-100)), 1); // capped
}

TEST_F(CountdownTest, DurationsBelowTheMinimumLastATenthOfASecond)
{
    for (double seconds : { 0.0, 0.05, -3.0, std::numeric_limits<double>::quiet_NaN() }) {
        SCOPED_TRACE(seconds);
        dismissals = 0;
        make(seconds);
        controller->start();
        EXPECT_EQ(progressNow(), 1);
        clock.advance(99ms);
        EXPECT_EQ(dismissals, 0);
        clock.advance(1ms);
        EXPECT_EQ(dismissals, 1);
    }
}

TEST_F(CountdownTest, SecondStartReplacesTheFirstDismissal)
{
    make(2);
    controller->start();
    clock.advance(1500ms);
    controller->start();
    clock.advance(1500ms);
    EXPECT_EQ(dismissals, 0);
    clock.advance(500ms);
    EXPECT_EQ(dismissals, 1);
    clock.advance(10s);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(CountdownTest, PauseKeepsWhatWasLeftAndResumeRunsIt)
{
    make(8);
    controller->start();
    clock.advance(3s);
    controller->pause();
    controller->pause(); // changes nothing
    EXPECT_DOUBLE_EQ(controller->remainingDuration(), 5);
    clock.advance(10s);
    EXPECT_EQ(dismissals, 0);
    EXPECT_DOUBLE_EQ(progressNow(), 0.625); // standing still while paused
    controller->resume();
    clock.advance(4900ms);
    EXPECT_EQ(dismissals, 0);
    clock.advance(100ms);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(CountdownTest, ResumeWithoutPauseChangesNothing)
{
    make(1);
    controller->start();
    controller->resume();
    EXPECT_TRUE(controller->isDismissPending());
    clock.advance(1s);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(CountdownTest, PauseAfterTheDueTimeDismissesOnResumeAtOnce)
{
    make(1);
    controller->start();
    // The wall clock moved past the due time without the timer firing yet.
    clock.setWallTime(clock.now().addSecs(2));
    controller->pause();
    EXPECT_EQ(controller->remainingDuration(), 0);
    EXPECT_EQ(dismissals, 0);
    controller->resume();
    EXPECT_EQ(dismissals, 1);
}

TEST_F(CountdownTest, PauseFromNewMakesResumeDismiss)
{
    make(5);
    controller->pause();
    controller->resume();
    EXPECT_EQ(dismissals, 1);
}

TEST_F(CountdownTest, CancelStopsTheDismissalForGood)
{
    make(2);
    controller->start();
    controller->cancelCountdown();
    clock.advance(10s);
    EXPECT_EQ(dismissals, 0);
}

TEST_F(CountdownTest, DismissNowWorksInEveryStateAndLeavesPauseAlone)
{
    make(4);
    controller->dismissNow(); // new
    EXPECT_EQ(dismissals, 1);
    controller->start();
    controller->pause();
    controller->dismissNow(); // paused: the close ring's click while hovered
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(controller->isCountdownPaused());
    controller->resume(); // time left: a new run
    clock.advance(4s);
    EXPECT_EQ(dismissals, 3);
}

TEST_F(CountdownTest, AnOwnerEndingTheControllerInItsDismissalIsSafe)
{
    bool dismissedSignal = false;
    auto *owned = new AutoDismissBannerController(clock, 1, {});
    QObject::connect(owned, &AutoDismissBannerController::dismissed, [&] {
        dismissedSignal = true;
        delete owned;
    });
    owned->start();
    clock.advance(1s);
    EXPECT_TRUE(dismissedSignal);
}

} // namespace
} // namespace lirwen

#include "panel/RecordingCapsule.h"

#include "support/ManualClock.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace lirwen {
namespace {

using namespace std::chrono_literals;
using State = RecordingSessionState;
using Phase = RecordingCapsulePhase;

TEST(RecordingCapsuleDisplayStateTest, FollowsTheSessionAndTheLevels)
{
    struct Case {
        State state;
        bool handsFree, assistant, dismissing;
        QList<double> levels;
        std::optional<RecordingCapsuleDisplayState> expected;
    };
    const Case cases[] = {
        { State::recording(), true, false, false, { 0.1, 0.7 }, { { Phase::Recording, 0.7, true, false } } },
        { State::recording(), false, true, false, {}, { { Phase::Recording, 0.0, false, true } } },
        // Hands-free plays no part in processing; the assistant rim stays.
        { State::processing(), true, true, false, { 0.9 }, { { Phase::Processing, 0.0, false, true } } },
        { State::processing(), true, false, true, { 0.9 }, { { Phase::Dismissing, 0.0, false, false } } },
        { State::idle(), true, true, false, { 0.9 }, std::nullopt },
        { State::fallback(QStringLiteral("x")), false, false, false, {}, std::nullopt },
        { State::offlineNotice(), false, false, true, {}, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state.caseName().toStdString());
        EXPECT_EQ(
            RecordingCapsuleDisplayState::of(c.state, c.handsFree, c.assistant, c.dismissing, c.levels), c.expected);
    }
}

TEST(WaveformBarTest, QuietOrBrokenLevelsDrawMinimumBars)
{
    for (double p : { 0.0, 0.019, -1.0, std::numeric_limits<double>::quiet_NaN(),
             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
        for (int index = 0; index < 6; ++index)
            EXPECT_EQ(WaveformBar::height(p, index, 6, 123.4, 22), 3) << p << " bar " << index;
}

TEST(WaveformBarTest, FullLevelReachesTheCapInTheMiddleAndSwingsAtTheEdges)
{
    double edgeLow = 100, edgeHigh = 0, middleHigh = 0;
    for (double t = 0; t < 300; t += 0.002) {
        for (int index : { 0, 5 }) {
            const double h = WaveformBar::height(1.0, index, 6, t, 22);
            edgeLow = std::min(edgeLow, h);
            edgeHigh = std::max(edgeHigh, h);
        }
        for (int index = 1; index <= 4; ++index)
            middleHigh = std::max(middleHigh, WaveformBar::height(1.0, index, 6, t, 22));
    }
    EXPECT_NEAR(edgeLow, 9.28, 0.15);
    EXPECT_NEAR(edgeHigh, 13.61, 0.15);
    EXPECT_EQ(middleHigh, 16);
    // Above 1 counts as 1.
    EXPECT_EQ(WaveformBar::height(7.0, 0, 6, 2.0, 22), WaveformBar::height(1.0, 0, 6, 2.0, 22));
}

TEST(WaveformBarTest, HeightsOfTheFormula)
{
    struct Case {
        double power;
        int index;
        int barCount;
        double time;
        double available;
        double expected;
    };
    const Case cases[] = {
        // Bar 1 of 6 at t = 0: the phase runs back along the bars (sin of -0.55 and -0.7425),
        // so a slip of its sign draws 10.9 instead.
        { 0.5, 1, 6, 0.0, 22, 8.763 },
        // One bar, or none: sin a1 = sin a2 = 0 at t = 0, wobble 0.5, envelope 1.
        { 0.5, 0, 1, 0.0, 10, 0.5 * 1.0 * (0.75 + 0.35 * 0.5) * 10 * 1.25 },
        { 0.5, 0, 0, 0.0, 10, 0.5 * 1.0 * (0.75 + 0.35 * 0.5) * 10 * 1.25 },
        // A loud middle bar is held to the cap.
        { 1.0, 2, 6, 0.0, 22, 16 },
    };
    for (const Case &c : cases)
        EXPECT_NEAR(WaveformBar::height(c.power, c.index, c.barCount, c.time, c.available), c.expected, 0.0005)
            << "power " << c.power << ", bar " << c.index << " of " << c.barCount << ", t " << c.time;
}

TEST(CapsuleDismissFadeTest, FadesTwentyFiveMillisecondsIntoTheDismissalAndResetsAtOnce)
{
    test::ManualClock clock;
    CapsuleDismissFade fade(clock);
    fade.phaseChanged(Phase::Dismissing);
    clock.advance(24ms);
    EXPECT_EQ(fade.dismissOpacity(), 1);
    clock.advance(1ms);
    EXPECT_EQ(fade.dismissOpacity(), 0);

    fade.phaseChanged(Phase::Recording);
    EXPECT_EQ(fade.dismissOpacity(), 1);

    // Leaving the dismissal before the fade cancels it.
    fade.phaseChanged(Phase::Dismissing);
    clock.advance(10ms);
    fade.phaseChanged(Phase::Processing);
    clock.advance(100ms);
    EXPECT_EQ(fade.dismissOpacity(), 1);
    EXPECT_FALSE(fade.isFadePending());

    // The capsule going away cancels it too.
    fade.phaseChanged(Phase::Dismissing);
    fade.cancel();
    clock.advance(100ms);
    EXPECT_EQ(fade.dismissOpacity(), 1);
}

} // namespace
} // namespace lirwen

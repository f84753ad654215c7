#include "assistant/HintDocking.h"

#include "support/TestCase.h"

#include <gtest/gtest.h>

namespace lirwen {
namespace {

// A visible frame away from the origin, so minimum and maximum edges both matter.
const QRectF visible(100, 50, 1000, 700);
const QSizeF upright(44, 112);
const QSizeF flat(112, 44);

using Edge = HintEdgePosition;

TEST(HintDockingTest, EdgeWordsAreExact)
{
    EXPECT_EQ(rawValue(Edge::Top), QStringLiteral("top"));
    EXPECT_EQ(fromRawValue<Edge>(QStringLiteral("bottom")), Edge::Bottom);
    EXPECT_EQ(fromRawValue<Edge>(QStringLiteral("Top")), std::nullopt);
    EXPECT_TRUE(isVerticalEdge(Edge::Left));
    EXPECT_FALSE(isVerticalEdge(Edge::Bottom));
}

TEST(HintDockingTest, SavedPlacementNeedsOneOfTheFourWords)
{
    EXPECT_FALSE(HintDocking::savedPlacement(std::nullopt, 1, 2));
    EXPECT_FALSE(HintDocking::savedPlacement(QStringLiteral("center"), 1, 2));
    EXPECT_FALSE(HintDocking::savedPlacement(QStringLiteral("Left"), 1, 2));
    const auto noCoordinates = HintDocking::savedPlacement(QStringLiteral("left"), std::nullopt, std::nullopt);
    ASSERT_TRUE(noCoordinates);
    EXPECT_EQ(noCoordinates->edge, Edge::Left);
    EXPECT_EQ(noCoordinates->x, 0);
    EXPECT_EQ(noCoordinates->y, 0);
    const auto saved
        = HintDocking::savedPlacement(QStringLiteral("top"), 12.5, std::numeric_limits<double>::infinity());
    EXPECT_EQ(saved->x, 12.5);
    EXPECT_EQ(saved->y, 0);
}

struct ShowCase {
    const char *name;
    std::optional<HintDocking::SavedPlacement> saved;
    QSizeF size;
    Edge edge;
    QPointF origin;
};

class ShowPlacementTest : public ::testing::TestWithParam<ShowCase> { };

TEST_P(ShowPlacementTest, DocksAgainstItsEdge)
{
    const auto placement = HintDocking::showPlacement(GetParam().saved, GetParam().size, visible);
    EXPECT_EQ(placement.edge, GetParam().edge);
    EXPECT_EQ(placement.origin, GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(HintDocking, ShowPlacementTest,
    ::testing::Values(ShowCase { "nothingSaved", std::nullopt, upright, Edge::Right, { 1056, 344 } },
        ShowCase { "leftAboveTheTop", HintDocking::SavedPlacement { Edge::Left, 700, 10000 }, upright, Edge::Left,
            { 100, 638 } },
        ShowCase {
            "leftBelowTheBottom", HintDocking::SavedPlacement { Edge::Left, 0, -5 }, upright, Edge::Left, { 100, 50 } },
        ShowCase { "rightKeepsItsY", HintDocking::SavedPlacement { Edge::Right, 3, 200 }, upright, Edge::Right,
            { 1056, 200 } },
        ShowCase {
            "topKeepsOnlyX", HintDocking::SavedPlacement { Edge::Top, 500, 999 }, flat, Edge::Top, { 500, 706 } },
        ShowCase {
            "topPastTheRight", HintDocking::SavedPlacement { Edge::Top, 2000, 0 }, flat, Edge::Top, { 988, 706 } },
        ShowCase { "bottomPastTheLeft", HintDocking::SavedPlacement { Edge::Bottom, -50, 400 }, flat, Edge::Bottom,
            { 100, 50 } },
        ShowCase { "leftWithoutCoordinatesAtTheBottomEnd", HintDocking::SavedPlacement { Edge::Left, 0, 0 }, upright,
            Edge::Left, { 100, 50 } },
        ShowCase { "topWithoutCoordinatesAtTheLeftEnd", HintDocking::SavedPlacement { Edge::Top, 0, 0 }, flat,
            Edge::Top, { 100, 706 } },
        ShowCase { "largerThanTheScreenAtTheLowEnd", HintDocking::SavedPlacement { Edge::Right, 0, 300 },
            QSizeF(44, 900), Edge::Right, { 1056, 50 } }),
    test::CaseName());

struct DragCase {
    const char *name;
    Edge edge;
    bool detachedBefore;
    QPointF delta;
    QPointF startOrigin;
    QSizeF size;
    QPointF origin;
    double radius;
    bool detachedAfter;
};

class DragStepTest : public ::testing::TestWithParam<DragCase> { };

TEST_P(DragStepTest, SlidesRoundsAndDetaches)
{
    const DragCase &c = GetParam();
    const auto step = HintDocking::dragStep(c.edge, c.detachedBefore, c.delta, c.startOrigin, c.size, visible);
    EXPECT_EQ(step.origin, c.origin);
    EXPECT_DOUBLE_EQ(step.cornerRadius, c.radius);
    EXPECT_EQ(step.detached, c.detachedAfter);
}

const QPointF rightDocked(1056, 344);
const QPointF topDocked(500, 706);

INSTANTIATE_TEST_SUITE_P(HintDocking, DragStepTest,
    ::testing::Values(
        DragCase { "rightTenPoints", Edge::Right, false, { -10, 0 }, rightDocked, upright, rightDocked, 8, false },
        DragCase {
            "rightFifteenStillAttached", Edge::Right, false, { -15, 0 }, rightDocked, upright, rightDocked, 12, false },
        DragCase { "rightSixteenDetachesButStays", Edge::Right, false, { -16, 0 }, rightDocked, upright, rightDocked,
            12, true },
        DragCase {
            "rightDetachedFollows", Edge::Right, true, { -40, 5 }, rightDocked, upright, { 1016, 349 }, 12, true },
        DragCase { "rightTowardsTheEdge", Edge::Right, false, { 10, 0 }, rightDocked, upright, rightDocked, 0, false },
        DragCase { "rightDetachedBackPastTheEdgeStaysDetached", Edge::Right, true, { 5, 0 }, rightDocked, upright,
            { 1061, 344 }, 0, true },
        DragCase { "rightAlongTheEdgeClamped", Edge::Right, false, { 0, 10000 }, rightDocked, upright, { 1056, 638 }, 0,
            false },
        DragCase { "rightAlongTheEdgeClampedDetached", Edge::Right, true, { -30, -10000 }, rightDocked, upright,
            { 1026, 50 }, 12, true },
        DragCase { "leftSevenAndAHalf", Edge::Left, false, { 7.5, 3 }, { 100, 344 }, upright, { 100, 347 }, 6, false },
        DragCase { "topPulledDown", Edge::Top, false, { 0, -20 }, topDocked, flat, topDocked, 12, true },
        DragCase { "topDetachedFollows", Edge::Top, true, { 30, -20 }, topDocked, flat, { 530, 686 }, 12, true },
        DragCase { "topAlongTheEdgeClamped", Edge::Top, false, { 10000, 0 }, topDocked, flat, { 988, 706 }, 0, false },
        DragCase { "bottomPulledUp", Edge::Bottom, false, { -3, 5 }, { 500, 50 }, flat, { 497, 50 }, 4, false },
        DragCase { "bottomDetachedFollows", Edge::Bottom, true, { 0, 30 }, { 500, 50 }, flat, { 500, 80 }, 12, true },
        DragCase { "bottomPushedDown", Edge::Bottom, false, { 0, -30 }, { 500, 50 }, flat, { 500, 50 }, 0, false }),
    test::CaseName());

struct SnapCase {
    const char *name;
    QRectF frame;
    QSizeF newSize;
    Edge edge;
    QPointF origin;
};

class SnapTest : public ::testing::TestWithParam<SnapCase> { };

TEST_P(SnapTest, DocksToTheNearestEdgeKeepingItsCentre)
{
    const Edge edge = HintDocking::nearestEdge(GetParam().frame, visible);
    EXPECT_EQ(edge, GetParam().edge);
    EXPECT_EQ(HintDocking::snapOrigin(edge, GetParam().frame, GetParam().newSize, visible), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(HintDocking, SnapTest,
    ::testing::Values(SnapCase { "stillOnTheRight", { 1056, 344, 44, 112 }, upright, Edge::Right, { 1056, 344 } },
        SnapCase { "nearTheTopTurnsFlat", { 600, 620, 44, 112 }, flat, Edge::Top, { 566, 706 } },
        SnapCase { "topRightCornerTieGoesRight", { 988, 706, 112, 44 }, upright, Edge::Right, { 1056, 638 } },
        SnapCase { "fullTieGoesLeft", visible, upright, Edge::Left, { 100, 344 } },
        SnapCase { "pastTheLeftEdge", { 90, 300, 44, 112 }, upright, Edge::Left, { 100, 300 } },
        SnapCase { "bottomPastTheRight", { 1090, 40, 112, 44 }, flat, Edge::Bottom, { 988, 50 } }),
    test::CaseName());

} // namespace
} // namespace lirwen

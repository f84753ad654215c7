#include "platform/ScreenGeometry.h"

#include "platform/qt/QtScreenGeometry.h"
#include "support/FakeScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

// A primary screen away from the origin of Qt's virtual desktop, as a second screen on its
// left or above puts it.
const QRect primary(200, 100, 1280, 800);

TEST(ScreenGeometryTest, TurnsQtRectanglesIntoBottomUpOnesAndBack)
{
    struct Case {
        QRectF qt;
        QRectF bottomUp;
    };
    const Case cases[] = {
        { QRectF(primary), QRectF(200, 0, 1280, 800) },
        { { 200, 100, 44, 112 }, { 200, 688, 44, 112 } }, // the primary's top-left corner
        { { 1436, 444, 44, 112 }, { 1436, 344, 44, 112 } },
        { { 0, 900, 100, 50 }, { 0, -50, 100, 50 } }, // a screen below the primary
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ScreenGeometry::toBottomUp(c.qt, primary), c.bottomUp);
        EXPECT_EQ(ScreenGeometry::fromBottomUp(c.bottomUp, primary), c.qt);
    }
    EXPECT_EQ(ScreenGeometry::toBottomUp(QPointF(210, 110), primary), QPointF(210, 790));
    EXPECT_EQ(ScreenGeometry::fromBottomUp(QPointF(210, 790), primary), QPointF(210, 110));
    // A pointer moving up on the screen moves up in bottom-up coordinates.
    EXPECT_GT(ScreenGeometry::toBottomUp(QPointF(0, 100), primary).y(),
        ScreenGeometry::toBottomUp(QPointF(0, 200), primary).y());
}

TEST(ScreenGeometryTest, TheFakeChoosesTheScreenWithTheLargerShare)
{
    test::FakeScreenGeometry screens;
    EXPECT_FALSE(screens.primaryScreen());
    const ScreenGeometry::Screen left { { 0, 0, 1000, 800 }, { 0, 30, 1000, 770 } };
    const ScreenGeometry::Screen right { { 1000, 0, 1000, 800 }, { 1000, 0, 1000, 800 } };
    screens.screens = { left, right };
    EXPECT_EQ(screens.primaryScreen(), left);
    EXPECT_EQ(screens.screenContaining(QRectF(980, 10, 44, 112)), right);
    EXPECT_EQ(screens.screenContaining(QRectF(5000, 0, 44, 112)), std::nullopt);
}

TEST(ScreenGeometryTest, QtScreensAreReported)
{
    const QtScreenGeometry screens;
    const auto primaryScreen = screens.primaryScreen();
    ASSERT_TRUE(primaryScreen);
    EXPECT_EQ(primaryScreen->frame, QGuiApplication::primaryScreen()->geometry());
    EXPECT_TRUE(primaryScreen->frame.contains(primaryScreen->availableFrame));
    const QRectF inside(primaryScreen->frame.center(), QSizeF(10, 10));
    EXPECT_EQ(screens.screenContaining(inside), primaryScreen);
}

} // namespace
} // namespace lirwen

#include "shell/MainWindowFit.h"

#include <gtest/gtest.h>

using namespace lirwen;

namespace {

const QSize designed(1060, 750);
const QMargins titleBar(0, 30, 0, 0);

// Work areas in the desktop's logical pixels: the screen divided by its scale, less a panel.
TEST(MainWindowFitTest, TheMinimumNeverExceedsTheWorkAreaLessTheFrame)
{
    const struct {
        const char *screen;
        QRect workArea;
        QSize expected;
    } cases[] = {
        { "1920 x 1080 at 1", QRect(0, 32, 1920, 1048), designed },
        { "1366 x 768 at 1", QRect(0, 32, 1366, 736), QSize(1060, 706) },
        { "1280 x 800 at 1.25", QRect(0, 26, 1024, 614), QSize(1024, 584) },
        { "1920 x 1080 at 1.5", QRect(0, 21, 1280, 699), QSize(1060, 669) },
        { "second screen on the right", QRect(1920, 0, 1366, 768), QSize(1060, 738) },
    };
    for (const auto &c : cases) {
        const MainWindowFit fit = MainWindowFit::compute(designed, c.workArea, titleBar);
        EXPECT_EQ(fit.minimum, c.expected) << c.screen;
        EXPECT_EQ(fit.size, c.expected) << c.screen;
        EXPECT_LE(fit.minimum.height() + titleBar.top(), c.workArea.height()) << c.screen;
    }
}

} // namespace

// Which renderer draws the views: software where the display offers no hardware drawing, Qt's
// own choice otherwise, and always the user's own setting when there is one.
#include "kit/ViewSetup.h"
#include "platform/Env.h"
#include "platform/x11/X11DisplayGraphics.h"

#include <QHash>
#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace lirwen {
namespace {

struct DrawingCase {
    const char *name;
    QHash<QString, QString> env;
    std::optional<DisplayGraphics> display;
    std::optional<QString> reason;
};

const QString neither = QStringLiteral("the X server offers neither DRI3 nor DRI2");
const QString forced = QStringLiteral("LIBGL_ALWAYS_SOFTWARE is set");

const DrawingCase drawingCases[] = {
    { "DRI3", {}, x11DisplayGraphics(true, false), std::nullopt },
    { "DRI3AndDRI2", {}, x11DisplayGraphics(true, true), std::nullopt },
    { "OnlyDRI2", {}, x11DisplayGraphics(false, true), std::nullopt },
    { "Neither", {}, x11DisplayGraphics(false, false), neither },
    { "NoDisplayToAsk", {}, std::nullopt, std::nullopt },
    { "SoftwareGLForced", { { QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1") } },
        x11DisplayGraphics(true, false), forced },
    { "SoftwareGLForcedWithoutADisplay", { { QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("true") } },
        std::nullopt, forced },
    { "SoftwareGLNotForced", { { QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("0") } },
        x11DisplayGraphics(true, false), std::nullopt },
    { "UsersQuickBackend", { { QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("opengl") } },
        x11DisplayGraphics(false, false), std::nullopt },
    { "UsersRhiBackend", { { QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("vulkan") } },
        x11DisplayGraphics(false, false), std::nullopt },
    { "UsersBackendOverForcedSoftwareGL",
        { { QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("opengl") },
            { QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1") } },
        x11DisplayGraphics(false, false), std::nullopt },
    { "EmptyQuickBackendIsNoChoice", { { QStringLiteral("QT_QUICK_BACKEND"), QString() } },
        x11DisplayGraphics(false, false), neither },
};

class ViewDrawingTest : public testing::TestWithParam<DrawingCase> { };

TEST_P(ViewDrawingTest, SoftwareOnlyWhereTheDisplayCannotDrawOnTheHardware)
{
    const DrawingCase &c = GetParam();
    EXPECT_EQ(softwareDrawingReason(MapEnv(c.env), c.display), c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewDrawingTest, testing::ValuesIn(drawingCases),
    [](const testing::TestParamInfo<DrawingCase> &info) { return std::string(info.param.name); });

// Xvfb offers neither extension: the views are drawn in software there.
TEST(ViewDrawingDisplayTest, TheTestDisplayOffersNoHardwareDrawing)
{
    const QByteArray display = qgetenv("PELKO_TEST_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "needs the test display (PELKO_TEST_DISPLAY)";
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const std::optional<DisplayGraphics> graphics = x11DisplayGraphics(connection);
    xcb_disconnect(connection);
    ASSERT_TRUE(graphics);
    EXPECT_FALSE(graphics->hardwareGL);
    EXPECT_EQ(softwareDrawingReason(MapEnv(), graphics), neither);
}

TEST(ViewDrawingDisplayTest, ADisplayThatIsGoneGivesNoAnswer)
{
    xcb_connection_t *connection = xcb_connect(":59999", nullptr);
    EXPECT_FALSE(x11DisplayGraphics(connection));
    xcb_disconnect(connection);
    EXPECT_FALSE(x11DisplayGraphics(nullptr));
}

} // namespace
} // namespace lirwen

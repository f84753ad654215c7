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

const QString none = QStringLiteral("the X server offers none of DRI3, DRI2 and NV-GLX");
const QString forced = QStringLiteral("LIBGL_ALWAYS_SOFTWARE is set");

const DrawingCase drawingCases[] = {
    { "DRI3", {}, x11DisplayGraphics({ .dri3 = true }), std::nullopt },
    { "DRI3AndDRI2", {}, x11DisplayGraphics({ .dri3 = true, .dri2 = true }), std::nullopt },
    { "OnlyDRI2", {}, x11DisplayGraphics({ .dri2 = true }), std::nullopt },
    { "OnlyNvidiasOwnGLX", {}, x11DisplayGraphics({ .nvidiaGLX = true }), std::nullopt },
    { "None", {}, x11DisplayGraphics({}), none },
    { "NoDisplayToAsk", {}, std::nullopt, std::nullopt },
    { "SoftwareGLForced", { { QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1") } },
        x11DisplayGraphics({ .dri3 = true }), forced },
    { "SoftwareGLForcedWithoutADisplay", { { QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("true") } },
        std::nullopt, forced },
    { "SoftwareGLNotForced", { { QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("0") } },
        x11DisplayGraphics({ .dri3 = true }), std::nullopt },
    { "UsersQuickBackend", { { QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("opengl") } }, x11DisplayGraphics({}),
        std::nullopt },
    { "UsersRhiBackend", { { QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("vulkan") } }, x11DisplayGraphics({}),
        std::nullopt },
    { "UsersBackendOverForcedSoftwareGL",
        { { QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("opengl") },
            { QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1") } },
        x11DisplayGraphics({}), std::nullopt },
    { "EmptyQuickBackendIsNoChoice", { { QStringLiteral("QT_QUICK_BACKEND"), QString() } }, x11DisplayGraphics({}),
        none },
};

class ViewDrawingTest : public testing::TestWithParam<DrawingCase> { };

TEST_P(ViewDrawingTest, SoftwareOnlyWhereTheDisplayCannotDrawOnTheHardware)
{
    const DrawingCase &c = GetParam();
    EXPECT_EQ(softwareDrawingReason(MapEnv(c.env), c.display), c.reason);
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewDrawingTest, testing::ValuesIn(drawingCases),
    [](const testing::TestParamInfo<DrawingCase> &info) { return std::string(info.param.name); });

// Xvfb offers none of the extensions: the views are drawn in software there.
TEST(ViewDrawingDisplayTest, TheTestDisplayOffersNoHardwareDrawing)
{
    const QByteArray display = qgetenv("PELKO_TEST_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "needs the test display (PELKO_TEST_DISPLAY)";
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    const std::optional<DisplayGraphics> graphics = queryX11DisplayGraphics(connection);
    xcb_disconnect(connection);
    ASSERT_TRUE(graphics);
    EXPECT_FALSE(graphics->hardwareGL);
    EXPECT_EQ(softwareDrawingReason(MapEnv(), graphics), none);
}

TEST(ViewDrawingDisplayTest, ADisplayThatIsGoneGivesNoAnswer)
{
    xcb_connection_t *connection = xcb_connect(":59999", nullptr);
    EXPECT_FALSE(queryX11DisplayGraphics(connection));
    xcb_disconnect(connection);
    EXPECT_FALSE(queryX11DisplayGraphics(nullptr));
}

} // namespace
} // namespace lirwen

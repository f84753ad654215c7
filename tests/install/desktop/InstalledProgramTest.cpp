#include "platform/Clock.h"
#include "support/FakeAuthService.h"
#include "support/FakeBackend.h"
#include "support/PelkoLauncher.h"
#include "support/TestDesktop.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace lirwen::test {
namespace {

// A window's _NET_WM_ICON as its numbers: width, height, then ARGB pixels, image after image.
QList<quint32> windowIcon(quint64 window)
{
    const QByteArray out = TestDesktop::run(QStringLiteral("xprop"),
        { QStringLiteral("-id"), QString::number(window), QStringLiteral("-notype"), QStringLiteral("-f"),
            QStringLiteral("_NET_WM_ICON"), QStringLiteral("32c"), QStringLiteral(" $0+"),
            QStringLiteral("_NET_WM_ICON") });
    QList<quint32> numbers;
    for (const QByteArray &item : out.mid(out.indexOf(' ') + 1).split(',')) {
        bool ok = false;
        const quint32 number = item.trimmed().toUInt(&ok);
        if (!ok)
            return numbers;
        numbers << number;
    }
    return numbers;
}

// The program of the unpacked package, started on the test display with nothing of this
// build on its paths: its views, QML modules and resources come from the installed files
// and the system's Qt alone, its window takes the installed icon and the installed entry
// handles the sign-in scheme.
TEST(InstalledProgramTest, StartsFromTheScratchRootShowsItsWindowWithTheIconAndTakesTheSchemesURLs)
{
    std::optional<DesktopLock> lock;
    PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus);
    FakeBackend backend;
    backend.setReply(QStringLiteral("/app/version-policy"),
        FakeReply::json(QJsonObject { { QStringLiteral("minimum_version"), QStringLiteral("0.0.1") } }));
    FakeAuthService auth(SystemClock::shared());

    const QString root = QStringLiteral(PELKO_PACKAGE_DIR "/root");
    PelkoLauncher pelko({ root + QStringLiteral("/usr/bin/pelko"), {}, QUrl(backend.baseURL()), auth.url(),
        QString::fromLatin1(FakeAuthService::publishableKey), {},
        {
            { QStringLiteral("XDG_DATA_DIRS"), root + QStringLiteral("/usr/share:/usr/share") },
            { QStringLiteral("PATH"), root + QStringLiteral("/usr/bin:/usr/bin:/bin") },
            { QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1") },
            { QStringLiteral("QML_IMPORT_PATH"), QString() },
            { QStringLiteral("QML2_IMPORT_PATH"), QString() },
            { QStringLiteral("QT_PLUGIN_PATH"), QString() },
            { QStringLiteral("LD_LIBRARY_PATH"), QString() },
        } });
    ASSERT_TRUE(pelko.start());
    ASSERT_TRUE(pelko.waitForLog(QStringLiteral("Application finished launching")));
    // The main window: the one visible window of that title (a hidden helper window shares it).
    quint64 window = 0;
    ASSERT_TRUE(TestDesktop::waitFor([&] {
        const QByteArray ids = TestDesktop::run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("^Pelko$") });
        window = ids.trimmed().toULongLong();
        return window != 0;
    }));

    // The sign-in view is up, read back over the accessibility bus.
    QStringList names;
    EXPECT_TRUE(TestDesktop::waitFor([&] {
        names.clear();
        for (const QJsonValue &element : TestDesktop::atspiNames(QStringLiteral("pelko")))
            names << element.toObject().value(QStringLiteral("name")).toString();
        return names.contains(QStringLiteral("Continue with Email"));
    })) << names.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(pelko.messages().contains(QStringLiteral("Main window failed to load")));

    // The installed icon, found through the installed share folder (not the theme's generic
    // window icon): the first image of _NET_WM_ICON, white inside the mark, blue below it.
    const QList<quint32> icon = windowIcon(window);
    ASSERT_GE(icon.size(), 2);
    const quint32 width = icon[0];
    const quint32 height = icon[1];
    ASSERT_GE(width, 16u);
    ASSERT_GE(quint32(icon.size()), 2 + width * height);
    const auto pixel = [&](quint32 x, quint32 y) { return icon[2 + y * width + x]; };
    EXPECT_EQ(pixel(width / 2, height * 2 / 5), 0xffffffffu);
    EXPECT_EQ(pixel(width / 2, height * 7 / 8), 0xff007affu);

    // Nothing of the build or source folders is mapped into the process.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pelko.pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    EXPECT_TRUE(mapped.contains(root + QStringLiteral("/usr/bin/pelko")));
    EXPECT_FALSE(mapped.contains(QStringLiteral(PELKO_BINARY_DIR "/src")));
    EXPECT_FALSE(mapped.contains(QStringLiteral(PELKO_BINARY_DIR "/qml")));
    EXPECT_FALSE(mapped.contains(QStringLiteral(PELKO_SOURCE_DIR "/src")));

    // The scheme's handler is the installed entry once the desktop database has it, as the
    // package's trigger leaves it: the callback reaches the running instance through it.
    const QString applications = root + QStringLiteral("/usr/share/applications");
    ASSERT_EQ(runTool(QStringLiteral("update-desktop-database"), { applications }).exitCode, 0);
    const ToolRun open = runTool(QStringLiteral("xdg-open"),
        { QStringLiteral(PELKO_URL_SCHEME "://auth/callback?code=INSTALLEDCODE") }, pelko.environment());
    EXPECT_EQ(open.exitCode, 0) << open.err.toStdString();
    EXPECT_TRUE(pelko.waitForLog(QStringLiteral("Received authorization code")));

    EXPECT_EQ(pelko.stop(), 0);
}

} // namespace
} // namespace lirwen::test

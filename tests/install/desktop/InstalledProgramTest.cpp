#include "platform/Clock.h"
#include "support/FakeAuthService.h"
#include "support/FakeBackend.h"
#include "support/PelkoLauncher.h"
#include "support/TestDesktop.h"

#include <QFile>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace lirwen::test {
namespace {

// The program of the unpacked package, started on the test display with nothing of this
// build on its paths: its views, QML modules and resources come from the installed files
// and the system's Qt alone, and its window takes the installed icon.
TEST(InstalledProgramTest, StartsFromTheScratchRootAndShowsItsWindowWithTheIcon)
{
    const QString reason = TestDesktop::unavailableReason();
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    DesktopLock lock;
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
    // The main window: visible, with the window class (a hidden helper window shares its title).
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

    // The icon theme's icon, found through the installed share folder.
    EXPECT_TRUE(TestDesktop::windowProperty(window, "_NET_WM_ICON").contains(QStringLiteral("Icon (")))
        << TestDesktop::windowProperty(window, "_NET_WM_ICON").left(200).toStdString();

    // Nothing of the build or source folders is mapped into the process.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pelko.pid()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    EXPECT_TRUE(mapped.contains(root + QStringLiteral("/usr/bin/pelko")));
    EXPECT_FALSE(mapped.contains(QStringLiteral(PELKO_BINARY_DIR "/src")));
    EXPECT_FALSE(mapped.contains(QStringLiteral(PELKO_BINARY_DIR "/qml")));
    EXPECT_FALSE(mapped.contains(QStringLiteral(PELKO_SOURCE_DIR "/src")));

    EXPECT_EQ(pelko.stop(), 0);
}

} // namespace
} // namespace lirwen::test

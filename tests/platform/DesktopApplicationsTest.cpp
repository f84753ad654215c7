#include "platform/CodePointOffsets.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lirwen;
using namespace lirwen::test;

TEST(CodePointOffsetsTest, ConvertsAndClampsAroundSurrogatePairs)
{
    const QString text = QStringLiteral("a😀b");
    EXPECT_EQ(CodePointOffsets::utf16FromCodePoints(text, 0), 0);
    EXPECT_EQ(CodePointOffsets::utf16FromCodePoints(text, 2), 3);
    EXPECT_EQ(CodePointOffsets::utf16FromCodePoints(text, 3), 4);
    EXPECT_EQ(CodePointOffsets::utf16FromCodePoints(text, 99), 4);
    EXPECT_EQ(CodePointOffsets::utf16FromCodePoints(text, -1), 0);
    EXPECT_EQ(CodePointOffsets::codePointsFromUtf16(text, 3), 2);
    EXPECT_EQ(CodePointOffsets::codePointsFromUtf16(text, 2), 1); // between the halves
    EXPECT_EQ(CodePointOffsets::codePointsFromUtf16(text, 99), 3);
    EXPECT_EQ(CodePointOffsets::codePointsFromUtf16(text, -4), 0);
    EXPECT_EQ(CodePointOffsets::cutToUnits(text, 2), QStringLiteral("a"));
    EXPECT_EQ(CodePointOffsets::cutToUnits(text, 3), QStringLiteral("a😀"));
    EXPECT_EQ(CodePointOffsets::cutToUnits(text, 0), QString());
    // A lone surrogate counts as one code point, as AT-SPI would see its replacement.
    const QString lone = QString(QChar(0xD83D)) + QLatin1Char('x');
    EXPECT_EQ(CodePointOffsets::utf16FromCodePoints(lone, 1), 1);
}

namespace {

class DesktopApplicationsTest : public ::testing::Test {
protected:
    void install(const QString &relativePath, const QByteArray &contents, const QTemporaryDir &dir)
    {
        const QString path = dir.filePath(QStringLiteral("applications/") + relativePath);
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, contents);
    }
    QTemporaryDir user, system, proc;
};

} // namespace

TEST_F(DesktopApplicationsTest, FindsTheDesktopFileByApplicationIdClassFileNameOrProgram)
{
    install("org.xfce.mousepad.desktop",
        "[Desktop Entry]\nName=Mousepad\nName[de]=Mauspad\nExec=mousepad %U\n[Desktop Action x]\nName=Other\n", system);
    install("kde/org.kde.kate.desktop", "[Desktop Entry]\nName=Kate\nStartupWMClass=kate\nExec=kate -b %U\n", system);
    install("geany.desktop", "[Desktop Entry]\nName=Geany\nExec=geany %F\n", system);
    install("tool.desktop", "[Desktop Entry]\nName=Tool\nExec=\"/opt/tools/the-tool\" --flag\n", system);
    install("broken.desktop", QByteArray("\x00\xff\xfe garbage", 12), system);
    install("noheader.desktop", "Name=Nothing\n", system);
    // The user's own folder comes first.
    install("geany.desktop", "[Desktop Entry]\nName=My Geany\nExec=geany\n", user);
    QDir().mkpath(proc.filePath(QStringLiteral("4321")));
    QFile::link(QStringLiteral("/opt/tools/the-tool"), proc.filePath(QStringLiteral("4321/exe")));

    const XdgDesktopApplications apps(QStringList { user.path(), system.path() }, proc.path());
    const auto identify
        = [&](std::optional<QString> gtkId, std::optional<QString> wmClass, std::optional<qint32> pid = {}) {
              return apps.identify(
                  { std::move(gtkId), wmClass, wmClass ? std::optional(wmClass->toLower()) : std::nullopt, pid });
          };
    EXPECT_EQ(
        identify("org.xfce.mousepad", "Mousepad"), (ApplicationIdentity { "desktop:org.xfce.mousepad", "Mousepad" }));
    EXPECT_EQ(identify({}, "kate"), (ApplicationIdentity { "desktop:kde-org.kde.kate", "Kate" }));
    EXPECT_EQ(identify({}, "Geany"), (ApplicationIdentity { "desktop:geany", "My Geany" }));
    EXPECT_EQ(identify({}, "Unrelated", 4321), (ApplicationIdentity { "desktop:tool", "Tool" }));
    EXPECT_EQ(identify({}, "Xterm"), (ApplicationIdentity { "Xterm", "Xterm" }));
    EXPECT_EQ(identify({}, {}), (ApplicationIdentity {}));
    EXPECT_EQ(apps.appDisplayName("desktop:geany"), QStringLiteral("My Geany"));
    EXPECT_FALSE(apps.appDisplayName("desktop:broken"));
    EXPECT_FALSE(apps.appDisplayName("desktop:noheader"));
    EXPECT_FALSE(apps.appDisplayName("desktop:missing"));
    EXPECT_FALSE(apps.appDisplayName(""));
    EXPECT_TRUE(apps.hasDesktopFile("org.xfce.mousepad"));
}

TEST_F(DesktopApplicationsTest, WellKnownApplicationsGetTheTablesIdentifiers)
{
    install("firefox-esr.desktop", "[Desktop Entry]\nName=Firefox ESR\nStartupWMClass=firefox-esr\n", system);
    const XdgDesktopApplications apps(QStringList { system.path() }, proc.path());
    EXPECT_EQ(apps.identify({ {}, "firefox-esr", "Navigator", {} }),
        (ApplicationIdentity { "org.mozilla.firefox", "Firefox ESR" }));
    // Known by its class even without a desktop file.
    EXPECT_EQ(
        apps.identify({ {}, "Slack", "slack", {} }).bundleIdentifier, QStringLiteral("com.tinyspeck.slackmacgap"));
    EXPECT_EQ(apps.appDisplayName("org.mozilla.firefox"), QStringLiteral("Firefox ESR"));
    EXPECT_FALSE(apps.appDisplayName("com.tinyspeck.slackmacgap"));
}

// The program's own window has the program's name also where no desktop file is installed (a
// build run in place): the onboarding's practice dictations were listed without one.
TEST_F(DesktopApplicationsTest, TheProgramsOwnWindowHasItsNameWithoutADesktopFile)
{
    const QString name = QCoreApplication::applicationName();
    const QString desktopFile = QGuiApplication::desktopFileName();
    QCoreApplication::setApplicationName(QStringLiteral("Pelko"));
    QGuiApplication::setDesktopFileName(QStringLiteral("pelko"));
    const XdgDesktopApplications apps(QStringList { system.path() }, proc.path());
    // Qt's WM_CLASS class is the application name with a capital first letter.
    const ApplicationIdentity own = apps.identify({ {}, "Pelko", "pelko", {} });
    ASSERT_TRUE(own.bundleIdentifier);
    EXPECT_EQ(apps.appDisplayName(*own.bundleIdentifier), QStringLiteral("Pelko"));
    EXPECT_EQ(apps.appDisplayName("desktop:pelko"), QStringLiteral("Pelko"));
    EXPECT_EQ(apps.appIconName(*own.bundleIdentifier), QStringLiteral("pelko"));
    EXPECT_FALSE(apps.appDisplayName("Xterm")) << "another program without a desktop file stays unnamed";
    EXPECT_FALSE(apps.appIconName("Xterm"));
    QCoreApplication::setApplicationName(name);
    QGuiApplication::setDesktopFileName(desktopFile);
}

// Started at login before the sound server and the accessibility bus: both come 3 s later,
// and a dictation works without anyone opening the window. The whole session is the test's
// own (display, window manager, session bus, sound server), so nothing of it outlives it.
#include "E2eFixture.h"
#include "support/FakeRealtimePeer.h"
#include "support/PrivateDisplay.h"
#include "support/PrivateKeyring.h"
#include "support/PrivatePulseServer.h"
#include "support/PrivateSessionBus.h"
#include "support/TestEnvironment.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace lirwen;
using namespace lirwen::test;

namespace {

constexpr int rightAltKeycode = 108; // the default dictation shortcut

class LateServicesTest : public E2eFixture {
protected:
    void SetUp() override
    {
        E2eFixture::SetUp();
        if (IsSkipped())
            return;
        if (!PrivatePulseServer::available() || !QFile::exists(QStringLiteral("/usr/libexec/at-spi-bus-launcher")))
            GTEST_SKIP() << "needs pulseaudio and the accessibility bus launcher";
        auth.serveBackendAccountEndpoints();
    }

    PrivateSessionBus bus;
    PrivatePulseServer pulse { PrivatePulseServer::Options { .virtualMicrophone = true, .refuseStrangers = false } };
    // On the program's own session bus, where its session is kept; it ends after the
    // fixture's sign-out, and before the bus.
    PrivateKeyring keyring;
};

TEST_F(LateServicesTest, ShortcutsComeOnWhenTheServicesArriveAndADictationWorks)
{
    ASSERT_TRUE(bus.isRunning());
    const PrivateDisplay desktop(QStringLiteral("openbox"));
    ASSERT_TRUE(desktop.isReady());
    const QString &display = desktop.display();
    auto focusedWindow = [&] {
        return QString::fromUtf8(
            TestDesktop::run(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") }, 5000, display))
            .trimmed();
    };
    FakeRealtimePeer peer(backend);
    peer.keepAliveInterval = realtimeKeepAlive;
    peer.resultOnFinish = QJsonObject { { "type", "result" }, { "transcript", "hello from pelko" },
        { "processedTranscript", "Hello from Pelko." }, { "transcriptionDuration", 0.2 },
        { "processingDuration", 0.1 } };
    PelkoLauncher::Options launch = options();
    launch.environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    launch.environment.insert(QStringLiteral("PULSE_SERVER"), pulse.address());
    launch.environment.insert(QStringLiteral("DISPLAY"), display);
    PelkoLauncher launcher(launch);
    ASSERT_TRUE(keyring.start(launcher.environment()));
    ASSERT_FALSE(signIn(launcher).isNull());
    completeOnboarding(launcher);

    ASSERT_TRUE(launcher.start());
    ASSERT_TRUE(launcher.waitForLog(
        QStringLiteral("User authenticated but onboarding not complete, shortcuts will be enabled later")))
        << launcher.messages().join(QLatin1Char('\n')).toStdString();

    // 3 s later, as a login session brings them up.
    TestDesktop::settle(3000);
    ASSERT_TRUE(pulse.start());
    ASSERT_FALSE(bus.startAccessibilityBus().isEmpty());
    ASSERT_TRUE(launcher.waitForLog(QStringLiteral("Permissions granted after sign-in, enabling shortcuts"), 20000))
        << launcher.messages().join(QLatin1Char('\n')).toStdString();

    // An application of the same session opened meanwhile has the focus: it is on the
    // accessibility bus the program now reads.
    const QByteArray ownBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    GtkFields fields(display);
    qputenv("DBUS_SESSION_BUS_ADDRESS", ownBus);
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    TestDesktop::settle(300);
    const QString fieldsWindow = focusedWindow();
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return focusedWindow() == fieldsWindow; }));
    TestDesktop::settle(300);
    const QString speech = launcher.profile() + QStringLiteral("/speech.wav");
    QProcess espeak;
    espeak.start(QStringLiteral("espeak-ng"), { QStringLiteral("-w"), speech, QStringLiteral("Hello from Pelko.") });
    ASSERT_TRUE(espeak.waitForFinished(30'000) && espeak.exitCode() == 0);

    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keydown"), QString::number(rightAltKeycode) }, display));
    TestDesktop::settle(1000);
    QProcess play;
    play.setProcessEnvironment(pulse.clientEnvironment());
    play.start(QStringLiteral("paplay"), { QStringLiteral("-d"), QStringLiteral("virtmic_sink"), speech });
    ASSERT_TRUE(TestDesktop::waitFor([&] { return play.state() == QProcess::NotRunning; }, 30'000));
    TestDesktop::settle(300);
    ASSERT_TRUE(TestDesktop::xdotool({ QStringLiteral("keyup"), QString::number(rightAltKeycode) }, display));

    // The field read by its own application, not over the accessibility bus the test shares.
    auto fieldText = [&] {
        return QJsonDocument::fromJson(fields.command(QStringLiteral("dump")).toUtf8())
            .object()
            .value(QStringLiteral("text"))
            .toObject()
            .value(QStringLiteral("text"))
            .toString();
    };
    EXPECT_TRUE(TestDesktop::waitFor([&] { return fieldText() == QStringLiteral("Hello from Pelko."); }, 15'000))
        << fieldText().toStdString() << "\n"
        << launcher.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(peer.receivedAudio().size(), 16000 / 2) << "a quarter of a second of audio at least";
    EXPECT_EQ(launcher.stop(), 0);
}

} // namespace

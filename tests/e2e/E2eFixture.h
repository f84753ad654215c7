#pragma once

#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/Clock.h"
#include "platform/UserDefaults.h"
#include "support/FakeAppDisplayNames.h"
#include "support/FakeAuthService.h"
#include "support/FakeBackend.h"
#include "support/LauncherProfile.h"
#include "support/ManualClock.h"
#include "support/PelkoLauncher.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSize>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace lirwen::test {

// What the program logs once its recorder captures.
inline const QString recordingStartedMessage = QStringLiteral("AudioRecorder started recording (CoreAudioRecorder)");

// How often the realtime peer of these runs shows it is alive (FakeRealtimePeer::keepAliveInterval):
// a silent server's connection ends 3 s after its "ready", and on a loaded machine the speech
// and the program's stop take longer than that.
inline constexpr std::chrono::milliseconds realtimeKeepAlive { 500 };

// One end-to-end run: the test desktop held, the fake backend (answering the version policy)
// and the hosted-auth service on loopback, and the launcher pointed at them.
class E2eFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("PELKO_TEST_SECRET_SERVICE"))
            GTEST_SKIP() << "needs the keyring of scripts/with-test-services.sh";
        PELKO_TAKE_TEST_DESKTOP(lock, AccessibilityBus);
        backend.setReply(QStringLiteral("/app/version-policy"),
            FakeReply::json(QJsonObject { { QStringLiteral("minimum_version"), QStringLiteral("0.0.1") } }));
    }

    void TearDown() override
    {
        if (m_signedIn) // leaves the keyring as it was
            authTool(m_signedIn->first, m_signedIn->second, { QStringLiteral("sign-out") });
    }

    // The names of accessible elements in reading order: top to bottom, then left to right.
    static QStringList namesInReadingOrder(QList<QJsonObject> elements)
    {
        std::sort(elements.begin(), elements.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const QJsonArray p = a.value("extents").toArray();
            const QJsonArray q = b.value("extents").toArray();
            return std::pair(p[1].toInt(), p[0].toInt()) < std::pair(q[1].toInt(), q[0].toInt());
        });
        QStringList names;
        for (const QJsonObject &element : elements)
            names << element.value("name").toString();
        return names;
    }

    // pelko-auth in a launcher's profile and environment.
    static ToolRun authTool(QProcessEnvironment environment, const QString &settingsPath, const QStringList &arguments,
        const QByteArray &input = {})
    {
        return runAuthTool(
            QStringLiteral(PELKO_AUTH_TOOL_PATH), std::move(environment), settingsPath, arguments, input);
    }

    // A session of a new account (or a guest) stored in the test keyring, as the program keeps
    // it; the user's id, or a null one when the tool failed. `metadata`: the account's user
    // metadata ("full_access", names).
    QUuid signIn(const PelkoLauncher &launcher, bool guest = false, const QJsonObject &metadata = {})
    {
        const QString email = QStringLiteral("ada@example.com");
        const QString password = QStringLiteral("correct horse");
        ToolRun run;
        if (guest) {
            run = authTool(launcher.environment(), launcher.settingsPath(), { QStringLiteral("guest") });
        } else {
            auth.addUser(email, password, metadata);
            run = authTool(launcher.environment(), launcher.settingsPath(), { QStringLiteral("sign-in"), email },
                password.toUtf8() + "\n");
        }
        if (run.exitCode != 0)
            return {};
        m_signedIn = { launcher.environment(), launcher.settingsPath() };
        const QJsonObject user = QJsonDocument::fromJson(run.out).object().value(QStringLiteral("user")).toObject();
        return QUuid::fromString(user.value(QStringLiteral("id")).toString());
    }

    // "onboarding.completed" set in the stored settings, beside what the sign-in wrote there.
    static void completeOnboarding(const PelkoLauncher &launcher)
    {
        ASSERT_TRUE(markOnboardingCompleted(launcher.settingsPath())) << "the sign-in wrote its records";
    }

    // The user's dictation history as the program stored it in the launcher's profile.
    static DictationItemList storedHistory(const PelkoLauncher &launcher, const QUuid &userID, bool isGuest = false)
    {
        ManualClock clock;
        DictationHistoryDatabaseStorage storage(launcher.profile() + QStringLiteral("/.local/share/Pelko/History"));
        UserDefaults defaults;
        const FakeAppDisplayNames names {};
        DictationHistory history({ defaults, nullptr, storage, clock, names });
        runTask(history.setUser(userID, isGuest));
        return history.items();
    }

    PelkoLauncher::Options options() const
    {
        return { QStringLiteral(PELKO_PATH), {}, QUrl(backend.baseURL()), auth.url(),
            QString::fromLatin1(FakeAuthService::publishableKey), {}, {} };
    }

    // espeak-ng's reading of `sentence` as a WAV file at `path`; false when it failed.
    static bool recordSpeech(const QString &path, const QString &sentence)
    {
        return QProcess::execute(QStringLiteral("espeak-ng"), { QStringLiteral("-w"), path, sentence }) == 0;
    }

    // How many recordings the program has started so far (its log's count).
    static int recordingsStarted(const PelkoLauncher &program)
    {
        const QStringList messages = program.messages();
        return int(std::count(messages.cbegin(), messages.cend(), recordingStartedMessage));
    }

    // The keys (X key codes) pressed in order and held while `speech` plays into the virtual
    // microphone, then let go in reverse order; how long they were held in seconds, or none
    // (with a failure added) when a key or the player failed, or `program` did not start
    // recording. The sentence plays once the program records: on a loaded machine that is well
    // after the keys went down.
    static std::optional<double> holdWhileSpeaking(
        const QList<int> &keycodes, const QString &speech, const PelkoLauncher &program)
    {
        const int startedBefore = recordingsStarted(program);
        QElapsedTimer hold;
        for (const int keycode : keycodes) {
            if (!TestDesktop::xdotool({ QStringLiteral("keydown"), QString::number(keycode) })) {
                ADD_FAILURE() << "keydown " << keycode;
                return std::nullopt;
            }
            if (!hold.isValid())
                hold.start();
        }
        const bool started = TestDesktop::waitFor([&] { return recordingsStarted(program) > startedBefore; }, 30'000);
        QProcess play;
        if (started)
            play.start(QStringLiteral("paplay"), { QStringLiteral("-d"), QStringLiteral("virtmic_sink"), speech });
        const bool played = TestDesktop::waitFor([&] { return play.state() == QProcess::NotRunning; }, 30'000);
        TestDesktop::settle(300);
        for (auto keycode = keycodes.crbegin(); keycode != keycodes.crend(); ++keycode) {
            if (!TestDesktop::xdotool({ QStringLiteral("keyup"), QString::number(*keycode) })) {
                ADD_FAILURE() << "keyup " << *keycode;
                return std::nullopt;
            }
        }
        if (!started) {
            ADD_FAILURE() << "the program did not start recording";
            return std::nullopt;
        }
        if (!played) {
            ADD_FAILURE() << "paplay did not end";
            return std::nullopt;
        }
        return double(hold.elapsed()) / 1000.0;
    }

    // The id of the one visible top-level window named exactly "Pelko", once there is one.
    static QString waitForMainWindow()
    {
        QString window;
        TestDesktop::waitFor([&] {
            window = QString::fromUtf8(TestDesktop::run(QStringLiteral("xdotool"),
                                           { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QStringLiteral("^Pelko$") }))
                         .trimmed();
            return !window.isEmpty() && !window.contains(u'\n');
        });
        return window.contains(u'\n') ? QString() : window;
    }

    // The visible top-level windows named exactly "Pelko", with their sizes.
    static QList<QSize> visibleMainWindows()
    {
        QList<QSize> sizes;
        const QByteArray ids = TestDesktop::run(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                QStringLiteral("^Pelko$") });
        for (const QByteArray &id : ids.split('\n')) {
            if (id.trimmed().isEmpty())
                continue;
            const QString geometry = QString::fromUtf8(TestDesktop::run(
                QStringLiteral("xdotool"), { QStringLiteral("getwindowgeometry"), QString::fromUtf8(id.trimmed()) }));
            const QRegularExpressionMatch match
                = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
            if (match.hasMatch())
                sizes << QSize(match.captured(1).toInt(), match.captured(2).toInt());
        }
        return sizes;
    }

    std::optional<std::pair<QProcessEnvironment, QString>> m_signedIn;
    std::optional<DesktopLock> lock;
    FakeBackend backend;
    FakeAuthService auth { SystemClock::shared() };
};

} // namespace lirwen::test

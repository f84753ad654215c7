// One dictation through the whole program: a stored session restored, Right Alt held while
// speech plays into the virtual microphone, the text in another application's field.
#include "E2eFixture.h"
#include "dictation/RecordingPanelViewModel.h"
#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "platform/UserDefaults.h"
#include "platform/WavFile.h"
#include "support/FakeRealtimePeer.h"
#include "support/ManualClock.h"
#include "support/MultipartForm.h"
#include "support/OggOpusFileCheck.h"
#include "support/PulseOutput.h"
#include "support/TestEnvironment.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryFile>

using namespace lirwen;
using namespace lirwen::test;

namespace {

// A sanitizer build starts late: its capture opens after the key went down, and its realtime
// connection so late that the audio held back until the server is ready passes its bound and
// the earliest chunks are dropped, as the session does.
#if defined(__SANITIZE_ADDRESS__)
constexpr double sanitizerStartAllowance = 1.0;
#else
constexpr double sanitizerStartAllowance = 0.0;
#endif

constexpr int rightAltKeycode = 108; // the default dictation shortcut

// Whether this build's controller gives the shortcut coordinator its handlers.
template <typename Controller> constexpr bool controllerStartsFromShortcuts = requires(Controller &controller)
{
    controller.installShortcutHandlers();
};

enum class Session { Realtime, UpgradeRefused, Guest };

void PrintTo(Session run, std::ostream *os)
{
    *os << int(run);
}

QJsonObject transcript()
{
    return { { "type", "result" }, { "transcript", "hello from pelko" }, { "processedTranscript", "Hello from Pelko." },
        { "transcriptionDuration", 0.2 }, { "processingDuration", 0.1 } };
}

class DictationTest : public E2eFixture, public ::testing::WithParamInterface<Session> {
protected:
    void SetUp() override
    {
        if constexpr (!controllerStartsFromShortcuts<RecordingPanelViewModel>)
            GTEST_SKIP() << "needs the session controller's shortcut handlers (start, stop, processing), not in this "
                            "build yet";
        E2eFixture::SetUp();
        if (IsSkipped())
            return;
        if (!PulseOutput::available())
            GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
        auth.serveBackendAccountEndpoints();
    }

    static QString focusedWindow()
    {
        return QString::fromUtf8(TestDesktop::run(QStringLiteral("xdotool"), { QStringLiteral("getwindowfocus") }))
            .trimmed();
    }

    std::unique_ptr<PelkoLauncher> launcher;
};

TEST_P(DictationTest, TheTextLandsInTheFocusedFieldAndTheClipboardIsKept)
{
    const Session run = GetParam();
    FakeRealtimePeer peer(backend);
    peer.keepAliveInterval = realtimeKeepAlive;
    peer.resultOnFinish = transcript();
    if (run == Session::UpgradeRefused)
        peer.refuseUpgrade(401);
    backend.setReply(QStringLiteral("/process"), FakeReply::json(transcript()));
    launcher = std::make_unique<PelkoLauncher>(options());

    // A session in the keyring and onboarding done, as a user who set the program up.
    const bool isGuest = run == Session::Guest;
    const QUuid userID = signIn(*launcher, isGuest);
    ASSERT_FALSE(userID.isNull());
    completeOnboarding(*launcher);

    // The other application's field has the focus; "before" is on the clipboard.
    GtkFields fields;
    ASSERT_TRUE(fields.ready());
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    TestDesktop::settle(300);
    TestDesktop::xclipClipboard({ QStringLiteral("-i") }, "before");
    const QString focusBefore = focusedWindow();

    ASSERT_TRUE(launcher->start());
    ASSERT_TRUE(launcher->waitForLog(QStringLiteral("User authenticated and onboarding complete, enabling shortcuts")))
        << launcher->messages().join(QLatin1Char('\n')).toStdString();
    // The main window came up at launch; the field's window takes the focus back.
    ASSERT_EQ(fields.command(QStringLiteral("focus text")), QStringLiteral("ok"));
    ASSERT_TRUE(TestDesktop::waitFor([&] { return focusedWindow() == focusBefore; }));

    const QString speech = launcher->profile() + QStringLiteral("/speech.wav");
    ASSERT_TRUE(recordSpeech(speech, QStringLiteral("Hello from Pelko.")));

    // Right Alt held while the sentence plays, then let go.
    ASSERT_TRUE(holdWhileSpeaking({ rightAltKeycode }, speech, *launcher));

    EXPECT_TRUE(TestDesktop::waitFor(
        [] { return TestDesktop::atspiFocus().value("text").toString() == QStringLiteral("Hello from Pelko."); },
        10'000))
        << TestDesktop::atspiFocus().value("text").toString().toStdString();
    EXPECT_EQ(focusedWindow(), focusBefore);
    EXPECT_TRUE(TestDesktop::waitFor([] { return TestDesktop::xclipClipboard({ QStringLiteral("-o") }) == "before"; }));

    // The audio: as long as the program recorded (on a loaded machine it starts well after the
    // key went down), at speech level where the sentence played.
    ASSERT_TRUE(launcher->waitForLog(QStringLiteral("Recording duration")));
    double recordedSeconds = 0;
    for (const QJsonObject &record : launcher->records())
        if (record.value("message").toString() == QStringLiteral("Recording duration"))
            recordedSeconds = record.value("metadata").toObject().value("duration_s").toString().toDouble();
    if (run == Session::UpgradeRefused) {
        const QList<RecordedRequest> uploads = backend.requests(QStringLiteral("/process"));
        ASSERT_EQ(uploads.size(), 1);
        const auto boundary = multipartBoundary(uploads[0].header("Content-Type").value_or(QByteArray()));
        const auto parts = boundary ? parseMultipart(uploads[0].body, *boundary) : std::nullopt;
        ASSERT_TRUE(parts && !parts->isEmpty());
        QTemporaryFile upload;
        ASSERT_TRUE(upload.open());
        upload.write(parts->first().value);
        upload.close();
        const std::vector<float> samples = opusdecSamples(upload.fileName());
        EXPECT_NEAR(double(samples.size()) / 48000.0, recordedSeconds, 0.5 + sanitizerStartAllowance);
        EXPECT_GT(rms(samples), 0.005);
    } else {
        const QByteArray pcm = peer.receivedAudio();
        EXPECT_NEAR(double(pcm.size()) / 2.0 / 16000.0, recordedSeconds, 0.5 + sanitizerStartAllowance);
        std::vector<float> samples(size_t(pcm.size() / 2));
        const auto *raw = reinterpret_cast<const qint16 *>(pcm.constData());
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(raw[i]) / 32768.0f;
        EXPECT_GT(rms(samples), 0.005);
    }

    // One completed item with the text in the user's history; the latency line; no token.
    ASSERT_TRUE(launcher->waitForLog(QStringLiteral("Recording processed (latency breakdown)")));
    for (const QJsonObject &record : launcher->records()) {
        if (record.value("message").toString() == QStringLiteral("Recording processed (latency breakdown)")) {
            EXPECT_EQ(record.value("metadata").toObject().value("latency_path").toString(),
                run == Session::UpgradeRefused ? QString() : QStringLiteral("realtime_finish"));
        }
    }
    EXPECT_EQ(launcher->stop(), 0);
    for (const QString &path : { launcher->logPath(), launcher->settingsPath() }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray text = file.readAll();
        EXPECT_FALSE(text.contains("access-")) << path.toStdString();
        EXPECT_FALSE(text.contains("refresh-")) << path.toStdString();
    }
    const DictationItemList items = storedHistory(*launcher, userID, isGuest);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().enhancedText, QStringLiteral("Hello from Pelko."));
    EXPECT_EQ(items.first().processingStatus, DictationProcessingStatus::Completed);
}

INSTANTIATE_TEST_SUITE_P(Runs, DictationTest,
    ::testing::Values(Session::Realtime, Session::UpgradeRefused, Session::Guest), [](const auto &info) {
        switch (info.param) {
        case Session::Realtime:
            return std::string("realtime");
        case Session::UpgradeRefused:
            return std::string("upgradeRefused");
        case Session::Guest:
            return std::string("guest");
        }
        return std::string();
    });

} // namespace

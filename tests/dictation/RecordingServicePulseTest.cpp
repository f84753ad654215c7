// The recording service on the real capture unit and the real system volume: speech played
// into the test services' virtual microphone reaches the fake backend's realtime peer.
#include "app/SpeechLanguageSettings.h"
#include "audio/AudioInputDeviceManager.h"
#include "audio/AudioRecorder.h"
#include "audio/AudioService.h"
#include "audio/RealtimePCMEncoder.h"
#include "audio/SystemVolumeDucker.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "dictation/RecordingService.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgeStore.h"
#include "platform/AppFolders.h"
#include "platform/Env.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/pulse/PulseAudioDeviceList.h"
#include "platform/pulse/PulseAudioMicrophoneAccess.h"
#include "platform/pulse/PulseAudioSystemVolume.h"
#include "platform/qt/QtCaptureUnit.h"
#include "support/FakeBackend.h"
#include "support/FakeLocaleServices.h"
#include "support/FakeRealtimePeer.h"
#include "support/FakeTokenProvider.h"
#include "support/FixedFeatureFlags.h"
#include "support/OggOpusFileCheck.h"
#include "support/PulseOutput.h"
#include "support/RecordingServiceRig.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace lirwen {
namespace {

using test::PulseOutput;

// The loudest stretch of 16-bit PCM, as RMS of 100 ms windows.
double loudestWindow(const QByteArray &pcm)
{
    const qsizetype window = 1600 * 2;
    double best = 0.0;
    for (qsizetype at = 0; at + window <= pcm.size(); at += window) {
        std::vector<float> samples;
        for (qsizetype i = at; i < at + window; i += 2)
            samples.push_back(float(qFromLittleEndian<qint16>(pcm.constData() + i)) / 32768.0f);
        best = std::max(best, test::rms(samples));
    }
    return best;
}

TEST(RecordingServicePulseTest, SpeechReachesThePeerAndCancelLeavesNothing)
{
    if (!PulseOutput::available())
        GTEST_SKIP() << "needs the PulseAudio of scripts/with-test-services.sh";
    PulseOutput output;
    ASSERT_TRUE(PulseOutput::setVolumePercent(PulseOutput::speakers, 50));
    QTemporaryDir dir;
    MapEnv env;
    env.set(QStringLiteral("HOME"), dir.path());
    env.set(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    const QString speech = dir.filePath(QStringLiteral("speech.wav"));
    QProcess espeak;
    espeak.start(
        QStringLiteral("espeak-ng"), { QStringLiteral("-w"), speech, QStringLiteral("Hello, this is a dictation.") });
    ASSERT_TRUE(espeak.waitForFinished(30000) && espeak.exitCode() == 0);

    AppFolders folders(env);
    NotificationCenter center;
    UserDefaults defaults;
    PulseAudioDeviceList devices(center);
    ASSERT_TRUE(devices.isConnected());
    AudioInputDeviceManager manager(devices, center, defaults);
    const auto inputs = manager.inputDevices();
    const auto mic = std::find_if(inputs.begin(), inputs.end(), [](const auto &d) { return d.uid == "virtmic"; });
    ASSERT_NE(mic, inputs.end());
    manager.selectDevice(*mic);
    PulseAudioMicrophoneAccess microphone;
    Clock &clock = SystemClock::shared();
    auto audio = std::make_unique<AudioService>(std::make_unique<AudioRecorder>(
                                                    manager, RecordingFileLocator(folders, clock),
                                                    [] { return std::make_unique<QtCaptureUnit>(); }, clock, center),
        microphone, clock);
    test::FakeBackend backend;
    test::FakeRealtimePeer peer(backend);
    QNetworkAccessManager network;
    test::FakeTokenProvider tokens;
    test::FixedFeatureFlags features;
    DictionaryStore dictionary(folders, clock, false);
    KnowledgeStore knowledge(defaults, false);
    test::FakeLocaleServices locales;
    SpeechLanguageSettings languages(locales);
    PulseAudioSystemVolume volume;
    SystemVolumeDucker ducker(volume, defaults, dir.filePath(SystemVolumeDucker::stateFileName));
    test::FixedPrecedingTextReader precedingText;
    test::FixedAppDisplayNames appNames;
    RecordingService service(std::move(audio),
        RecordingAPIClient(APIHTTPClient(backend.baseURL(), &network, SystemClock::shared()), &tokens),
        [&clock](const RecordingAPIClient &client) {
            return std::make_shared<RealtimeRecordingTranscription>(
                client, std::make_unique<RealtimePCMEncoder>(), clock);
        },
        features, dictionary, knowledge, defaults, languages, ducker, clock, LocalPostFormatting(defaults, locales),
        RecordingFileLocator(folders, clock), { precedingText, [] { return false; }, appNames });

    test::runTask(service.startRecording());
    ASSERT_TRUE(service.realtimeTranscription());
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 10, 10 }));
    QProcess play;
    play.start(QStringLiteral("paplay"), { QStringLiteral("-d"), QStringLiteral("virtmic_sink"), speech });
    EXPECT_TRUE(test::waitUntil([&] { return play.state() == QProcess::NotRunning; }, 30000));
    EXPECT_TRUE(test::waitUntil([&] { return loudestWindow(peer.receivedAudio()) > 0.02; }, 10000))
        << "loudest 100 ms of the streamed audio: " << loudestWindow(peer.receivedAudio());

    service.cancelRecording();
    EXPECT_TRUE(test::waitUntil([&] { return peer.closeCodes().value(0) == 1001; }));
    EXPECT_EQ(PulseOutput::volumePercent(PulseOutput::speakers), QList<int>({ 50, 50 }));
    test::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(QDir(folders.applicationSupport() + QStringLiteral("/Recordings")).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace lirwen

#pragma once

#include "app/SpeechLanguageSettings.h"
#include "audio/AudioService.h"
#include "audio/RealtimePCMEncoder.h"
#include "audio/SystemVolumeDucker.h"
#include "backend/RealtimeRecordingTranscription.h"
#include "dictation/PrecedingTextReader.h"
#include "dictation/RecordingService.h"
#include "dictionary/DictionaryStore.h"
#include "dictionary/KnowledgeStore.h"
#include "history/AppDisplayNameProvider.h"
#include "support/FakeBackend.h"
#include "support/FakeLocaleServices.h"
#include "support/FakeMicrophoneAccess.h"
#include "support/FakeRealtimePeer.h"
#include "support/FakeSystemVolume.h"
#include "support/FakeTokenProvider.h"
#include "support/FixedFeatureFlags.h"
#include "support/RecorderRig.h"

#include <QDir>
#include <QNetworkAccessManager>

namespace lirwen::test {

// The text before the caret that a test sets; counts the reads.
struct FixedPrecedingTextReader final : PrecedingTextReader {
    std::optional<QString> text;
    QList<qsizetype> reads; // the maximum length of each read
    std::optional<QString> precedingText(const AppContext &, qsizetype maxLength) override
    {
        reads.append(maxLength);
        return text;
    }
};

struct FixedAppDisplayNames final : AppDisplayNameProvider {
    QHash<QString, QString> names;
    std::optional<QString> appDisplayName(const QString &bundleIdentifier) const override
    {
        const auto found = names.constFind(bundleIdentifier);
        return found == names.constEnd() ? std::nullopt : std::optional(*found);
    }
};

// A recording service over the recorder rig (fake capture), the fake backend's realtime peer
// and a fake system volume whose default sink "speakers" is at 50 %.
struct RecordingServiceRig {
    static inline const QString speakers = QStringLiteral("speakers");

    // `access`: the microphone access the recorder asks (none: the fake `microphone`).
    explicit RecordingServiceRig(
        std::chrono::milliseconds requestTimeout = APIHTTPClient::defaultTimeout, MicrophoneAccess *access = nullptr)
    {
        volume.addSink(speakers, { { 0.5, 0.5 }, false });
        volume.defaultSink = speakers;
        auto recorderOwned = std::move(rig.recorder);
        recorder = recorderOwned.get();
        auto audio = std::make_unique<AudioService>(std::move(recorderOwned), access ? *access : microphone, rig.clock);
        service = std::make_unique<RecordingService>(
            std::move(audio),
            RecordingAPIClient(
                APIHTTPClient(backend.baseURL(), &network, SystemClock::shared(), requestTimeout), &tokens),
            [this](const RecordingAPIClient &client) {
                auto session = std::make_shared<RealtimeRecordingTranscription>(
                    client, std::make_unique<RealtimePCMEncoder>(), rig.clock);
                sessions.append(session);
                return session;
            },
            features, dictionary, knowledge, rig.defaults, languages, ducker, rig.clock,
            LocalPostFormatting(rig.defaults, locales), RecordingFileLocator(rig.folders, rig.clock),
            RecordingService::Surroundings { precedingText, [this] { return panelVisible; }, appNames });
    }
    ~RecordingServiceRig()
    {
        service.reset();
        RecorderRig::settle();
    }

    QStringList recordingFiles() const { return QDir(rig.recordingsFolder()).entryList(QDir::Files); }

    RecorderRig rig;
    FakeBackend backend;
    FakeRealtimePeer peer { backend };
    QNetworkAccessManager network;
    FakeTokenProvider tokens;
    FakeMicrophoneAccess microphone;
    FixedFeatureFlags features;
    DictionaryStore dictionary { rig.folders, rig.clock, false };
    KnowledgeStore knowledge { rig.defaults, false };
    FakeLocaleServices locales;
    SpeechLanguageSettings languages { locales };
    FakeSystemVolume volume;
    SystemVolumeDucker ducker { volume, rig.defaults, rig.dir.filePath(SystemVolumeDucker::stateFileName) };
    FixedPrecedingTextReader precedingText;
    FixedAppDisplayNames appNames;
    bool panelVisible = false;
    AudioRecorder *recorder = nullptr;
    QList<std::weak_ptr<RealtimeRecordingTranscription>> sessions;
    std::unique_ptr<RecordingService> service;
};

} // namespace lirwen::test

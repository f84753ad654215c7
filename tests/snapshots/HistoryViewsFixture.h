#pragma once

#include "history/DictationHistory.h"
#include "history/DictationHistoryDatabaseStorage.h"
#include "kit/IconCache.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/xdg/XdgDesktopApplications.h"
#include "shortcuts/ShortcutStore.h"
#include "support/FakeAppDisplayNames.h"
#include "support/FakeLocaleServices.h"
#include "support/InMemoryPasteboard.h"
#include "support/ManualClock.h"
#include "support/RecordingFileRevealer.h"
#include "ui/DictationRowState.h"
#include "ui/SavedRecordingProcessing.h"

#include <QHash>
#include <QTemporaryDir>
#include <functional>

namespace lirwen::test {

// The recording service's retry and transcription as a test scripts them: each call waits
// until the test answers it (or answers at once with a set reply).
class FakeSavedRecordingProcessing final : public SavedRecordingProcessing {
public:
    struct RetryCall {
        QString audioFilePath;
        std::optional<QString> sourceAppBundleId;
        std::optional<QString> sourceURL;
        std::optional<QString> precedingContext;
    };

    // When set, answers at once; otherwise the call waits for finishRetry / finishTranscription.
    std::function<RecordingSessionResult(const RetryCall &)> retryReply;
    std::function<QString(const QString &)> transcriptionReply;

    QCoro::Task<RecordingSessionResult> retryProcessRecording(QString audioFilePath,
        std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL,
        std::optional<QString> precedingContext, CancellationToken token) override;
    QCoro::Task<QString> transcribeSavedRecording(QString audioFilePath, CancellationToken token) override;

    // Ends the oldest waiting call with a result or an error.
    void finishRetry(RecordingSessionResult result);
    void failRetry(std::exception_ptr error);
    void finishTranscription(QString transcript);
    void failTranscription(std::exception_ptr error);

    QList<RetryCall> retryCalls;
    QStringList transcriptionCalls;
    QList<CancellationToken> transcriptionTokens;

private:
    QList<std::shared_ptr<OneShotSignal::Outcome<RecordingSessionResult>>> m_retries;
    QList<std::shared_ptr<OneShotSignal::Outcome<QString>>> m_transcriptions;
};

// Removal of recordings that a test can make fail.
class ControllableFileRemover final : public RecordingFileRemover {
public:
    bool remove(const QString &path, QString *error) override;
    bool fail = false;
    QStringList removed;
};

// Everything the history views need, over the real history on a database in a temporary
// folder, with applications named by a fixed table and recordings in a temporary folder. No
// application is installed and no favicon service is set, so every source shows the globe.
class HistoryViewsFixture : public QObject {
public:
    explicit HistoryViewsFixture(ManualClock &clock, QObject *parent = nullptr);
    ~HistoryViewsFixture() override;

    // Makes the user current and adds the items (oldest first is not required).
    void setItems(const DictationItemList &items);
    // A recording file of that name in the recordings folder.
    QString makeRecording(const QString &fileName);

    // A varied history: apps, websites, unknown sources, failed and empty items, connected
    // context, a long text. Timestamps count back from `now`.
    static DictationItemList sampleHistory(const QDateTime &now, int count = 12);
    // Items from a stored history's JSON (an array of records).
    static DictationItemList itemsFromJson(const QByteArray &json, const QDateTime &now);

    ManualClock &clock;
    QTemporaryDir folder;
    QString recordingsFolder;
    UserDefaults defaults;
    FakeAppDisplayNames appNames;
    DictationHistoryDatabaseStorage storage;
    DictationHistory history;
    FakeSavedRecordingProcessing recordings;
    ControllableFileRemover remover;
    InMemoryPasteboard pasteboard;
    RecordingFileRevealer revealer;
    FakeLocaleServices locale;
    NotificationCenter notifications;
    ShortcutStore shortcutStore { defaults, notifications };
    XdgDesktopApplications applications { QStringList() };
    IconCache icons { applications, clock, {} };
    DictationRowServices services;
};

} // namespace lirwen::test

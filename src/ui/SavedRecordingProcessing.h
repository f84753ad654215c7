#pragma once

#include "dictation/RecordingSessionResult.h"
#include "platform/CancellationToken.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace lirwen {

// What a history row asks of the recording service for a saved recording: process it again
// as a new dictation, or fetch its raw transcript. Both throw CancellationError when the
// token is cancelled, and the service's own errors otherwise.
class SavedRecordingProcessing {
public:
    virtual ~SavedRecordingProcessing() = default;

    virtual QCoro::Task<RecordingSessionResult> retryProcessRecording(QString audioFilePath,
        std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL,
        std::optional<QString> precedingContext, CancellationToken token)
        = 0;
    virtual QCoro::Task<QString> transcribeSavedRecording(QString audioFilePath, CancellationToken token) = 0;
};

// Removes a recording; a seam so that a failed removal can be tested (tests run as root).
class RecordingFileRemover {
public:
    virtual ~RecordingFileRemover() = default;
    // False with the reason when the file could not be removed.
    virtual bool remove(const QString &path, QString *error) = 0;
};

class RecordingService;

// The recording service itself behind the rows' interface.
class RecordingServiceRecordings final : public SavedRecordingProcessing {
public:
    explicit RecordingServiceRecordings(RecordingService &service)
        : m_service(service)
    {
    }
    QCoro::Task<RecordingSessionResult> retryProcessRecording(QString audioFilePath,
        std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL,
        std::optional<QString> precedingContext, CancellationToken token) override;
    QCoro::Task<QString> transcribeSavedRecording(QString audioFilePath, CancellationToken token) override;

private:
    RecordingService &m_service;
};

class LocalRecordingFileRemover final : public RecordingFileRemover {
public:
    bool remove(const QString &path, QString *error) override;
};

} // namespace lirwen

#pragma once

#include "dictation/DictationInsertionFormatting.h"
#include "dictation/RecordingSessionResult.h"
#include "history/DictationItem.h"
#include "platform/CancellationToken.h"
#include "platform/OneShotSignal.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace lirwen {

class AppDisplayNameProvider;
class DictationHistory;
class RecordingFileRemover;
class SavedRecordingProcessing;

// How a processed result is kept in the history: the inserted text and the field text around
// it. Without a builder the text is kept alone.
using HistoryRepresentation = DictationInsertionFormatting::HistoryRepresentation;
using HistoryRepresentationBuilder = std::function<HistoryRepresentation(const RecordingSessionResult &)>;

// The model behind one history row: retry from the saved recording, the original transcript
// on demand, delete, and feedback. The recording is only ever the file of the item's name in
// the recordings folder, never a stored path elsewhere.
class DictationRowViewModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made in C++ and passed in")
    Q_PROPERTY(bool isRetrying READ isRetrying NOTIFY isRetryingChanged)
    Q_PROPERTY(bool isTranscribingOriginal READ isTranscribingOriginal NOTIFY isTranscribingOriginalChanged)
    Q_PROPERTY(
        bool didFailOriginalTranscription READ didFailOriginalTranscription NOTIFY didFailOriginalTranscriptionChanged)
public:
    struct Services {
        SavedRecordingProcessing &recordings;
        DictationHistory &history;
        RecordingFileRemover &remover;
        QString recordingsFolder;
        const AppDisplayNameProvider &appNames;
        HistoryRepresentationBuilder representation; // empty: the processed text alone
    };

    DictationRowViewModel(DictationItem item, Services services, QObject *parent = nullptr);
    ~DictationRowViewModel() override;

    const DictationItem &item() const { return m_item; }
    bool isRetrying() const { return m_isRetrying; }
    bool isTranscribingOriginal() const { return m_isTranscribingOriginal; }
    bool didFailOriginalTranscription() const { return m_didFailOriginalTranscription; }
    std::optional<QString> audioFilePath() const;
    bool canTranscribeOriginal() const;

    Q_INVOKABLE void retryDictation();
    Q_INVOKABLE void deleteDictation();
    Q_INVOKABLE void transcribeOriginalIfNeeded();
    QCoro::Task<QString> loadOriginalText();
    Q_INVOKABLE void submitFeedback(const QString &reason, bool shareTexts);

    static HistoryRepresentation plainRepresentation(const RecordingSessionResult &result);

signals:
    void isRetryingChanged();
    void isTranscribingOriginalChanged();
    void didFailOriginalTranscriptionChanged();

private:
    struct OriginalTextTask {
        std::shared_ptr<OneShotSignal::Outcome<QString>> outcome;
        CancellationToken token;
    };

    QCoro::Task<void> runRetry(QString audioFilePath);
    QCoro::Task<void> runOriginalTranscription(std::shared_ptr<OriginalTextTask> task, QString audioFilePath);
    QCoro::Task<void> dropResult(QCoro::Task<QString> task);
    QCoro::Task<void> sendFeedbackWithTexts(QVariantMap properties);
    QVariantMap sourceProperties() const;
    void setRetrying(bool value);
    void setTranscribingOriginal(bool value);
    void setDidFailOriginalTranscription(bool value);

    DictationItem m_item;
    Services m_services;
    bool m_isRetrying = false;
    bool m_isTranscribingOriginal = false;
    bool m_didFailOriginalTranscription = false;
    std::shared_ptr<OriginalTextTask> m_originalTextTask;
    CancellationToken m_retryToken;
};

} // namespace lirwen

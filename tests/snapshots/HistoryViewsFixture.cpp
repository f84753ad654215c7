#include "HistoryViewsFixture.h"

#include "history/DictationHistoryStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace lirwen::test {

QCoro::Task<RecordingSessionResult> FakeSavedRecordingProcessing::retryProcessRecording(QString audioFilePath,
    std::optional<QString> sourceAppBundleId, std::optional<QString> sourceURL, std::optional<QString> precedingContext,
    CancellationToken token)
{
    const RetryCall call { audioFilePath, sourceAppBundleId, sourceURL, precedingContext };
    retryCalls << call;
    if (retryReply)
        co_return retryReply(call);
    auto outcome = std::make_shared<OneShotSignal::Outcome<RecordingSessionResult>>();
    m_retries << outcome;
    token.onCancel([outcome] {
        if (!outcome->isSettled())
            outcome->fail(std::make_exception_ptr(CancellationError()));
    });
    RecordingSessionResult result = co_await OneShotSignal::Outcome<RecordingSessionResult>::wait(outcome);
    co_return result;
}

QCoro::Task<QString> FakeSavedRecordingProcessing::transcribeSavedRecording(
    QString audioFilePath, CancellationToken token)
{
    transcriptionCalls << audioFilePath;
    transcriptionTokens << token;
    if (transcriptionReply)
        co_return transcriptionReply(audioFilePath);
    auto outcome = std::make_shared<OneShotSignal::Outcome<QString>>();
    m_transcriptions << outcome;
    QString transcript = co_await OneShotSignal::Outcome<QString>::wait(outcome);
    co_return transcript;
}

void FakeSavedRecordingProcessing::finishRetry(RecordingSessionResult result)
{
    if (!m_retries.isEmpty())
        m_retries.takeFirst()->resolve(std::move(result));
}

void FakeSavedRecordingProcessing::failRetry(std::exception_ptr error)
{
    if (!m_retries.isEmpty())
        m_retries.takeFirst()->fail(error);
}

void FakeSavedRecordingProcessing::finishTranscription(QString transcript)
{
    if (!m_transcriptions.isEmpty())
        m_transcriptions.takeFirst()->resolve(std::move(transcript));
}

void FakeSavedRecordingProcessing::failTranscription(std::exception_ptr error)
{
    if (!m_transcriptions.isEmpty())
        m_transcriptions.takeFirst()->fail(error);
}

bool ControllableFileRemover::remove(const QString &path, QString *error)
{
    if (fail) {
        if (error)
            *error = QStringLiteral("Permission denied");
        return false;
    }
    removed << path;
    return QFile::remove(path);
}

HistoryViewsFixture::HistoryViewsFixture(ManualClock &clock, QObject *parent)
    : QObject(parent)
    , clock(clock)
    , recordingsFolder(folder.filePath(QStringLiteral("Recordings")))
    , appNames({ { QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox") },
          { QStringLiteral("google-chrome"), QStringLiteral("Google Chrome") },
          { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") },
          { QStringLiteral("slack"), QStringLiteral("Slack") },
          { QStringLiteral("code"), QStringLiteral("Visual Studio Code") },
          { QStringLiteral("desktop:org.kde.kate"), QStringLiteral("Kate") } })
    , storage(folder.path())
    , history({ defaults, nullptr, storage, clock, appNames })
    , services { recordings, history, remover, pasteboard, revealer, clock, locale, recordingsFolder, appNames, {},
        icons }
{
    QDir().mkpath(recordingsFolder);
    locale.setCurrentLocaleIdentifier(QStringLiteral("en_US"));
    runTask(history.setUser(QUuid::fromString(QStringLiteral("{6f1c2d3e-0000-4000-8000-00000000c0de}")), false));
}

HistoryViewsFixture::~HistoryViewsFixture() = default;

void HistoryViewsFixture::setItems(const DictationItemList &items)
{
    for (auto it = items.crbegin(); it != items.crend(); ++it)
        runTask(history.addItem(*it));
}

QString HistoryViewsFixture::makeRecording(const QString &fileName)
{
    const QString path = QDir(recordingsFolder).filePath(fileName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("OggS");
    return path;
}

DictationItemList HistoryViewsFixture::sampleHistory(const QDateTime &now, int count)
{
    struct Sample {
        const char *text;
        const char *original;
        const char *bundle;
        const char *url;
        DictationProcessingStatus status;
    };
    using S = DictationProcessingStatus;
    static const Sample samples[] = {
        { "Let's move the design review to Thursday at 3 pm so the whole team can join.",
            "lets move the design review to thursday at three pm so the whole team can join", "slack", nullptr,
            S::Completed },
        { "Café opening hours are posted on the wiki; résumé drafts go in the shared folder.", "",
            "org.mozilla.firefox", "https://www.github.com/lirwen/pelko/issues/37", S::Completed },
        { "", "", "org.gnome.TextEditor", nullptr, S::Failed },
        { "   ", "", "code", nullptr, S::Completed },
        { "Thanks for the quick turnaround on the contract.", "thanks for the quick turnaround on the contract",
            nullptr, nullptr, S::Completed },
        { "Refactor the parser to stream tokens instead of buffering the whole file.",
            "refactor the parser to stream tokens instead of buffering the whole file", "code", nullptr, S::Completed },
        { "The quarterly numbers look good.", "the quarterly numbers look good", "google-chrome",
            "https://docs.google.com/document/d/1", S::Completed },
        { "Remind me to call the dentist tomorrow morning.", "remind me to call the dentist tomorrow morning",
            "desktop:org.kde.kate", nullptr, S::Completed },
        { "Searching for flights to Lisbon in May.", "searching for flights to lisbon in may", "org.mozilla.firefox",
            "https://[2001:db8::1]:8443/search", S::Completed },
        { "An unknown browser wrote this.", "an unknown browser wrote this", "com.example.browser",
            "https://news.ycombinator.com/item?id=1", S::Completed },
        { "Weekly sync notes: ship the beta, fix the flaky test, update the docs.",
            "weekly sync notes ship the beta fix the flaky test update the docs", "slack", nullptr, S::Completed },
        { "A website address without an application.", "a website address without an application", nullptr,
            "https://example.org/page", S::Completed },
    };
    DictationItemList items;
    for (int i = 0; i < count; ++i) {
        const Sample &sample = samples[i % std::size(samples)];
        DictationItem item;
        item.id = QUuid::createUuid();
        item.enhancedText = QString::fromUtf8(sample.text);
        item.originalText = QString::fromUtf8(sample.original);
        item.timestamp = now.addSecs(-600 * (i + 1) - 3600 * 5 * (i / 4));
        if (sample.bundle)
            item.sourceAppBundleId = QString::fromUtf8(sample.bundle);
        if (sample.url)
            item.sourceURL = QString::fromUtf8(sample.url);
        item.processingStatus = sample.status;
        item.duration = 4.0 + i;
        items << item;
    }
    return items;
}

DictationItemList HistoryViewsFixture::itemsFromJson(const QByteArray &json, const QDateTime &now)
{
    return DictationHistoryStore::decodeItemList(json, now).items;
}

} // namespace lirwen::test

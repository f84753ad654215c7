#pragma once

#include "history/CompactText.h"
#include "history/DictationProcessingStatus.h"
#include "history/StoredURL.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QUuid>
#include <optional>

namespace lirwen {

// One dictation after the fact, as the history keeps it. A value: change it by copying
// (withStatus, withOriginalText) and replacing the stored record.
struct DictationItem {
    QUuid id;
    CompactText originalText; // the verbatim transcript; empty while processing and when failed
    CompactText enhancedText; // the formatted text that was inserted
    std::optional<QString> precedingContext;
    std::optional<QString> connectedPrecedingText;
    std::optional<QString> connectedDeletedText;
    std::optional<QString> connectedSeamText;
    std::optional<QString> connectedFollowingText;
    QDateTime timestamp;
    std::optional<QString> sourceAppBundleId;
    std::optional<QString> sourceURL;
    // Only the file's name counts: the recording is looked for in the recordings folder.
    std::optional<StoredURL> audioFileURL;
    std::optional<double> duration; // seconds of recorded audio
    DictationProcessingStatus processingStatus = DictationProcessingStatus::Completed;

    friend bool operator==(const DictationItem &, const DictationItem &) = default;

    // The context to send when the dictation is retried.
    std::optional<QString> effectivePrecedingContext() const;
    bool hasConnectedContext() const;
    bool isCompletedWithEmptyText() const;
    // True when the verbatim transcript is missing and can still be fetched from the
    // recording, which must exist in the given recordings folder.
    bool canTranscribeOriginal(const QString &recordingsFolder) const;
    // The recording inside the recordings folder, found by its file name alone; a stored
    // name never resolves against the current directory or another folder.
    std::optional<QString> resolvedAudioFilePath(const QString &recordingsFolder) const;

    DictationItem withOriginalText(const QString &text) const;
    DictationItem withStatus(DictationProcessingStatus status) const;

    // The JSON object of one record; throws DictationItemCodingError for a number that is
    // not finite.
    QJsonObject toJson() const;
    // Reads one record; missing and null keys get their defaults (`now` for a missing
    // timestamp), a value of the wrong type throws DictationItemCodingError. Dates in the JSON
    // are seconds since the reference date (ReferenceDate).
    static DictationItem fromJson(const QJsonValue &json, const QDateTime &now);
};

size_t qHash(const DictationItem &item, size_t seed = 0);

} // namespace lirwen

// Its members move as their bytes, so a long list grows, and takes an entry at its front, by
// moving its memory instead of moving each entry.
Q_DECLARE_TYPEINFO(lirwen::DictationItem, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(lirwen::DictationItem)

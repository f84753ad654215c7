#include "history/DictationItem.h"

#include "history/DictationItemCodingError.h"
#include "platform/JSONReader.h"
#include "platform/ReferenceDate.h"
#include "platform/UuidText.h"

#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>
#include <cmath>

namespace lirwen {

namespace {

using Kind = DictationItemCodingError::Kind;

const QString ellipsisPrefix = QStringLiteral("\u2026 ");
const QString ellipsisSuffix = QStringLiteral(" \u2026");

bool isPresentAndNotEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// A read of the record through the strict reader; its failures become the record's own.
template <typename Read> auto reading(Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const JSONDecodingError &error) {
        throw DictationItemCodingError(
            error.keyPath().isEmpty() ? Kind::NotAnObject : Kind::WrongType, error.keyPath());
    }
}

void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

template <typename T> size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : ::qHash(false, seed);
}

} // namespace

bool DictationItem::hasConnectedContext() const
{
    return isPresentAndNotEmpty(connectedPrecedingText) || isPresentAndNotEmpty(connectedFollowingText)
        || isPresentAndNotEmpty(connectedDeletedText);
}

std::optional<QString> DictationItem::effectivePrecedingContext() const
{
    if (isPresentAndNotEmpty(precedingContext))
        return precedingContext;
    if (!hasConnectedContext())
        return std::nullopt;
    QString before = connectedPrecedingText.value_or(QString());
    if (before.startsWith(ellipsisPrefix))
        before.remove(0, ellipsisPrefix.size());
    QString after = connectedFollowingText.value_or(QString());
    if (after.endsWith(ellipsisSuffix))
        after.chop(ellipsisSuffix.size());
    const QString joined = before + connectedDeletedText.value_or(QString()) + after;
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

bool DictationItem::isCompletedWithEmptyText() const
{
    return processingStatus == DictationProcessingStatus::Completed && enhancedText.toString().trimmed().isEmpty();
}

std::optional<QString> DictationItem::resolvedAudioFilePath(const QString &recordingsFolder) const
{
    if (!audioFileURL || recordingsFolder.isEmpty())
        return std::nullopt;
    const QString name = audioFileURL->fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    const QString path = QDir(recordingsFolder).filePath(name);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

bool DictationItem::canTranscribeOriginal(const QString &recordingsFolder) const
{
    return processingStatus == DictationProcessingStatus::Completed && !isCompletedWithEmptyText()
        && originalText.toString().trimmed().isEmpty() && resolvedAudioFilePath(recordingsFolder).has_value();
}

DictationItem DictationItem::withOriginalText(const QString &text) const
{
    DictationItem copy = *this;
    copy.originalText = text;
    return copy;
}

DictationItem DictationItem::withStatus(DictationProcessingStatus status) const
{
    DictationItem copy = *this;
    copy.processingStatus = status;
    return copy;
}

QJsonObject DictationItem::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), UuidText::of(id));
    object.insert(QStringLiteral("originalText"), originalText.toString());
    object.insert(QStringLiteral("enhancedText"), enhancedText.toString());
    insertIfPresent(object, QStringLiteral("precedingContext"), precedingContext);
    insertIfPresent(object, QStringLiteral("connectedPrecedingText"), connectedPrecedingText);
    insertIfPresent(object, QStringLiteral("connectedDeletedText"), connectedDeletedText);
    insertIfPresent(object, QStringLiteral("connectedSeamText"), connectedSeamText);
    insertIfPresent(object, QStringLiteral("connectedFollowingText"), connectedFollowingText);
    const double seconds = ReferenceDate::secondsSince(timestamp);
    if (!std::isfinite(seconds))
        throw DictationItemCodingError(Kind::NonFiniteNumber, QStringLiteral("timestamp"));
    object.insert(QStringLiteral("timestamp"), seconds);
    insertIfPresent(object, QStringLiteral("sourceAppBundleId"), sourceAppBundleId);
    insertIfPresent(object, QStringLiteral("sourceURL"), sourceURL);
    if (audioFileURL)
        object.insert(QStringLiteral("audioFileURL"), audioFileURL->recordText());
    if (duration) {
        if (!std::isfinite(*duration))
            throw DictationItemCodingError(Kind::NonFiniteNumber, QStringLiteral("duration"));
        object.insert(QStringLiteral("duration"), *duration);
    }
    object.insert(QStringLiteral("processingStatus"), rawValue(processingStatus));
    return object;
}

DictationItem DictationItem::fromJson(const QJsonValue &json, const QDateTime &now)
{
    const JSONReader record = reading([&] { return JSONReader(json); });
    const auto optionalString = [&](const QString &key) { return reading([&] { return record.optionalString(key); }); };
    const auto optionalNumber = [&](const QString &key) { return reading([&] { return record.optionalNumber(key); }); };
    DictationItem item;

    if (const auto idText = optionalString(QStringLiteral("id"))) {
        const auto uuid = UuidText::parse(*idText);
        if (!uuid)
            throw DictationItemCodingError(Kind::InvalidIdentifier, QStringLiteral("id"));
        item.id = *uuid;
    } else {
        item.id = QUuid::createUuid();
    }

    const auto original = optionalString(QStringLiteral("originalText"));
    const auto enhanced = optionalString(QStringLiteral("enhancedText"));
    const auto legacyText = optionalString(QStringLiteral("text"));
    if (original && enhanced) {
        item.originalText = *original;
        item.enhancedText = *enhanced;
    } else if (legacyText) {
        item.originalText = *legacyText;
        item.enhancedText = *legacyText;
    }

    item.precedingContext = optionalString(QStringLiteral("precedingContext"));
    item.connectedPrecedingText = optionalString(QStringLiteral("connectedPrecedingText"));
    item.connectedDeletedText = optionalString(QStringLiteral("connectedDeletedText"));
    item.connectedSeamText = optionalString(QStringLiteral("connectedSeamText"));
    item.connectedFollowingText = optionalString(QStringLiteral("connectedFollowingText"));

    if (const auto seconds = optionalNumber(QStringLiteral("timestamp")))
        item.timestamp = ReferenceDate::fromSeconds(*seconds);
    else
        item.timestamp = now;

    item.sourceAppBundleId = optionalString(QStringLiteral("sourceAppBundleId"));
    item.sourceURL = optionalString(QStringLiteral("sourceURL"));
    if (const auto urlText = optionalString(QStringLiteral("audioFileURL"))) {
        item.audioFileURL = StoredURL::fromRecordText(*urlText);
        if (!item.audioFileURL)
            throw DictationItemCodingError(Kind::InvalidAudioFileURL, QStringLiteral("audioFileURL"));
    }
    item.duration = optionalNumber(QStringLiteral("duration"));

    if (const auto statusText = optionalString(QStringLiteral("processingStatus"))) {
        const auto status = fromRawValue<DictationProcessingStatus>(*statusText);
        if (!status)
            throw DictationItemCodingError(Kind::InvalidProcessingStatus, QStringLiteral("processingStatus"));
        item.processingStatus = *status;
    }
    return item;
}

size_t qHash(const DictationItem &item, size_t seed)
{
    seed = qHashMulti(seed, item.id, item.originalText, item.enhancedText);
    seed = hashOptional(item.precedingContext, seed);
    seed = hashOptional(item.connectedPrecedingText, seed);
    seed = hashOptional(item.connectedDeletedText, seed);
    seed = hashOptional(item.connectedSeamText, seed);
    seed = hashOptional(item.connectedFollowingText, seed);
    seed = ::qHash(item.timestamp, seed);
    seed = hashOptional(item.sourceAppBundleId, seed);
    seed = hashOptional(item.sourceURL, seed);
    seed = hashOptional(item.audioFileURL, seed);
    seed = hashOptional(item.duration, seed);
    return ::qHash(rawValue(item.processingStatus), seed);
}

} // namespace lirwen

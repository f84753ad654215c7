#include "backend/BackendPayloads.h"

#include "platform/JSONReader.h"

namespace lirwen {

namespace {

template <typename T> void insertIfSet(QJsonObject &object, const QString &key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertNumberIfSet(QJsonObject &object, const QString &key, const std::optional<double> &value)
{
    if (value)
        object.insert(key, JSONReader::finiteNumber(*value, key));
}

} // namespace

RetroactiveEditPayload retroactiveEditPayloadFromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    return { r.string(QStringLiteral("target")), r.string(QStringLiteral("replacement")),
        r.string(QStringLiteral("suffixAfter")) };
}

QJsonObject toJSON(const RetroactiveEditPayload &edit)
{
    return { { QStringLiteral("target"), edit.target }, { QStringLiteral("replacement"), edit.replacement },
        { QStringLiteral("suffixAfter"), edit.suffixAfter } };
}

TranscriptionResult TranscriptionResult::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    TranscriptionResult t;
    t.transcript = r.string(QStringLiteral("transcript"));
    t.processedTranscript = r.string(QStringLiteral("processedTranscript"));
    t.deleteBefore = r.optionalInteger(QStringLiteral("deleteBefore"));
    if (const auto edit = r.optionalObject(QStringLiteral("retroactiveEdit")))
        t.retroactiveEdit = retroactiveEditPayloadFromJSON(edit->json());
    t.replacementsApplied = r.optionalBoolean(QStringLiteral("replacementsApplied"));
    t.transcriptionDuration = r.number(QStringLiteral("transcriptionDuration"));
    t.stopToRawTranscriptDuration = r.optionalNumber(QStringLiteral("stopToRawTranscriptDuration"));
    t.stopToProcessedTranscriptDuration = r.optionalNumber(QStringLiteral("stopToProcessedTranscriptDuration"));
    t.processingDuration = r.number(QStringLiteral("processingDuration"));
    t.llmProviderTotalTime = r.optionalNumber(QStringLiteral("llmProviderTotalTime"));
    t.llmProviderNetworkOverhead = r.optionalNumber(QStringLiteral("llmProviderNetworkOverhead"));
    t.serverTotalDuration = r.optionalNumber(QStringLiteral("serverTotalDuration"));
    t.mode = r.optionalString(QStringLiteral("mode"));
    return t;
}

QJsonObject TranscriptionResult::toJSON() const
{
    QJsonObject o;
    o.insert(QStringLiteral("transcript"), transcript);
    o.insert(QStringLiteral("processedTranscript"), processedTranscript);
    insertIfSet(o, QStringLiteral("deleteBefore"), deleteBefore);
    if (retroactiveEdit)
        o.insert(QStringLiteral("retroactiveEdit"), lirwen::toJSON(*retroactiveEdit));
    insertIfSet(o, QStringLiteral("replacementsApplied"), replacementsApplied);
    o.insert(QStringLiteral("transcriptionDuration"),
        JSONReader::finiteNumber(transcriptionDuration, QStringLiteral("transcriptionDuration")));
    insertNumberIfSet(o, QStringLiteral("stopToRawTranscriptDuration"), stopToRawTranscriptDuration);
    insertNumberIfSet(o, QStringLiteral("stopToProcessedTranscriptDuration"), stopToProcessedTranscriptDuration);
    o.insert(QStringLiteral("processingDuration"),
        JSONReader::finiteNumber(processingDuration, QStringLiteral("processingDuration")));
    insertNumberIfSet(o, QStringLiteral("llmProviderTotalTime"), llmProviderTotalTime);
    insertNumberIfSet(o, QStringLiteral("llmProviderNetworkOverhead"), llmProviderNetworkOverhead);
    insertNumberIfSet(o, QStringLiteral("serverTotalDuration"), serverTotalDuration);
    insertIfSet(o, QStringLiteral("mode"), mode);
    return o;
}

DictionaryReplacementPayload DictionaryReplacementPayload::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    return { r.string(QStringLiteral("from")), r.string(QStringLiteral("to")) };
}

QJsonObject DictionaryReplacementPayload::toJSON() const
{
    return { { QStringLiteral("from"), from }, { QStringLiteral("to"), to } };
}

KnowledgePayload KnowledgePayload::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    return { r.string(QStringLiteral("name")), r.string(QStringLiteral("description")),
        r.string(QStringLiteral("value")) };
}

QJsonObject KnowledgePayload::toJSON() const
{
    return { { QStringLiteral("name"), name }, { QStringLiteral("description"), description },
        { QStringLiteral("value"), value } };
}

std::span<const RawValueEntry<RecordingMode>> RawValues<RecordingMode>::table()
{
    static constexpr RawValueEntry<RecordingMode> entries[] = {
        { RecordingMode::Dictation, "dictation" },
        { RecordingMode::Assistant, "assistant" },
    };
    return entries;
}

RecordingMode recordingModeFromJSON(const QJsonValue &json)
{
    if (!json.isString())
        throw JSONDecodingError(JSONDecodingError::Kind::TypeMismatch, {});
    const auto mode = fromRawValue<RecordingMode>(json.toString());
    if (!mode)
        throw JSONDecodingError(JSONDecodingError::Kind::DataCorrupted, {});
    return *mode;
}

AppVersionPolicy AppVersionPolicy::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    return { r.optionalString(QStringLiteral("minimumVersion")), r.optionalString(QStringLiteral("minimumIosVersion")),
        r.optionalString(QStringLiteral("iosAppStoreURL")) };
}

QJsonObject AppVersionPolicy::toJSON() const
{
    QJsonObject o;
    insertIfSet(o, QStringLiteral("minimumVersion"), minimumVersion);
    insertIfSet(o, QStringLiteral("minimumIosVersion"), minimumIosVersion);
    insertIfSet(o, QStringLiteral("iosAppStoreURL"), iosAppStoreURL);
    return o;
}

CheckUserResult CheckUserResult::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    return { r.boolean(QStringLiteral("exists")), r.optionalString(QStringLiteral("provider")),
        r.optionalBoolean(QStringLiteral("verified")) };
}

QJsonObject CheckUserResult::toJSON() const
{
    QJsonObject o { { QStringLiteral("exists"), exists } };
    insertIfSet(o, QStringLiteral("provider"), provider);
    insertIfSet(o, QStringLiteral("verified"), verified);
    return o;
}

DeleteAccountResult DeleteAccountResult::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    return { r.boolean(QStringLiteral("success")), r.optionalString(QStringLiteral("message")) };
}

QJsonObject DeleteAccountResult::toJSON() const
{
    QJsonObject o { { QStringLiteral("success"), success } };
    insertIfSet(o, QStringLiteral("message"), message);
    return o;
}

DeleteAccountErrorResponse DeleteAccountErrorResponse::fromJSON(const QJsonValue &json)
{
    const JSONReader r(json);
    return { r.string(QStringLiteral("error")) };
}

QJsonObject DeleteAccountErrorResponse::toJSON() const
{
    return { { QStringLiteral("error"), error } };
}

} // namespace lirwen

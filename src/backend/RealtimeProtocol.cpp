#include "backend/RealtimeProtocol.h"

#include "backend/APIHTTPClient.h"
#include "platform/JSONReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

namespace lirwen {

QJsonObject ProcessRealtimeFinishRequest::toJSON() const
{
    QJsonObject o { { QStringLiteral("type"), QStringLiteral("finish") }, { QStringLiteral("mode"), rawValue(mode) },
        { QStringLiteral("isEmailApp"), isEmailApp },
        { QStringLiteral("conversationPanelOpen"), conversationPanelOpen },
        { QStringLiteral("formatLists"), formatLists }, { QStringLiteral("formatParagraphs"), formatParagraphs },
        { QStringLiteral("clientPlatform"), QStringLiteral("mac") } };
    if (contextText)
        o.insert(QStringLiteral("contextText"), *contextText);
    if (precedingText)
        o.insert(QStringLiteral("precedingText"), *precedingText);
    if (knowledge) {
        QJsonArray entries;
        for (const KnowledgePayload &k : *knowledge)
            entries.append(k.toJSON());
        o.insert(QStringLiteral("knowledge"), entries);
    }
    return o;
}

QJsonObject RealtimeProtocol::startFrame(const std::optional<QStringList> &vocabulary,
    const std::optional<QList<DictionaryReplacementPayload>> &replacements, const std::optional<QString> &language,
    const std::optional<QStringList> &languages, bool liveTranscript)
{
    QJsonObject o { { QStringLiteral("type"), QStringLiteral("start") },
        { QStringLiteral("vocabulary"), QJsonArray::fromStringList(vocabulary.value_or(QStringList())) } };
    if (replacements && !replacements->isEmpty()) {
        QJsonArray rules;
        for (const DictionaryReplacementPayload &r : *replacements)
            rules.append(r.toJSON());
        o.insert(QStringLiteral("replacements"), rules);
    }
    if (liveTranscript)
        o.insert(QStringLiteral("liveTranscript"), true);
    if (language && !language->trimmed().isEmpty())
        o.insert(QStringLiteral("language"), language->trimmed());
    if (languages) {
        QStringList cleaned;
        for (const QString &code : *languages)
            if (!code.trimmed().isEmpty())
                cleaned.append(code.trimmed());
        if (!cleaned.isEmpty())
            o.insert(QStringLiteral("languages"), QJsonArray::fromStringList(cleaned));
    }
    return o;
}

QJsonObject RealtimeProtocol::audioFrame(const QByteArray &pcm)
{
    return { { QStringLiteral("type"), QStringLiteral("audio") },
        { QStringLiteral("audioBase64"), QString::fromLatin1(pcm.toBase64()) },
        { QStringLiteral("sampleRate"), sampleRate } };
}

QString RealtimeProtocol::serialize(const QJsonObject &frame)
{
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

RealtimeServerMessage RealtimeProtocol::readServerText(const QString &text)
{
    RealtimeServerMessage message;
    QJsonObject object;
    try {
        const QJsonValue parsed = JSONReader::parse(text.toUtf8());
        if (!parsed.isObject())
            return message;
        object = parsed.toObject();
    } catch (const JSONDecodingError &) {
        return message;
    }
    const QJsonValue type = object.value(QStringLiteral("type"));
    if (!type.isString())
        return message;
    const QString kind = type.toString();
    if (kind == u"ready") {
        message.kind = RealtimeServerMessage::Kind::Ready;
    } else if (kind == u"transcript") {
        const QJsonValue t = object.value(QStringLiteral("text"));
        if (t.isString()) {
            message.kind = RealtimeServerMessage::Kind::Transcript;
            message.text = t.toString();
        }
    } else if (kind == u"result") {
        try {
            // The result message is the transcription record plus its "type".
            message.result = TranscriptionResult::fromJSON(object);
            message.kind = RealtimeServerMessage::Kind::Result;
        } catch (const JSONDecodingError &) {
            message.kind = RealtimeServerMessage::Kind::UndecodableResult;
        }
    } else if (kind == u"error") {
        const QJsonValue e = object.value(QStringLiteral("error"));
        message.kind = RealtimeServerMessage::Kind::Error;
        message.text = e.isString() ? e.toString() : QStringLiteral("Realtime transcription failed");
    }
    return message;
}

RealtimeServerMessage RealtimeProtocol::readServerData(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        return {};
    return readServerText(text);
}

} // namespace lirwen

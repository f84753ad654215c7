#include "history/DictationItemCodingError.h"

namespace lirwen {

namespace {

const char *fixedMessage(DictationItemCodingError::Kind kind)
{
    using Kind = DictationItemCodingError::Kind;
    switch (kind) {
    case Kind::NotAnObject:
        return "The dictation record is not a JSON object.";
    case Kind::WrongType:
        return "A field of the dictation record has the wrong type.";
    case Kind::InvalidIdentifier:
        return "The dictation record's identifier is not a valid UUID.";
    case Kind::InvalidAudioFileURL:
        return "The dictation record's audio file URL is not a valid URL.";
    case Kind::InvalidProcessingStatus:
        return "The dictation record's processing status is unknown.";
    case Kind::NonFiniteNumber:
        return "A number of the dictation record is not finite.";
    }
    return "The dictation record could not be coded.";
}

QString messageOf(DictationItemCodingError::Kind kind, const QString &key)
{
    const QString message = QString::fromUtf8(fixedMessage(kind));
    return key.isEmpty() ? message : message + QStringLiteral(" (") + key + QLatin1Char(')');
}

} // namespace

DictationItemCodingError::DictationItemCodingError(Kind kind, QString key)
    : ComponentError(QStringLiteral("lirwen.DictationItemCodingError"), static_cast<int>(kind), messageOf(kind, key))
    , m_key(std::move(key))
{
}

} // namespace lirwen

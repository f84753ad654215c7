#include "history/DictationItemCodingError.h"

namespace lirwen {

const char *DictationItemCodingError::what() const noexcept
{
    switch (m_kind) {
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

QString DictationItemCodingError::description() const
{
    const QString message = QString::fromUtf8(what());
    return m_key.isEmpty() ? message : message + QStringLiteral(" (") + m_key + QLatin1Char(')');
}

} // namespace lirwen

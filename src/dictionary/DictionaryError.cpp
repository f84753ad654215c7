#include "dictionary/DictionaryError.h"

namespace lirwen {

DictionaryError::DictionaryError(Kind kind, QString where)
    : m_kind(kind)
    , m_where(std::move(where))
{
}

const char *DictionaryError::what() const noexcept
{
    switch (m_kind) {
    case Kind::FileUnreadable:
        return "The file could not be read.";
    case Kind::NotJSON:
        return "The data is not valid JSON.";
    case Kind::KeyMissing:
        return "A required key is missing.";
    case Kind::WrongType:
        return "A value has the wrong type.";
    case Kind::InvalidIdentifier:
        return "An identifier is not a valid UUID.";
    case Kind::FolderUnavailable:
        return "The folder could not be created.";
    case Kind::WriteFailed:
        return "The file could not be written.";
    }
    return "Unknown dictionary error.";
}

QString DictionaryError::description() const
{
    const QString message = QString::fromLatin1(what());
    return m_where.isEmpty() ? message : message + QStringLiteral(" (") + m_where + QLatin1Char(')');
}

PlatformError DictionaryError::toPlatformError() const
{
    PlatformError error;
    error.domain = domain;
    error.code = qint64(m_kind);
    error.localizedDescription = description();
    return error;
}

} // namespace lirwen

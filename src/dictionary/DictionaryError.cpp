#include "dictionary/DictionaryError.h"

namespace lirwen {

namespace {

const char *fixedMessage(DictionaryError::Kind kind)
{
    using Kind = DictionaryError::Kind;
    switch (kind) {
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

QString messageOf(DictionaryError::Kind kind, const QString &where)
{
    const QString message = QString::fromLatin1(fixedMessage(kind));
    return where.isEmpty() ? message : message + QStringLiteral(" (") + where + QLatin1Char(')');
}

} // namespace

DictionaryError::DictionaryError(Kind kind, QString where)
    : ComponentError(domain, static_cast<int>(kind), messageOf(kind, where))
    , m_where(std::move(where))
{
}

} // namespace lirwen

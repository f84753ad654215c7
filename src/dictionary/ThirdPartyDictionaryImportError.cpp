#include "dictionary/ThirdPartyDictionaryImportError.h"

namespace lirwen {

ThirdPartyDictionaryImportError::ThirdPartyDictionaryImportError(Kind kind, QString message)
    : ComponentError(
        QStringLiteral("lirwen.ThirdPartyDictionaryImportError"), static_cast<int>(kind), std::move(message))
{
}

ThirdPartyDictionaryImportError ThirdPartyDictionaryImportError::fileNotFound(const QString &path)
{
    return { Kind::FileNotFound, QStringLiteral("File not found at ") + path + QLatin1Char('.') };
}

ThirdPartyDictionaryImportError ThirdPartyDictionaryImportError::emptyOrInvalidPayload(const QString &message)
{
    return { Kind::EmptyOrInvalidPayload, message };
}

ThirdPartyDictionaryImportError ThirdPartyDictionaryImportError::databaseOpenFailed()
{
    return { Kind::DatabaseOpenFailed, QStringLiteral("Could not open the dictionary database.") };
}

ThirdPartyDictionaryImportError ThirdPartyDictionaryImportError::sqlitePrepareFailed()
{
    return { Kind::SqlitePrepareFailed, QStringLiteral("Could not read database contents.") };
}

ThirdPartyDictionaryImportError ThirdPartyDictionaryImportError::jsonDecodeFailed()
{
    return { Kind::JsonDecodeFailed, QStringLiteral("Could not parse exported data.") };
}

} // namespace lirwen

#include "dictionary/DictionaryFileImportError.h"

namespace lirwen {

DictionaryFileImportError::DictionaryFileImportError(Kind kind, QString message)
    : ComponentError(QStringLiteral("lirwen.DictionaryFileImportError"), static_cast<int>(kind), std::move(message))
{
}

DictionaryFileImportError DictionaryFileImportError::fileNotFound(const QString &path)
{
    return { Kind::FileNotFound, QStringLiteral("File not found at ") + path + QLatin1Char('.') };
}

DictionaryFileImportError DictionaryFileImportError::notCSV()
{
    return { Kind::NotCSV, QStringLiteral("Please choose a CSV file (.csv).") };
}

DictionaryFileImportError DictionaryFileImportError::unreadableEncoding()
{
    return { Kind::UnreadableEncoding, QStringLiteral("Could not read the file as UTF-8 text.") };
}

} // namespace lirwen

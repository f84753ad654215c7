#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// Why a chosen CSV file gave no import result.
class DictionaryFileImportError : public ComponentError {
public:
    enum class Kind { FileNotFound, NotCSV, UnreadableEncoding };

    static DictionaryFileImportError fileNotFound(const QString &path);
    static DictionaryFileImportError notCSV();
    static DictionaryFileImportError unreadableEncoding();

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    DictionaryFileImportError(Kind kind, QString message);
};

} // namespace lirwen

#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// Why another dictation application's store gave no import result.
class ThirdPartyDictionaryImportError : public ComponentError {
public:
    enum class Kind { FileNotFound, EmptyOrInvalidPayload, DatabaseOpenFailed, SqlitePrepareFailed, JsonDecodeFailed };

    static ThirdPartyDictionaryImportError fileNotFound(const QString &path);
    static ThirdPartyDictionaryImportError emptyOrInvalidPayload(const QString &message);
    static ThirdPartyDictionaryImportError databaseOpenFailed();
    // Also a step that failed: the contents could not be read.
    static ThirdPartyDictionaryImportError sqlitePrepareFailed();
    static ThirdPartyDictionaryImportError jsonDecodeFailed();

    Kind kind() const { return static_cast<Kind>(code()); }

private:
    ThirdPartyDictionaryImportError(Kind kind, QString message);
};

} // namespace lirwen

#pragma once

#include "platform/PlatformError.h"

#include <QString>
#include <exception>

namespace lirwen {

// A failure reading or writing the dictionary or the knowledge entries. what() is the fixed
// message of the kind; `where` names the key or the file concerned.
class DictionaryError : public std::exception {
public:
    enum class Kind {
        FileUnreadable,
        NotJSON,
        KeyMissing,
        WrongType,
        InvalidIdentifier,
        FolderUnavailable,
        WriteFailed,
    };

    DictionaryError(Kind kind, QString where);

    Kind kind() const { return m_kind; }
    QString where() const { return m_where; }
    const char *what() const noexcept override;
    // The message with the key or file it concerns, as logs show it.
    QString description() const;
    PlatformError toPlatformError() const;

    static inline const QString domain = QStringLiteral("lirwen.DictionaryError");

private:
    Kind m_kind;
    QString m_where;
};

} // namespace lirwen

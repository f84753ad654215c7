#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// A failure reading or writing the dictionary or the knowledge entries. The message is the
// fixed text of the kind with the key or file concerned (`where`), as logs show it.
class DictionaryError : public ComponentError {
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

    Kind kind() const { return static_cast<Kind>(code()); }
    QString where() const { return m_where; }

    static inline const QString domain = QStringLiteral("lirwen.DictionaryError");

private:
    QString m_where;
};

} // namespace lirwen

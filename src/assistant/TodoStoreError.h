#pragma once

#include "platform/ComponentError.h"

#include <QString>

namespace lirwen {

// A failure reading or writing the stored todo list; the message names what failed.
class TodoStoreError : public ComponentError {
public:
    enum class Kind {
        NotJSON,
        NotAnArray,
        BadRecord,
        Unsaved, // the unreadable stored list could not be kept aside, so it is not written over
    };

    TodoStoreError(Kind kind, QString detail);

    Kind kind() const { return static_cast<Kind>(code()); }

    static inline const QString domain = QStringLiteral("lirwen.TodoStoreError");
};

} // namespace lirwen
